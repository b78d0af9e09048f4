// Script math that reaches the device: view and projection access, the
// perspective defaults, and matrixStack with its world-transform operations,
// checked against a recording device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3dx9/math_expect.h"
#include "support/test_session.h"
#include "d3d9/recording_fixture.h"
#include "script/script_device.h"
#include "script/script_engine_host.h"
#include "scriptlib/script_test_engine.h"

using qxtest::expectNear;
using qxtest::identityMatrix;

namespace {

// This helper and scaling build the D3DX reference matrices that script results are compared with.
D3DXMATRIX translation(float x, float y, float z)
{
    D3DXMATRIX m;
    return *D3DXMatrixTranslation(&m, x, y, z);
}

D3DXMATRIX scaling(float s)
{
    D3DXMATRIX m;
    return *D3DXMatrixScaling(&m, s, s, s);
}

// The 64x32 recording device, installed as the script device.
class ScriptDeviceMath : public RecordingDeviceTest {
protected:
    // The device exists only between the base SetUp and TearDown. So it is installed after the
    // first and removed before the second.
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        gQXScript_setDevice(device);
    }

    void TearDown() override
    {
        gQXScript_setDevice(nullptr);
        RecordingDeviceTest::TearDown();
    }

    // Reads back what the device holds for a transform state, so writes made by scripts can be
    // checked.
    D3DXMATRIX transform(D3DTRANSFORMSTATETYPE state)
    {
        D3DXMATRIX m;
        device->GetTransform(state, &m);
        return m;
    }

    void setTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX& m) { device->SetTransform(state, &m); }

    // Wraps body in a main beside a global matrix4 result. On a failed run it reports the messages
    // and returns D3DXMATRIX() instead of reading a global from a module that did not build.
    D3DXMATRIX resultOf(const std::string& body)
    {
        const bool ran = script_.run("matrix4 result; void main() { " + body + " }");
        EXPECT_TRUE(ran) << body << "\n" << script_.messages();
        return ran ? script_.globalAs<D3DXMATRIX>("result") : D3DXMATRIX();
    }

    ScriptTestEngine script_;
};

} // namespace

// The view and projection values differ, so a swap of the two would show in either direction,
// device to script or script to device.
TEST_F(ScriptDeviceMath, ViewAndProjectionGoThroughTheDevice)
{
    setTransform(D3DTS_VIEW, translation(1, 2, 3));
    setTransform(D3DTS_PROJECTION, scaling(4));
    expectNear(resultOf("result = getViewMatrix();"), translation(1, 2, 3));
    expectNear(resultOf("result = getProjectionMatrix();"), scaling(4));

    ASSERT_TRUE(script_.run("void main() { matrix4 v; v.translation(vector3(7, 8, 9)); setViewMatrix(v);"
                            " matrix4 p; p.scaling(vector3(5, 5, 5)); setProjectionMatrix(p); }"))
        << script_.messages();
    expectNear(transform(D3DTS_VIEW), translation(7, 8, 9));
    expectNear(transform(D3DTS_PROJECTION), scaling(5));
}

TEST_F(ScriptDeviceMath, PerspectiveTakesTheViewportAspectForZero)
{
    D3DXMATRIX expected;
    // A zero aspect becomes the viewport's width over height, 64 / 32 = 2. The other zeros become
    // the defaults: 45.0 as the field of view, 0.1 near and 100 far.
    D3DXMatrixPerspectiveFovLH(&expected, 45.0f, 2.0f, 0.1f, 100.0f);   // 64 / 32
    expectNear(resultOf("result.perspective(0, 0, 0, 0);"), expected);
    D3DXMatrixPerspectiveFovLH(&expected, 0.8f, 2.0f, 1.0f, 10.0f);
    expectNear(resultOf("result.perspective(0.8, 0, 1, 10);"), expected);
}

