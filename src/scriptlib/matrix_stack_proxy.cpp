/*
 * Wraps one D3DX matrix stack, keeping a count of pushes minus pops. It also exchanges the stack's
 * top with the device world transform through the device transform helpers.
 */
#include "scriptlib/matrix_stack_proxy.h"

#include "scriptlib/device_transforms.h"

MatrixStackProxy::MatrixStackProxy()
{
    D3DXCreateMatrixStack(0, &stack_);
}

MatrixStackProxy::~MatrixStackProxy()
{
    if (stack_ != nullptr)
        stack_->Release();
}

void MatrixStackProxy::push()
{
    stack_->Push();
    ++pushedLevels_;
}

void MatrixStackProxy::pop()
{
    stack_->Pop();
    --pushedLevels_;
}

void MatrixStackProxy::pushWM()
{
    push();
    // After this load the middle level holds the device's world transform, and popWM later writes
    // that level back to the device.
    loadWorldMatrix();
    push();
}

void MatrixStackProxy::popWM()
{
    pop();
    updateWorldMatrix();
    pop();
}

void MatrixStackProxy::loadWorldMatrix()
{
    const D3DXMATRIX world = getDeviceTransform(D3DTS_WORLD);
    stack_->LoadMatrix(&world);
}

void MatrixStackProxy::updateWorldMatrix()
{
    setDeviceTransform(D3DTS_WORLD, *stack_->GetTop());
}
