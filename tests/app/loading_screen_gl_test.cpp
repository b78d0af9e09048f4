#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/loading_screen.h"
#include "app/png_fixture.h"
#include "app/recording_device_fixture.h"
#include "gfx/textures/data_handler_texture.h"
#include "database/database_filesystem.h"
#include "platform/d3d9/d3d9.h"
#include "script/script_device.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Rgb {
    int r, g, b;
};

// A headless device of kWidth x kHeight over a folder of loose fixture files.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("qx_loading_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);

        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = windowedParameters(kWidth, kHeight);
        ASSERT_TRUE(SUCCEEDED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &created)));
        gQXScript_setDevice(created);
        database = std::make_unique<QXDatabaseFilesystem>();
        currentDatabase = database.get();
    }

    void TearDown() override
    {
        // Textures go before the device that made them.
        releaseLoadingScreen();
        currentDatabase = nullptr;
        database.reset();
        gQXScript_setDevice(nullptr);
        if (created != nullptr)
            created->Release();
        if (direct3D != nullptr)
            direct3D->Release();
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    void writeFixture(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    void readBack()
    {
        UINT width = 0;
        UINT height = 0;
        ASSERT_TRUE(SUCCEEDED(qxReadBackBuffer(created, &pixels, &width, &height)));
        ASSERT_EQ(width, static_cast<UINT>(kWidth));
        ASSERT_EQ(height, static_cast<UINT>(kHeight));
    }

    Rgb pixel(int x, int y) const
    {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    // Every pixel of columns [x0, x1) on every row has the colour.
    void expectColumns(int x0, int x1, Rgb colour, const char* what) const
    {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb got = pixel(x, y);
                ASSERT_TRUE(got.r == colour.r && got.g == colour.g && got.b == colour.b)
                    << what << ": pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b
                    << " not " << colour.r << "," << colour.g << "," << colour.b;
            }
        }
    }

    std::filesystem::path folder;
    std::filesystem::path previousFolder;
    std::unique_ptr<QXDatabaseFilesystem> database;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* created = nullptr;
    std::vector<BYTE> pixels;
};

TEST_F(LoadingScreenTest, BarRevealsFromTheLeftOverTheFadingClear)
{
    writeFixture("loader_bar.jpg", solidPng(16, 16, 200, 0, 0));
    initLoadingScreen();

    drawLoadingScreen(0.0f);
    readBack();
    expectColumns(0, kWidth, {255, 255, 255}, "progress 0 is a white clear with no bar");

    drawLoadingScreen(0.5f);
    readBack();
    expectColumns(0, kWidth / 2, {200, 0, 0}, "progress 0.5, left half");
    expectColumns(kWidth / 2, kWidth, {127, 127, 127}, "progress 0.5, right half");

    drawLoadingScreen(1.0f);
    readBack();
    expectColumns(0, kWidth, {200, 0, 0}, "progress 1 covers the screen with the bar");
}

TEST_F(LoadingScreenTest, BackgroundCoversTheScreenUnderTheBar)
{
    writeFixture("loader.jpg", solidPng(8, 8, 0, 0, 180));
    writeFixture("loader_bar.jpg", solidPng(8, 8, 0, 160, 0));
    initLoadingScreen();

    drawLoadingScreen(0.0f);
    readBack();
    expectColumns(0, kWidth, {0, 0, 180}, "progress 0 shows the background only");

    drawLoadingScreen(0.25f);
    readBack();
    expectColumns(0, kWidth / 4, {0, 160, 0}, "progress 0.25, bar");
    expectColumns(kWidth / 4, kWidth, {0, 0, 180}, "progress 0.25, background");
}

TEST_F(LoadingScreenTest, MissingOrUndecodablePicturesAreNotDrawn)
{
    writeFixture("loader.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    initLoadingScreen();
    drawLoadingScreen(1.0f);
    readBack();
    expectColumns(0, kWidth, {0, 0, 0}, "progress 1 without pictures is a black clear");
}

TEST_F(LoadingScreenTest, TextureHandlerBuildsFourLevelTexturesOnTheDevice)
{
    const auto png = solidPng(20, 10, 1, 2, 3);
    QXDataHandler_Texture handler;
    void* resource = nullptr;
    std::string error;
    ASSERT_TRUE(handler.load(png.data(), static_cast<int>(png.size()), &resource, error));
    ASSERT_NE(resource, nullptr);
    auto* texture = static_cast<IDirect3DTexture9*>(resource);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC description{};
    ASSERT_TRUE(SUCCEEDED(texture->GetLevelDesc(0, &description)));
    EXPECT_EQ(description.Width, 32u);
    EXPECT_EQ(description.Height, 16u);
    EXPECT_EQ(description.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(description.Pool, D3DPOOL_DEFAULT);
    texture->Release();

    const char garbage[] = "not a picture";
    resource = reinterpret_cast<void*>(0x1);
    EXPECT_TRUE(handler.load(garbage, sizeof garbage, &resource, error));
    EXPECT_EQ(resource, nullptr);
    EXPECT_TRUE(error.empty());
}

} // namespace