TEST_F(ScriptDeviceMath, MatrixStackOperations)
{
    // Neither matrix is symmetric, so a * b and b * a differ, and the cases can tell world-side
    // multiplication from local-side.
    D3DXMATRIX a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1);
    D3DXMATRIX b(2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1);
    D3DXMATRIX rotation;
    D3DXVECTOR3 zAxis(0, 0, 1);
    D3DXMatrixRotationAxis(&rotation, &zAxis, 0.5f);
    const std::string loadA = "matrix4 a(1,2,0,0, 0,1,0,0, 0,0,1,0, 3,0,0,1); s.loadMatrix(a); ";
    const std::string withB = "matrix4 b(2,0,0,0, 1,1,0,0, 0,0,1,0, 0,4,0,1); ";

    struct Case {
        std::string body;
        D3DXMATRIX expected;
    };
    // Plain operations multiply on the right of the top (top * m) and the Local variants on the
    // left (m * top). A fresh stack holds one identity level. The axis (0, 0, 3) gives the same
    // matrix as the unit z rotation, so its length does not matter.
    const Case cases[] = {
        {"result = s.getTop();", identityMatrix()},
        {loadA + "result = s.getTop();", a},
        {loadA + "s.loadIdentity(); result = s.getTop();", identityMatrix()},
        {loadA + withB + "s.multMatrix(b); result = s.getTop();", a * b},
        {loadA + withB + "s.multMatrixLocal(b); result = s.getTop();", b * a},
        {loadA + "s.translate(1, 2, 3); result = s.getTop();", a * translation(1, 2, 3)},
        {loadA + "s.translateLocal(1, 2, 3); result = s.getTop();", translation(1, 2, 3) * a},
        {loadA + "s.scale(2, 2, 2); result = s.getTop();", a * scaling(2)},
        {loadA + "s.scaleLocal(2, 2, 2); result = s.getTop();", scaling(2) * a},
        {loadA + "s.rotateAxis(vector3(0, 0, 3), 0.5); result = s.getTop();", a * rotation},
        {loadA + "s.rotateAxisLocal(vector3(0, 0, 3), 0.5); result = s.getTop();", rotation * a},
        {"s.translate(1, 0, 0); s.push(); s.translate(1, 0, 0); result = s.getTop(); s.pop();",
         translation(2, 0, 0)},
        {"s.translate(1, 0, 0); s.push(); s.translate(1, 0, 0); s.pop(); result = s.getTop();",
         translation(1, 0, 0)},
        // popAll removes one level, as pop does.
        {"s.translate(1, 0, 0); s.push(); s.translate(1, 0, 0); s.push(); s.translate(1, 0, 0); s.popAll();"
         " result = s.getTop();", translation(2, 0, 0)},
        // Popping more levels than were pushed keeps one identity level.
        {"s.translate(1, 0, 0); s.pop(); s.pop(); result = s.getTop();", identityMatrix()},
        {"s.pop(); s.push(); s.translate(0, 1, 0); result = s.getTop();", translation(0, 1, 0)},
        // getTop is a reference to the top itself.
        {"s.getTop()._41 = 6; result = s.getTop();", translation(6, 0, 0)},
        // Assignment shares the stack: a push through one is seen through the other.
        {"matrixStack t; t = s; s.push(); s.translate(0, 0, 4); result = t.getTop(); t.pop();",
         translation(0, 0, 4)},
        {"matrixStack t; t = s; t.push(); t.translate(0, 0, 4); t.pop(); result = s.getTop();", identityMatrix()},
        {"matrixStack t = s; { matrixStack u; u = t; u.translate(3, 0, 0); } result = s.getTop();",
         translation(3, 0, 0)},
    };
    // Each body starts with a fresh matrixStack s, and a failure shows the body that produced it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        expectNear(resultOf("matrixStack s; " + c.body), c.expected);
    }
}

