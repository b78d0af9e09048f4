// The frame driver's device calls on the recording device: the scene bracket,
// the clear colour, the scene transform and its restore, and the camera path.
#include <gtest/gtest.h>

#include <cmath>

#include "demo_run.h"
#include "gfx/render_state/camera.h"
#include "d3d9/recording_fixture.h"
#include "script/script_device.h"

namespace {

// Installs the fixture's recording device as the global device and clears that global again before
// the base teardown.
class FrameOnDevice : public RecordingDeviceTest {
protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        // Inside the class, device names the base member, so the global has to be written as
        // ::device.
        recorder = device;
        ::device = recorder;
    }
    void TearDown() override
    {
        ::device = nullptr;
        RecordingDeviceTest::TearDown();
    }

    // Loads and prepares the camera fixture on a 640 x 480 screen.
    void loadCameraDemo(DemoRun& run)
    {
        // The timeline draws on this device, and the screen size sets the projection's aspect of
        // 640 / 480 ≈ 1.333.
        run.timeline.device = recorder;
        run.timeline.screenWidth = 640;
        run.timeline.screenHeight = 480;
        ASSERT_TRUE(run.load());
        run.prepare();
    }

    // Names of the frame-level calls, in order.
    std::vector<std::string> frameCalls() const
    {
        std::vector<std::string> names;
        // Keeps only frame-level calls and appends the state name to each SetTransform, so the
        // expected lists read like "SetTransform D3DTS_WORLD".
        for (const qxd3d9::CallRecord& call : recorder->log().calls())
            if (call.name == "BeginScene" || call.name == "Clear" || call.name == "EndScene" ||
                call.name == "SetTransform")
                names.push_back(call.name + (call.name == "SetTransform" ? " " + call.args.at(0) : ""));
        return names;
    }

    D3DXMATRIX transform(D3DTRANSFORMSTATETYPE state) const
    {
        D3DXMATRIX m;
        // Asks the recording device for its current matrix of the given state.
        recorder->GetTransform(state, &m);
        return m;
    }

    qxd3d9::RecordingDevice* recorder = nullptr;
};

TEST_F(FrameOnDevice, ClearsToTheTimelineColourInsideTheScene)
{
    DemoRun run("call_order");
    run.timeline.device = recorder;
    ASSERT_TRUE(run.load());
    run.prepare();
    recorder->log().clear();
    run.frame(20.0f); // only b (open-ended) runs
    const std::vector<std::string> clears = recorder->log().linesOf("Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NE(clears[0].find(qxd3d9::argHex(0xFF000040)), std::string::npos) << clears[0];
    // Both the target and the depth buffer are cleared on each frame.
    EXPECT_NE(clears[0].find(qxd3d9::argHex(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)), std::string::npos);

    run.timeline.clearColour[0] = 255;
    run.timeline.clearColour[1] = 128;
    run.timeline.clearColour[2] = 0x1FF; // only the low byte counts
    recorder->log().clear();
    run.frame(21.0f);
    // 255, 128 and 0x1FF become red FF, green 80 and blue FF under an opaque alpha, which gives
    // 0xFFFF80FF.
    EXPECT_NE(recorder->log().linesOf("Clear").at(0).find(qxd3d9::argHex(0xFFFF80FF)), std::string::npos);
}

TEST_F(FrameOnDevice, SceneTransformIsSetAroundEachCallAndRestored)
{
    DemoRun run("camera");
    loadCameraDemo(run);
    recorder->log().clear();
    run.frame(5.0f);
    const std::string world = "D3DTS_WORLD";
    // preRender runs before BeginScene. Each scriplet call sets the world and then restores it,
    // and the camera path sets world, view and projection inside the scene.
    EXPECT_EQ(frameCalls(), (std::vector<std::string>{
                                "SetTransform D3DTS_WORLD", "SetTransform D3DTS_WORLD", // preRender pass
                                "BeginScene", "Clear",
                                "SetTransform D3DTS_WORLD", "SetTransform D3DTS_VIEW",
                                "SetTransform D3DTS_PROJECTION", // the camera path
                                "SetTransform D3DTS_WORLD", "SetTransform D3DTS_WORLD", // render
                                "EndScene"}));

    // Between its two sets the world was the translation by script_pos_x.
    const auto& calls = recorder->log().calls();
    std::vector<std::string> worlds;
    for (const qxd3d9::CallRecord& call : calls)
        if (call.name == "SetTransform" && call.args.at(0) == world)
            worlds.push_back(call.args.at(1));
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 2.0f, 0.0f, 0.0f);
    // Five world sets: two around preRender, one from the camera path and two around render. Index
    // 3 is the set made just before render.
    ASSERT_EQ(worlds.size(), 5u);
    EXPECT_EQ(worlds[3], qxd3d9::argMatrix(&moved));

    // Afterwards the world is the camera path's identity again.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The restore after render puts back the world the camera path set, which is the identity.
    EXPECT_EQ(qxd3d9::argMatrix(&identity), worlds[4]);
}

TEST_F(FrameOnDevice, CameraPathSetsViewProjectionAndTheCamera)
{
    DemoRun run("camera");
    loadCameraDemo(run);
    run.frame(5.0f);

    // currentCamera holds the camera path's result after the frame, here at 5 s of the camera
    // fixture.
    EXPECT_FLOAT_EQ(currentCamera().eye.x, 5.0f);
    EXPECT_FLOAT_EQ(currentCamera().target.x, 5.0f);
    EXPECT_FLOAT_EQ(currentCamera().target.z, 5.0f);
    const D3DXMATRIX projection = transform(D3DTS_PROJECTION);
    // For a perspective projection _22 = _11 × aspect, and 640 x 480 gives an aspect of 4/3.
    EXPECT_NEAR(projection._11 * 1.3333333f, projection._22, 1e-5f) << "aspect 640 x 480";
    // _22 is the cotangent of half the field of view: 45° gives 1 / tan(22.5°) ≈ 2.414. The
    // tolerance allows for 3.1416 being used in place of π.
    EXPECT_NEAR(projection._22, 1.0 / std::tan(45.0 * 3.1416 / 360.0), 2e-6);
    const D3DXMATRIX view = transform(D3DTS_VIEW);
    // The view matrix given to the device matches the camera's view element by element.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view.m[i / 4][i % 4], currentCamera().view.m[i / 4][i % 4]);
}

} // namespace
