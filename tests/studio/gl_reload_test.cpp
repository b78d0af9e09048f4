// Live reload seen in pixels: the frames after a scriplet is saved show
// what the new module draws.
#include <gtest/gtest.h>

#include <vector>

#include "d3d9/gl_fixture.h"
#include "demo_reloader.h"
#include "script/runtime_values.h"
#include "script/script_device.h"
#include "studio_fixture.h"
#include "timeline/frame_driver.h"

namespace {

class GLReloadTest : public GLDeviceTest {
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (IsSkipped() || !device)
            return;
        ::device = device;
        screenWidth = screenHeight = int(kSize);
    }
    void TearDown() override
    {
        ::device = nullptr;
        GLDeviceTest::TearDown();
    }

    void frames(StudioFixture& studio, float seconds)
    {
        for (int i = 0; i < 2; ++i) {  // the clear colour a frame sets shows in the next
            studio.frame(seconds);
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        read();
    }
};

TEST_F(GLReloadTest, TheFramesAfterASaveShowTheNewModule)
{
    ASSERT_NE(device, nullptr);
    StudioFixture studio("studio_colour");
    ASSERT_TRUE(studio.load());
    studio.timeline.device = device;
    prepare(studio.timeline);
    frames(studio, 0.5f);
    EXPECT_TRUE(near(at(32, 32), Rgba{255, 0, 0, 255}, 1)) << at(32, 32);

    studio.write("colour.as", "void render(float t) { setClearColor(color(0, 1, 0, 1)); }\n");
    DemoReloader reloader(studio.timeline, "main.demo");
    std::vector<std::string> messages;
    reloader.fileChanged("colour.as", messages);
    frames(studio, 0.6f);
    EXPECT_TRUE(near(at(32, 32), Rgba{0, 255, 0, 255}, 1)) << at(32, 32);
}

}  // namespace