TEST_F(ScriptDeviceMath, PushWMAndPopWMRestoreTheWorldTransform)
{
    // A translation then a scaling, which matches none of the stack's own values, so each global
    // checked below can match only one source.
    const D3DXMATRIX world = translation(0, 0, 10) * scaling(3);
    setTransform(D3DTS_WORLD, world);
    // The log is cleared after the fixture's own SetTransform, so the count below covers only the
    // script's calls.
    device->log().clear();
    ASSERT_TRUE(script_.run(
        "matrix4 during, inside, after;"
        " void main() {"
        "   matrixStack s; s.translate(5, 0, 0);"
        "   s.pushWM();"
        "   during = s.getTop();"           // a working copy of the world transform
        "   s.scale(2, 2, 2); s.updateWorldMatrix();"
        "   matrixStack probe; probe.loadWorldMatrix(); inside = probe.getTop();"
        "   s.popWM();"
        "   after = s.getTop();"            // the caller's top again
        " }"))
        << script_.messages();
    expectNear(script_.globalAs<D3DXMATRIX>("during"), world);
    // pushWM copied the world into the top. scale(2) then gives world * scaling(2), and
    // updateWorldMatrix sends it to the device, where probe reads it.
    expectNear(script_.globalAs<D3DXMATRIX>("inside"), world * scaling(2));
    // popWM restores both the stack's earlier top, translation(5, 0, 0), and the device world.
    expectNear(script_.globalAs<D3DXMATRIX>("after"), translation(5, 0, 0));
    expectNear(transform(D3DTS_WORLD), world);
    // updateWorldMatrix and popWM each set the world once.
    EXPECT_EQ(device->log().linesOf("SetTransform").size(), 2u);
}

TEST_F(ScriptDeviceMath, LoadWorldMatrixReadsTheDeviceWorld)
{
    setTransform(D3DTS_WORLD, translation(1, -2, 3));
    expectNear(resultOf("matrixStack s; s.loadWorldMatrix(); result = s.getTop();"), translation(1, -2, 3));
    // updateWorldMatrix writes the top, scaling(2) here, in place of the world the test set.
    ASSERT_TRUE(script_.run("void main() { matrixStack s; s.scale(2, 2, 2); s.updateWorldMatrix(); }"));
    expectNear(transform(D3DTS_WORLD), scaling(2));
}

TEST_F(ScriptDeviceMath, WithoutADeviceReadsGiveIdentityAndTheStackStaysBalanced)
{
    // The device is removed for this test only, and TearDown sets null again.
    gQXScript_setDevice(nullptr);
    expectNear(resultOf("result = getViewMatrix();"), identityMatrix());
    // With no device the setter still runs and pushWM and popWM still pair up, so the top after
    // popWM is the caller's translation again.
    expectNear(resultOf("setViewMatrix(result);"
                        " matrixStack s; s.translate(1, 0, 0); s.pushWM(); s.scale(3, 3, 3); s.popWM();"
                        " result = s.getTop();"),
               translation(1, 0, 0));
    D3DXMATRIX expected;
    // Without a viewport, a zero aspect becomes 1 instead of 64 / 32.
    D3DXMatrixPerspectiveFovLH(&expected, 45.0f, 1.0f, 0.1f, 100.0f);
    expectNear(resultOf("result.perspective(0, 0, 0, 0);"), expected);
}

TEST_F(ScriptDeviceMath, EveryCompiledScripletHasTheMathTypes)
{
    // Through the host's registration table: a scriplet's render sets the
    // world transform with a matrixStack built from the math types.
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    std::string error;
    ASSERT_TRUE(host.compileScriplet("void render(float t) { matrixStack s; vector3 v(1, 2, 3);"
                                     " quaternion q; matrix4 m; m.identity(); color c(1, 1, 1, 1); vectorN n(3);"
                                     " s.translate(v.x, v.y, v.z + q.w); s.updateWorldMatrix(); }",
                                     "math_scene", error))
        << error;
    host.callEntry("math_scene", ScripletEntry::render);
    // This goes through a TestSession host instead of ScriptTestEngine. z is 3 plus a default
    // quaternion's w of 1, giving translation(1, 2, 4).
    expectNear(transform(D3DTS_WORLD), translation(1, 2, 4));
}
