// The math value types as scripts see them: registration, then tables of
// small scripts with hand-computed results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "d3dx9/math_expect.h"
#include "log/log_sink.h"
#include "scriptlib/script_math.h"
#include "scriptlib/script_test_engine.h"

using qxtest::expectNear;

namespace {

// pi / 2, the angle expected between perpendicular vectors.
const float kHalfPi = 1.57079633f;

// Lines collected by captureLog while it is the installed log sink.
std::vector<std::string> loggedMessages;
void captureLog(const char* text) { loggedMessages.emplace_back(text); }

// Declares a global result of the given script type, runs body in main and reads result as T. T
// must share the script type's layout, which the registration test checks.
template <typename T>
T runForResult(ScriptTestEngine& script, const char* type, const std::string& body)
{
    const bool ran = script.run(std::string(type) + " result; void main() { " + body + " }");
    EXPECT_TRUE(ran) << body << "\n" << script.messages();
    return ran ? script.globalAs<T>("result") : T();
}

// Identity with _31 and _32 replaced. This is the shape translation2DTex produces, with x and y in
// the third row and z dropped.
D3DXMATRIX identityWith31And32(float m31, float m32)
{
    D3DXMATRIX m = qxtest::identityMatrix();
    m._31 = m31;
    m._32 = m32;
    return m;
}

} // namespace

TEST(ScriptMath, RegistersEveryTypeWithTheD3DXLayout)
{
    ScriptTestEngine script;
    ASSERT_EQ(script.registrationResult(), 0) << script.messages();
    asIScriptEngine* engine = script.engine();

    struct Layout {
        const char* type;
        int size;
        int properties;
    };
    // Each type must have its D3DX struct's size, with its floats four bytes apart in declaration
    // order. That is what lets a script value be read as the D3DX struct.
    for (const Layout& l : {Layout{"vector3", 12, 3}, Layout{"quaternion", 16, 4}, Layout{"color", 16, 4},
                            Layout{"matrix4", 64, 16}}) {
        asITypeInfo* type = engine->GetTypeInfoByName(l.type);
        ASSERT_NE(type, nullptr) << l.type;
        EXPECT_EQ(static_cast<int>(type->GetSize()), l.size) << l.type;
        ASSERT_EQ(static_cast<int>(type->GetPropertyCount()), l.properties) << l.type;
        for (int i = 0; i < l.properties; ++i) {
            int offset = -1;
            type->GetProperty(static_cast<asUINT>(i), nullptr, nullptr, nullptr, nullptr, &offset);
            EXPECT_EQ(offset, 4 * i) << l.type << " property " << i;
        }
    }
    // Property 6 is the seventh in the order _11, _12, ... _44, which is _23.
    const char* name = nullptr;
    engine->GetTypeInfoByName("matrix4")->GetProperty(6, &name);
    EXPECT_STREQ(name, "_23");
    EXPECT_NE(engine->GetTypeInfoByName("matrixStack"), nullptr);
    EXPECT_NE(engine->GetTypeInfoByName("vectorN"), nullptr);
}

TEST(ScriptMath, ReportsOneMessageWhenRegistrationFails)
{
    // Without the string type, the vectorN file methods cannot be declared.
    asIScriptEngine* engine = asCreateScriptEngine();
    // The callback swallows the engine's own messages, so the only output checked is the single
    // log line.
    engine->SetMessageCallback(asFUNCTION(+[](const asSMessageInfo*, void*) {}), nullptr, asCALL_CDECL);
    loggedMessages.clear();
    // logSink is global, so it is reset right after the call to keep later output out of
    // loggedMessages.
    logSink = captureLog;
    EXPECT_LT(initD3DXVector3(engine), 0);
    logSink = nullptr;
    EXPECT_EQ(loggedMessages, std::vector<std::string>{"QXScrip - initD3DXVector3 failed"});
    engine->ShutDownAndRelease();
}

