// matrixStack: a shared handle on a MatrixStackProxy in scripts. Copies of a
// value share one stack; the stack goes with the last value.
#include <new>

#include "script/registration_tally.h"
#include "scriptlib/matrix_stack_proxy.h"
#include "scriptlib/script_math_registration.h"

namespace {

void construct(MatrixStackHandle* self)
{
    // The handle is constructed first in the engine's storage. A fresh proxy is then allocated and
    // bound to it through the proxy's own handleCount, so each default-constructed value starts
    // with its own stack.
    new (self) MatrixStackHandle();
    auto* proxy = new MatrixStackProxy();
    self->init(proxy, &proxy->handleCount, true);
}

void destruct(MatrixStackHandle* self)
{
    // Only the destructor runs here, because the engine owns and frees the memory itself; what
    // happens to the proxy is decided inside MatrixStackHandle.
    self->~MatrixStackHandle();
}

MatrixStackHandle& assign(const MatrixStackHandle& other, MatrixStackHandle* self)
{
    // Rebinding is left to the handle's own assign, and returning *self lets a script chain a = b
    // = c.
    self->assign(other);
    return *self;
}

// A handle bound to nothing (which script values never are) does nothing.
ID3DXMatrixStack* stackOf(MatrixStackHandle* self)
{
    // Every stack operation below goes through this check, so on an unbound handle each one
    // becomes a no-op instead of a null dereference.
    return self->object != nullptr ? self->object->stack() : nullptr;
}

void loadIdentity(MatrixStackHandle* self)
{
    if (ID3DXMatrixStack* stack = stackOf(self))
        stack->LoadIdentity();
}

D3DXMATRIX& getTop(MatrixStackHandle* self)
{
    // The reference returned points at the stack's own top matrix, so a script that writes through
    // getTop() changes the stack. An unbound handle gets a single function-static matrix instead.
    // It is reset to identity on each such call and shared by all unbound handles, so writes to it
    // last only until the next one.
    static D3DXMATRIX unbound;
    if (ID3DXMatrixStack* stack = stackOf(self))
        return *stack->GetTop();
    D3DXMatrixIdentity(&unbound);
    return unbound;
}

void loadMatrix(const D3DXMATRIX& m, MatrixStackHandle* self)
{
    if (ID3DXMatrixStack* stack = stackOf(self))
        stack->LoadMatrix(&m);
}

void multMatrix(const D3DXMATRIX& m, MatrixStackHandle* self)
{
    if (ID3DXMatrixStack* stack = stackOf(self))
        stack->MultMatrix(&m);
}

void multMatrixLocal(const D3DXMATRIX& m, MatrixStackHandle* self)
{
    if (ID3DXMatrixStack* stack = stackOf(self))
        stack->MultMatrixLocal(&m);
}

// The proxy operations, for a bound handle.
template <void (MatrixStackProxy::*operation)()>
void onProxy(MatrixStackHandle* self)
{
    // Checks only the proxy and not its stack, since these are proxy operations. One instance each
    // serves pop, popWM, push, pushWM, loadWorldMatrix and updateWorldMatrix.
    if (self->object != nullptr)
        (self->object->*operation)();
}

void rotateAxis(const D3DXVECTOR3& axis, float angle, MatrixStackHandle* self)
{
    if (ID3DXMatrixStack* stack = stackOf(self))
        stack->RotateAxis(&axis, angle);
}

void rotateAxisLocal(const D3DXVECTOR3& axis, float angle, MatrixStackHandle* self)
{
    if (ID3DXMatrixStack* stack = stackOf(self))
        stack->RotateAxisLocal(&axis, angle);
}

// Scale and Translate, in world or local form.
template <HRESULT (ID3DXMatrixStack::*operation)(FLOAT, FLOAT, FLOAT)>
void onStack(float x, float y, float z, MatrixStackHandle* self)
{
    // The HRESULT from the stack is discarded, so a failed call raises nothing in the script. Four
    // instances cover scale, scaleLocal, translate and translateLocal.
    if (ID3DXMatrixStack* stack = stackOf(self))
        (stack->*operation)(x, y, z);
}

} // namespace

int registerScriptMatrixStack(asIScriptEngine* engine)
{
    // The declarations below name vector3 and matrix4, so both types must exist already;
    // initD3DXVector3 registers matrixStack after both.
    const char* type = "matrixStack";
    RegistrationTally r;
    // Holds pointers: the engine must place it on 8-byte boundaries.
    r += engine->RegisterObjectType(type, sizeof(MatrixStackHandle),
                                    asOBJ_VALUE | asOBJ_APP_CLASS_CDAK | asOBJ_APP_CLASS_ALIGN8);
    // Only a default constructor is registered and there is no asOBJ_POD flag. The engine
    // therefore builds copies by construct followed by opAssign, and ends them with destruct,
    // instead of copying bytes, so each copy goes through the handle's own code.
    r += engine->RegisterObjectBehaviour(type, asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(construct),
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "matrixStack &opAssign(const matrixStack &in)", asFUNCTION(assign),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectBehaviour(type, asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destruct),
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void loadIdentity()", asFUNCTION(loadIdentity), asCALL_CDECL_OBJLAST);
    // getTop hands the script a reference, not a copy; for an unbound handle it refers to the
    // shared static identity.
    r += engine->RegisterObjectMethod(type, "matrix4 &getTop()", asFUNCTION(getTop), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void loadMatrix(matrix4 &in)", asFUNCTION(loadMatrix),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void multMatrix(matrix4 &in)", asFUNCTION(multMatrix),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void multMatrixLocal(matrix4 &in)", asFUNCTION(multMatrixLocal),
                                      asCALL_CDECL_OBJLAST);
    // push and pop act on the proxy rather than on the ID3DXMatrixStack directly, so they go
    // through onProxy.
    r += engine->RegisterObjectMethod(type, "void pop()", asFUNCTION(onProxy<&MatrixStackProxy::pop>),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void popWM()", asFUNCTION(onProxy<&MatrixStackProxy::popWM>),
                                      asCALL_CDECL_OBJLAST);
    // popAll removes one level, as pop does.
    r += engine->RegisterObjectMethod(type, "void popAll()", asFUNCTION(onProxy<&MatrixStackProxy::pop>),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void push()", asFUNCTION(onProxy<&MatrixStackProxy::push>),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void pushWM()", asFUNCTION(onProxy<&MatrixStackProxy::pushWM>),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void rotateAxis(vector3 &in,float)", asFUNCTION(rotateAxis),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void rotateAxisLocal(vector3 &in,float)", asFUNCTION(rotateAxisLocal),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void scale(float,float,float)",
                                      asFUNCTION(onStack<&ID3DXMatrixStack::Scale>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void scaleLocal(float,float,float)",
                                      asFUNCTION(onStack<&ID3DXMatrixStack::ScaleLocal>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void translate(float,float,float)",
                                      asFUNCTION(onStack<&ID3DXMatrixStack::Translate>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void translateLocal(float,float,float)",
                                      asFUNCTION(onStack<&ID3DXMatrixStack::TranslateLocal>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void loadWorldMatrix()",
                                      asFUNCTION(onProxy<&MatrixStackProxy::loadWorldMatrix>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void updateWorldMatrix()",
                                      asFUNCTION(onProxy<&MatrixStackProxy::updateWorldMatrix>),
                                      asCALL_CDECL_OBJLAST);
    return r.sum;
}
