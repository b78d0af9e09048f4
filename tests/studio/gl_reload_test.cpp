// Live reload seen in pixels: the frames after a scriplet is saved show
// what the new module draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9/gl_fixture.h"
#include "demo_reloader.h"
#include "texture_reload.h"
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

// An 8 x 8 picture of one colour, as a 24-bit BMP.
std::string solidBmp(unsigned char r, unsigned char g, unsigned char b)
{
    std::string bmp(54, '\0');
    auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bmp[at + std::size_t(k)] = char(v >> (8 * k) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54 + 8 * 8 * 3);
    put32(10, 54);
    put32(14, 40);
    put32(18, 8);
    put32(22, 8);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int i = 0; i < 64; ++i) {
        bmp += char(b);
        bmp += char(g);
        bmp += char(r);
    }
    return bmp;
}

TEST_F(GLReloadTest, ASavedPictureShowsInTheTextureScriptsHold)
{
    ASSERT_NE(device, nullptr);
    StudioFixture studio("studio_texture");
    studio.write("picture.bmp", solidBmp(255, 0, 0));
    ASSERT_TRUE(studio.load());
    studio.timeline.device = device;
    prepare(studio.timeline);
    frames(studio, 0.5f);
    EXPECT_TRUE(near(at(32, 32), Rgba{255, 0, 0, 255}, 2)) << at(32, 32);

    studio.write("picture.bmp", solidBmp(0, 0, 255));
    std::vector<std::string> messages;
    EXPECT_TRUE(reloadTexture(device, "picture.bmp", messages));
    ASSERT_EQ(messages, std::vector<std::string>{"picture.bmp: texture reloaded"});
    frames(studio, 0.6f);
    EXPECT_TRUE(near(at(32, 32), Rgba{0, 0, 255, 255}, 2)) << at(32, 32);

    messages.clear();
    EXPECT_FALSE(reloadTexture(device, "unused.bmp", messages)) << "not a texture any script loaded";
}

}  // namespace
