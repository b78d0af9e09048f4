// quaternion: D3DXQUATERNION in scripts; a new one is the identity.
#include <new>

#include "platform/d3dx9/math/d3dx9math.h"
#include "script/registration_tally.h"
#include "scriptlib/script_math_registration.h"

namespace {

void constructIdentity(D3DXQUATERNION* self)
{
    // D3DXQUATERNION takes (x, y, z, w); a zero vector part with w = 1 is the identity rotation.
    new (self) D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
}

void construct(const float& x, const float& y, const float& z, const float& w, D3DXQUATERNION* self)
{
    new (self) D3DXQUATERNION(x, y, z, w);
}

void toAxisAngle(D3DXVECTOR3& axis, float& angle, const D3DXQUATERNION* self)
{
    // Both results go to the script's out arguments, and the quaternion itself is not changed.
    D3DXQuaternionToAxisAngle(self, &axis, &angle);
}

void rotateAxisAngle(const D3DXVECTOR3& axis, const float& angle, D3DXQUATERNION* self)
{
    // Overwrites the whole quaternion with the new rotation and discards its previous value;
    // rotateYawPitchRoll does the same.
    D3DXQuaternionRotationAxis(self, &axis, angle);
}

void rotateYawPitchRoll(float yaw, float pitch, float roll, D3DXQUATERNION* self)
{
    // The angles are radians and are passed straight to D3DX.
    D3DXQuaternionRotationYawPitchRoll(self, yaw, pitch, roll);
}

} // namespace

int registerScriptQuaternion(asIScriptEngine* engine)
{
    RegistrationTally r;
    // Fields x, y, z and w land at offsets 0, 4, 8 and 12, in the D3DXQUATERNION member order.
    // vector3 must already be registered for the method declarations, which initD3DXVector3
    // ensures.
    r += registerFloatValueType(engine, {"quaternion", sizeof(D3DXQUATERNION), asFUNCTION(constructIdentity),
                                         "void f(float &in,float &in,float &in,float &in)", asFUNCTION(construct),
                                         {"x", "y", "z", "w"}});
    r += engine->RegisterObjectMethod("quaternion", "void toAxisAngle(vector3 &out,float &out)",
                                      asFUNCTION(toAxisAngle), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("quaternion", "void rotateAxisAngle(vector3 &in,float &in)",
                                      asFUNCTION(rotateAxisAngle), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("quaternion", "void rotateYawPitchRoll(float,float,float)",
                                      asFUNCTION(rotateYawPitchRoll), asCALL_CDECL_OBJLAST);
    return r.sum;
}
