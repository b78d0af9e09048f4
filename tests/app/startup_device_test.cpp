#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/loading_screen.h"
#include "app/png_fixture.h"
#include "app/presentation_parameters.h"
#include "app/recording_device_fixture.h"
#include "app/setup_settings.h"
#include "app/startup.h"
#include "database/database_filesystem.h"

namespace {

TEST(PresentationParametersTest, FollowTheSettings)
{
    HWND window = reinterpret_cast<HWND>(0x1234);
    SetupSettings settings;
    settings.width = 640;
    settings.height = 480;
    settings.bitsPerPixel = 32;
    settings.fullScreen = 1;
    settings.vsync = 1;
    D3DPRESENT_PARAMETERS p = presentationParameters(settings, window);
    EXPECT_EQ(p.BackBufferWidth, 640u);
    EXPECT_EQ(p.BackBufferHeight, 480u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 0u);
    EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(p.MultiSampleQuality, 0u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.hDeviceWindow, window);
    EXPECT_EQ(p.Windowed, FALSE);
    EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.Flags, 0u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));

    settings.width = 1680;
    settings.height = 1050;
    settings.bitsPerPixel = 16;
    settings.fullScreen = 0;
    settings.vsync = 0;
    p = presentationParameters(settings, window);
    EXPECT_EQ(p.BackBufferWidth, 1680u);
    EXPECT_EQ(p.BackBufferHeight, 1050u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(p.Windowed, TRUE);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
}

class StartupDeviceTest : public RecordingDeviceFixture {
};

TEST_F(StartupDeviceTest, BasicRenderStatesTurnCullingAndLightingOffAndDepthOn)
{
    makeDevice(64, 48);
    ASSERT_TRUE(setBasicRenderStates(recorder));
    EXPECT_EQ(recorder->log().lines(), (std::vector<std::string>{
                                           "SetRenderState(D3DRS_CULLMODE, 1)",
                                           "SetRenderState(D3DRS_LIGHTING, 0)",
                                           "SetRenderState(D3DRS_ZENABLE, 1)",
                                       }));
}

// The loading screen over a folder of loose fixture pictures.
class LoadingScreenRecordingTest : public RecordingDeviceFixture {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("qx_loading_rec_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        database = std::make_unique<QXDatabaseFilesystem>();
        currentDatabase = database.get();
        makeDevice(64, 48);
    }

    void TearDown() override
    {
        releaseLoadingScreen();
        currentDatabase = nullptr;
        database.reset();
        RecordingDeviceFixture::TearDown();
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    void writeFixture(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder;
    std::filesystem::path previousFolder;
    std::unique_ptr<QXDatabaseFilesystem> database;
};

TEST_F(LoadingScreenRecordingTest, ClearFadesFromWhiteToBlack)
{
    initLoadingScreen();
    const std::pair<float, unsigned> steps[] = {
        {0.0f, 0xFFFFFF}, {0.1f, 0xE5E5E5}, {0.5f, 0x7F7F7F}, {0.7f, 0x4C4C4C}, {1.0f, 0x000000}};
    for (const auto& [progress, colour] : steps) {
        drawLoadingScreen(progress);
        EXPECT_EQ(backBufferColour(), colour) << "progress " << progress;
    }
    EXPECT_EQ(recorder->presentCount(), 5u);
    EXPECT_EQ(recorder->drawCount(), 0u) << "no pictures, nothing drawn";
}

TEST_F(LoadingScreenRecordingTest, FrameDrawsBackgroundThenBarWithTheirStates)
{
    writeFixture("loader.jpg", solidPng(8, 8, 10, 10, 10));
    writeFixture("loader_bar.jpg", solidPng(8, 8, 200, 0, 0));
    initLoadingScreen();
    recorder->log().clear();
    drawLoadingScreen(0.5f);

    std::vector<std::string> names;
    for (const auto& call : recorder->log().calls())
        names.push_back(call.name);
    const std::vector<std::string> picture = {"SetTexture",     "SetRenderState", "SetRenderState", "SetRenderState",
                                              "SetFVF",         "DrawPrimitiveUP", "SetRenderState"};
    std::vector<std::string> expected = {"BeginScene", "Clear", "SetSamplerState", "SetSamplerState",
                                         "SetSamplerState"};
    expected.insert(expected.end(), picture.begin(), picture.end());
    expected.insert(expected.end(), picture.begin(), picture.end());
    expected.insert(expected.end(), {"EndScene", "Present"});
    EXPECT_EQ(names, expected);

    EXPECT_EQ(recorder->log().linesOf("SetSamplerState"), (std::vector<std::string>{
                                                              "SetSamplerState(0, D3DSAMP_MAGFILTER, 2)",
                                                              "SetSamplerState(0, D3DSAMP_MINFILTER, 2)",
                                                              "SetSamplerState(0, D3DSAMP_MIPFILTER, 2)",
                                                          }));
    const std::vector<std::string> pictureStates = {
        "SetRenderState(D3DRS_ZWRITEENABLE, 0)", "SetRenderState(D3DRS_ZENABLE, 0)",
        "SetRenderState(D3DRS_CULLMODE, 1)",     "SetRenderState(D3DRS_ZWRITEENABLE, 1)",
    };
    std::vector<std::string> states = pictureStates;
    states.insert(states.end(), pictureStates.begin(), pictureStates.end());
    EXPECT_EQ(recorder->log().linesOf("SetRenderState"), states);
    EXPECT_EQ(recorder->log().linesOf("SetFVF"), (std::vector<std::string>{"SetFVF(0x104)", "SetFVF(0x104)"}));
    EXPECT_EQ(recorder->log().linesOf("DrawPrimitiveUP"),
              (std::vector<std::string>{"DrawPrimitiveUP(5, 2, data, 24)", "DrawPrimitiveUP(5, 2, data, 24)"}));
    EXPECT_EQ(recorder->log().linesOf("Clear"), (std::vector<std::string>{"Clear(0, null, 0x3, 0xff7f7f7f, 1, 0)"}));
}

} // namespace
