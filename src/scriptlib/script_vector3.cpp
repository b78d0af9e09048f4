// vector3: D3DXVECTOR3 in scripts.
#include <cmath>
#include <new>

#include "platform/d3dx9/math/d3dx9math.h"
#include "script/registration_tally.h"
#include "scriptlib/script_math_registration.h"

namespace {

void construct(const float& x, const float& y, const float& z, D3DXVECTOR3* self)
{
    // Constructs in place in the engine's storage from three float references.
    new (self) D3DXVECTOR3(x, y, z);
}

float length(const D3DXVECTOR3* self) { return D3DXVec3Length(self); }
float lengthSq(const D3DXVECTOR3* self) { return D3DXVec3LengthSq(self); }
// Normalizes in place by passing self as both output and input.
void normalize(D3DXVECTOR3* self) { D3DXVec3Normalize(self, self); }

// The angle between the two directions; 0 when either vector is zero. The
// cosine is clamped so that rounding cannot make it leave [-1, 1].
float angleTo(const D3DXVECTOR3* self, const D3DXVECTOR3& other)
{
    // The two lengths are multiplied before the test, so a zero in either vector gives 0. Example:
    // (1, 0, 0) and (0, 2, 0) give lengths product 2, dot 0, cosine 0 and angle π/2.
    const float lengths = D3DXVec3Length(self) * D3DXVec3Length(&other);
    if (lengths == 0.0f)
        return 0.0f;
    const float cosine = D3DXVec3Dot(self, &other) / lengths;
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
}

// The part of this vector along v; the zero vector when v is zero.
D3DXVECTOR3 projectOn(const D3DXVECTOR3* self, const D3DXVECTOR3& v)
{
    // Divides by the squared length of v rather than its length, so v need not be unit length:
    // self (3, 4, 0) projected on v (2, 0, 0) gives dot 6, vv 4, factor 1.5 and result (3, 0, 0).
    const float vv = D3DXVec3Dot(&v, &v);
    if (vv == 0.0f)
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return v * (D3DXVec3Dot(self, &v) / vv);
}

float dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return D3DXVec3Dot(&a, &b); }

D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    // D3DXVec3Cross writes into out and returns its address, which is dereferenced to return a
    // copy.
    return *D3DXVec3Cross(&out, &a, &b);
}

// These operators take self first and are registered with asCALL_CDECL_OBJFIRST, as is every
// vector3 method.
D3DXVECTOR3 add(const D3DXVECTOR3* self, const D3DXVECTOR3& other) { return *self + other; }
D3DXVECTOR3 subtract(const D3DXVECTOR3* self, const D3DXVECTOR3& other) { return *self - other; }
D3DXVECTOR3 multiply(const D3DXVECTOR3* self, const float& f) { return *self * f; }
D3DXVECTOR3 divide(const D3DXVECTOR3* self, const float& f) { return *self / f; }

} // namespace

int registerScriptVector3(asIScriptEngine* engine)
{
    RegistrationTally r;
    // The default constructor leaves x, y and z unset; the fields land at offsets 0, 4 and 8.
    r += registerFloatValueType(engine, {"vector3", sizeof(D3DXVECTOR3), asFUNCTION(constructUnset),
                                         "void f(float &in,float &in,float &in)", asFUNCTION(construct),
                                         {"x", "y", "z"}});
    r += engine->RegisterObjectMethod("vector3", "float length()", asFUNCTION(length), asCALL_CDECL_OBJFIRST);
    r += engine->RegisterObjectMethod("vector3", "float getAngleTo(vector3 &in)", asFUNCTION(angleTo),
                                      asCALL_CDECL_OBJFIRST);
    r += engine->RegisterObjectMethod("vector3", "vector3 projectOn(vector3 &in)", asFUNCTION(projectOn),
                                      asCALL_CDECL_OBJFIRST);
    r += engine->RegisterObjectMethod("vector3", "float lengthsq()", asFUNCTION(lengthSq), asCALL_CDECL_OBJFIRST);
    r += engine->RegisterObjectMethod("vector3", "void normalize()", asFUNCTION(normalize), asCALL_CDECL_OBJFIRST);
    // dot and cross are globals rather than methods, and they take both vectors by reference.
    r += engine->RegisterGlobalFunction("float dot(vector3 &in v1,vector3 &in v2)", asFUNCTION(dot), asCALL_CDECL);
    r += engine->RegisterGlobalFunction("vector3 cross(vector3 &in v1,vector3 &in v2)", asFUNCTION(cross),
                                        asCALL_CDECL);
    r += engine->RegisterObjectMethod("vector3", "vector3 opAdd(const vector3 &in) const", asFUNCTION(add),
                                      asCALL_CDECL_OBJFIRST);
    r += engine->RegisterObjectMethod("vector3", "vector3 opSub(const vector3 &in) const", asFUNCTION(subtract),
                                      asCALL_CDECL_OBJFIRST);
    // Only vector * float is declared; float * vector has no opMul_r.
    r += engine->RegisterObjectMethod("vector3", "vector3 opMul(const float &in) const", asFUNCTION(multiply),
                                      asCALL_CDECL_OBJFIRST);
    r += engine->RegisterObjectMethod("vector3", "vector3 opDiv(const float &in) const", asFUNCTION(divide),
                                      asCALL_CDECL_OBJFIRST);
    return r.sum;
}