TEST(ScriptMath, FloatResults)
{
    struct Case {
        const char* body;
        float expected;
    };
    // Worked values: the axis (0, 0, 2) acts as unit z, so a quarter turn gives q.z = sin(pi/4) =
    // sqrt(0.5). Yaw 0.5 gives q.y = sin(0.25). toAxisAngle returns the angle 1.2, but its axis
    // has length sin(0.6). inverse returns the determinant, 2 * 2 * 2 = 8, and the translation
    // becomes -2 / 2 = -1.
    const Case cases[] = {
        {"result = vector3(3,4,0).length();", 5.0f},
        {"result = vector3(3,4,0).lengthsq();", 25.0f},
        {"result = vector3(1,0,0).getAngleTo(vector3(0,1,0));", kHalfPi},
        {"result = vector3(1,0,0).getAngleTo(vector3(-2,0,0));", 3.14159265f},
        {"result = vector3(0,0,0).getAngleTo(vector3(0,1,0));", 0.0f},
        {"result = vector3(0,1,0).getAngleTo(vector3(0,0,0));", 0.0f},
        // Rounding must not push the cosine past 1 (which would give NaN).
        {"result = vector3(0.1,0.1,0.3).getAngleTo(vector3(0.1,0.1,0.3));", 0.0f},
        {"result = dot(vector3(1,2,3), vector3(4,5,6));", 32.0f},
        {"vector3 v(3,0,4); v.normalize(); result = v.z;", 0.8f},
        {"vector3 v(0,0,0); v.normalize(); result = v.length();", 0.0f},
        {"quaternion q; result = q.w + 10 * (q.x + q.y + q.z);", 1.0f},
        {"quaternion q(1,2,3,4); result = q.y;", 2.0f},
        {"quaternion q; q.rotateAxisAngle(vector3(0,0,2), 3.14159265 / 2); result = q.z;", std::sqrt(0.5f)},
        // rotateAxisAngle replaces the value instead of combining with it.
        {"quaternion q(1,2,3,4); q.rotateAxisAngle(vector3(1,0,0), 0); result = q.w;", 1.0f},
        {"quaternion q; q.rotateYawPitchRoll(0.5, 0, 0); result = q.y;", std::sin(0.25f)},
        {"quaternion q; q.rotateAxisAngle(vector3(0,1,0), 1.2); vector3 a; float angle;"
         " q.toAxisAngle(a, angle); result = angle;", 1.2f},
        {"quaternion q; q.rotateAxisAngle(vector3(0,1,0), 1.2); vector3 a; float angle;"
         " q.toAxisAngle(a, angle); result = a.y;", std::sin(0.6f)},
        {"color c(0.1, 0.2, 0.3, 0.4); result = c.b;", 0.3f},
        {"color c; c.a = 0.5; result = c.a;", 0.5f},
        {"matrix4 m(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16); result = m._23;", 7.0f},
        {"matrix4 m(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16); result = m._41;", 13.0f},
        {"matrix4 m(2,0,0,0, 0,2,0,0, 0,0,2,0, 2,4,6,1); result = m.inverse();", 8.0f},
        {"matrix4 m(2,0,0,0, 0,2,0,0, 0,0,2,0, 2,4,6,1); m.inverse(); result = m._41;", -1.0f},
        // A singular matrix reports 0 and keeps its value.
        {"matrix4 m(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16); result = m.inverse();", 0.0f},
        {"matrix4 m(1,2,3,4, 5,6,7,8, 9,10,11,12, 13,14,15,16); m.inverse(); result = m._23;", 7.0f},
    };
    // One engine serves every case, and each run recreates the module, so globals do not carry
    // over between bodies.
    ScriptTestEngine script;
    for (const Case& c : cases) {
        const float value = runForResult<float>(script, "float", c.body);
        // The 1e-5 tolerance absorbs float rounding in the trigonometric cases.
        EXPECT_NEAR(value, c.expected, 1e-5f) << c.body;
    }
}

