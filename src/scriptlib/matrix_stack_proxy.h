#pragma once
// The object behind a script matrixStack: one D3DX matrix stack, plus the
// operations that exchange its top with the device's world transform.

#include <cstdint>

#include "database/delete_destruct.h"
#include "database/smart_pointer.h"
#include "platform/d3dx9/math/d3dx9_matrix_stack.h"

class MatrixStackProxy {
public:
    MatrixStackProxy();
    ~MatrixStackProxy();
    MatrixStackProxy(const MatrixStackProxy&) = delete;
    MatrixStackProxy& operator=(const MatrixStackProxy&) = delete;

    ID3DXMatrixStack* stack() const { return stack_; }

    void push();
    void pop();

    // Saves the world transform and starts a working copy of it: Push, load
    // the device's world transform into the new top, Push again.
    void pushWM();
    // Undoes pushWM: Pop, set the device's world transform to the top (the
    // saved one), Pop again.
    void popWM();
    // Loads the device's world transform into the top.
    void loadWorldMatrix();
    // Sets the device's world transform to the top.
    void updateWorldMatrix();

    // Levels pushed minus levels popped; kept for inspection only.
    int pushedLevels() const { return pushedLevels_; }

    // The reference count shared by the script values that hold this proxy.
    // It lives in the proxy, so it goes when the proxy does.
    int32_t handleCount = 0;

private:
    ID3DXMatrixStack* stack_ = nullptr;
    int pushedLevels_ = 0;
};

// A script matrixStack value: copies share one proxy and one count.
using MatrixStackHandle = QXSmartPointer<MatrixStackProxy, DeleteDestruct>;
