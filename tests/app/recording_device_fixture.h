#pragma once

#include <gtest/gtest.h>

#include "platform/d3d9/recording_device.h"
#include "script/script_device.h"

// A recording device of the given size, made the process-wide device.
class RecordingDeviceFixture : public ::testing::Test {
protected:
    void makeDevice(UINT width, UINT height)
    {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        recorder = qxd3d9::RecordingDevice::create(parameters);
        ASSERT_NE(recorder, nullptr);
        gQXScript_setDevice(recorder);
    }

    void TearDown() override
    {
        gQXScript_setDevice(nullptr);
        if (recorder != nullptr)
            recorder->Release();
    }

    // The colour of the back buffer after a full clear, as 0xRRGGBB.
    unsigned backBufferColour()
    {
        std::vector<BYTE> rgba;
        UINT width = 0;
        UINT height = 0;
        EXPECT_TRUE(SUCCEEDED(qxReadBackBuffer(recorder, &rgba, &width, &height)));
        if (rgba.size() < 4)
            return 0xDEADBEEF;
        return static_cast<unsigned>(rgba[0]) << 16 | static_cast<unsigned>(rgba[1]) << 8 | rgba[2];
    }

    qxd3d9::RecordingDevice* recorder = nullptr;
};