TEST(ScriptMath, VectorResults)
{
    struct Case {
        const char* body;
        D3DXVECTOR3 expected;
    };
    // (1, 1, 0) projected on (2, 0, 0) is dot 2 over length squared 4, times (2, 0, 0), which is
    // (1, 0, 0). The matrix case is the row (1, 1, 1, 1) times m: x = 2 + 1 = 3, y = 3 + 2 = 5, z
    // = 4 + 3 = 7, and w = 2 is not divided out.
    const Case cases[] = {
        {"result = vector3(1,2,3);", D3DXVECTOR3(1, 2, 3)},
        {"result = vector3(1,1,0).projectOn(vector3(2,0,0));", D3DXVECTOR3(1, 0, 0)},
        // Projection onto the zero vector is the zero vector.
        {"result = vector3(1,1,0).projectOn(vector3(0,0,0));", D3DXVECTOR3(0, 0, 0)},
        {"result = vector3(4,8,12) / 4;", D3DXVECTOR3(1, 2, 3)},
        {"result = vector3(1,2,3) * 2;", D3DXVECTOR3(2, 4, 6)},
        {"result = vector3(1,2,3) + vector3(4,5,6);", D3DXVECTOR3(5, 7, 9)},
        {"result = vector3(1,2,3) - vector3(4,6,8);", D3DXVECTOR3(-3, -4, -5)},
        {"result = cross(vector3(1,2,3), vector3(4,5,6));", D3DXVECTOR3(-3, 6, -3)},
        // A point times a matrix, without the division by w (w is 2 here).
        {"matrix4 m(2,0,0,0, 0,3,0,0, 0,0,4,0, 1,2,3,2); result = vector3(1,1,1) * m;", D3DXVECTOR3(3, 5, 7)},
        {"matrix4 m; m.rotateAxis(vector3(0,0,1), 3.14159265 / 2); result = vector3(1,0,0) * m;",
         D3DXVECTOR3(0, 1, 0)},
    };
    ScriptTestEngine script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        expectNear(runForResult<D3DXVECTOR3>(script, "vector3", c.body), c.expected);
    }
    // The division multiplies by the single-precision reciprocal.
    const D3DXVECTOR3 sevenths = runForResult<D3DXVECTOR3>(script, "vector3", "result = vector3(1,2,3) / 7;");
    // Exact equality, because dividing by 7 and multiplying by 1/7 can differ in the last bit.
    EXPECT_EQ(sevenths, D3DXVECTOR3(1, 2, 3) * (1.0f / 7.0f));
}

TEST(ScriptMath, MatrixResults)
{
    D3DXMATRIX scaling, rotation, view, projection, defaults, translation, product;
    D3DXVECTOR3 eye(1, 2, 3), at(4, 5, 6), up(0, 1, 0), zAxis(0, 0, 1);
    D3DXMatrixScaling(&scaling, 2, 3, 4);
    D3DXMatrixRotationAxis(&rotation, &zAxis, 0.5f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 2.0f, 0.5f, 50.0f);
    D3DXMatrixPerspectiveFovLH(&defaults, 45.0f, 1.5f, 0.1f, 100.0f);
    D3DXMatrixTranslation(&translation, 1, 2, 3);
    D3DXMatrixScaling(&product, 2, 2, 2);
    // Translation times scaling, the order a script's a * b must also use, so translation (1, 2,
    // 3) ends up scaled to (2, 4, 6).
    product = translation * product;

    struct Case {
        const char* body;
        D3DXMATRIX expected;
    };
    // The z of 9 is ignored by translation2DTex. In the last case, b = a copies, so inverting b
    // leaves a unchanged, and a * b checks inverse and operator* together.
    const Case cases[] = {
        {"result.identity();", qxtest::identityMatrix()},
        {"result.translation2DTex(vector3(0.5, 0.25, 9));", identityWith31And32(0.5f, 0.25f)},
        {"result.translation(vector3(1, 2, 3));", translation},
        {"result.scaling(vector3(2, 3, 4));", scaling},
        {"result.rotateAxis(vector3(0, 0, 1), 0.5);", rotation},
        {"result.lookAt(vector3(1, 2, 3), vector3(4, 5, 6), vector3(0, 1, 0));", view},
        {"result.perspective(1.0, 2.0, 0.5, 50.0);", projection},
        // Zeros take the defaults: 45.0 passed on as radians, near 0.1, far 100.
        {"result.perspective(0, 1.5, 0, 0);", defaults},
        {"matrix4 a; a.translation(vector3(1, 2, 3)); matrix4 b; b.scaling(vector3(2, 2, 2)); result = a * b;",
         product},
        {"matrix4 a(2,0,0,0, 0,2,0,0, 0,0,2,0, 2,4,6,1); matrix4 b = a; b.inverse(); result = a * b;",
         qxtest::identityMatrix()},
    };
    ScriptTestEngine script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        expectNear(runForResult<D3DXMATRIX>(script, "matrix4", c.body), c.expected);
    }
}
