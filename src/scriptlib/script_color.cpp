// color: D3DXCOLOR in scripts (r, g, b, a as floats 0 to 1).
#include <new>

#include "platform/d3dx9/math/d3dx9math.h"
#include "scriptlib/script_math_registration.h"

namespace {

void construct(float red, float green, float blue, float alpha, D3DXCOLOR* self)
{
    new (self) D3DXCOLOR(red, green, blue, alpha);
}

} // namespace

int registerScriptColor(asIScriptEngine* engine)
{
    return registerFloatValueType(engine, {"color", sizeof(D3DXCOLOR), asFUNCTION(constructUnset),
                                           "void f(float,float,float,float)", asFUNCTION(construct),
                                           {"r", "g", "b", "a"}});
}
