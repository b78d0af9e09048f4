// matrix4: D3DXMATRIX in scripts, and the device's view and projection.
#include <new>
#include <string>

#include "platform/d3dx9/math/d3dx9math.h"
#include "script/registration_tally.h"
#include "scriptlib/device_transforms.h"
#include "scriptlib/script_math_registration.h"

namespace {

void construct(const float& f11, const float& f12, const float& f13, const float& f14,
               const float& f21, const float& f22, const float& f23, const float& f24,
               const float& f31, const float& f32, const float& f33, const float& f34,
               const float& f41, const float& f42, const float& f43, const float& f44, D3DXMATRIX* self)
{
    // Constructs in place in the engine's storage; the sixteen arguments go in row order, f11
    // through f44.
    new (self) D3DXMATRIX(f11, f12, f13, f14, f21, f22, f23, f24, f31, f32, f33, f34, f41, f42, f43, f44);
}

void identity(D3DXMATRIX* self) { D3DXMatrixIdentity(self); }

// Returns the determinant. A singular matrix (determinant 0) is left as it was.
float inverse(D3DXMATRIX* self)
{
    float determinant = 0.0f;
    // Inverts in place, with self as both input and output; determinant starts at zero so there is
    // a defined value to return even if the call leaves it unwritten.
    D3DXMatrixInverse(self, &determinant, self);
    return determinant;
}

void rotateAxis(const D3DXVECTOR3& axis, const float& angle, D3DXMATRIX* self)
{
    D3DXMatrixRotationAxis(self, &axis, angle);
}

void translation(const D3DXVECTOR3& v, D3DXMATRIX* self) { D3DXMatrixTranslation(self, v.x, v.y, v.z); }

// The translation of 2D texture coordinates: they are (u, v, 1) rows.
void translation2DTex(const D3DXVECTOR3& v, D3DXMATRIX* self)
{
    // Starting from identity keeps the diagonal at 1, and the third row carries the offset: (s, t,
    // 1) times this matrix gives (s + v.x, t + v.y, 1), and v.z is ignored. For v = (0.25, 0.5,
    // 9), the coordinate (0, 0) moves to (0.25, 0.5).
    D3DXMatrixIdentity(self);
    self->_31 = v.x;
    self->_32 = v.y;
}

void scaling(const D3DXVECTOR3& v, D3DXMATRIX* self) { D3DXMatrixScaling(self, v.x, v.y, v.z); }

// Zero arguments take defaults: fov 45.0 (passed on as radians), the
// viewport's aspect, near 0.1, far 100.0.
void perspective(float fov, float aspect, float zNear, float zFar, D3DXMATRIX* self)
{
    // Each argument is tested on its own and only an exact 0 is replaced, so perspective(1, 0, 0,
    // 50) keeps fov 1 and far 50 and takes only the aspect and near defaults; negative values pass
    // through unchanged.
    if (aspect == 0.0f)
        aspect = deviceViewportAspect();
    if (fov == 0.0f)
        fov = 45.0f;
    if (zNear == 0.0f)
        zNear = 0.1f;
    if (zFar == 0.0f)
        zFar = 100.0f;
    D3DXMatrixPerspectiveFovLH(self, fov, aspect, zNear, zFar);
}

void lookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up, D3DXMATRIX* self)
{
    D3DXMatrixLookAtLH(self, &eye, &at, &up);
}

// These read and write the device's current transforms by value, so changing a script copy of the
// view matrix has no effect until it is passed back to setViewMatrix.
D3DXMATRIX getViewMatrix() { return getDeviceTransform(D3DTS_VIEW); }
D3DXMATRIX getProjectionMatrix() { return getDeviceTransform(D3DTS_PROJECTION); }
void setViewMatrix(const D3DXMATRIX& m) { setDeviceTransform(D3DTS_VIEW, m); }
void setProjectionMatrix(const D3DXMATRIX& m) { setDeviceTransform(D3DTS_PROJECTION, m); }

// Registered with the object first, so a * b in script computes self (a) times other (b). In the
// D3DX row-vector order this means a applies before b.
D3DXMATRIX multiply(const D3DXMATRIX* self, const D3DXMATRIX& other) { return *self * other; }

// The point (w = 1) transformed, without the division by w.
D3DXVECTOR3 transformPoint(const D3DXVECTOR3& point, const D3DXMATRIX* self)
{
    D3DXVECTOR4 out;
    D3DXVec3Transform(&out, &point, self);
    return D3DXVECTOR3(out.x, out.y, out.z);
}

// _11 ... _44, row by row.
std::vector<std::string> elementNames()
{
    std::vector<std::string> names;
    // Row is the outer loop and column the inner one, so name index i maps to row i / 4 + 1 and
    // column i % 4 + 1. With the 4-byte field offsets, _11 lands at 0, _14 at 12, _21 at 16 and
    // _44 at 60, matching the sixteen row-major floats of D3DXMATRIX.
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col)
            names.push_back("_" + std::to_string(row) + std::to_string(col));
    return names;
}

} // namespace

int registerScriptMatrix4(asIScriptEngine* engine)
{
    RegistrationTally r;
    // The default constructor leaves all sixteen elements unset, so a script must call identity or
    // fill the matrix before reading it.
    r += registerFloatValueType(
        engine, {"matrix4", sizeof(D3DXMATRIX), asFUNCTION(constructUnset),
                 "void f(float &in,float &in,float &in,float &in,float &in,float &in,float &in,float &in,"
                 "float &in,float &in,float &in,float &in,float &in,float &in,float &in,float &in)",
                 asFUNCTION(construct), elementNames()});
    // Every method except opMul takes self as its last argument, matching the parameter order of
    // the functions above.
    r += engine->RegisterObjectMethod("matrix4", "void identity()", asFUNCTION(identity), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("matrix4", "float inverse()", asFUNCTION(inverse), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("matrix4", "void rotateAxis(vector3 &in,float &in)", asFUNCTION(rotateAxis),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("matrix4", "void translation(vector3 &in)", asFUNCTION(translation),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("matrix4", "void translation2DTex(vector3 &in)", asFUNCTION(translation2DTex),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("matrix4", "void scaling(vector3 &in)", asFUNCTION(scaling),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("matrix4", "void perspective(float,float,float,float)",
                                      asFUNCTION(perspective), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod("matrix4", "void lookAt(vector3 &in,vector3 &in,vector3 &in)",
                                      asFUNCTION(lookAt), asCALL_CDECL_OBJLAST);
    r += engine->RegisterGlobalFunction("matrix4 getViewMatrix()", asFUNCTION(getViewMatrix), asCALL_CDECL);
    r += engine->RegisterGlobalFunction("matrix4 getProjectionMatrix()", asFUNCTION(getProjectionMatrix),
                                        asCALL_CDECL);
    r += engine->RegisterGlobalFunction("void setViewMatrix(matrix4 &in)", asFUNCTION(setViewMatrix), asCALL_CDECL);
    r += engine->RegisterGlobalFunction("void setProjectionMatrix(matrix4 &in)", asFUNCTION(setProjectionMatrix),
                                        asCALL_CDECL);
    r += engine->RegisterObjectMethod("matrix4", "matrix4 opMul(const matrix4 &in) const", asFUNCTION(multiply),
                                      asCALL_CDECL_OBJFIRST);
    // opMul_r makes vector3 * matrix4 in script call this with the vector as the argument and the
    // matrix as self. With a translation of (1, 2, 3), the point (0, 0, 0) becomes (1, 2, 3).
    r += engine->RegisterObjectMethod("matrix4", "vector3 opMul_r(const vector3 &in) const",
                                      asFUNCTION(transformPoint), asCALL_CDECL_OBJLAST);
    return r.sum;
}
