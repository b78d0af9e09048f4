#pragma once

#include <gtest/gtest.h>

#include "app/presentation_parameters.h"
#include "app/setup_settings.h"
#include "platform/d3d9/recording_device.h"
#include "script/script_device.h"

// The player's presentation parameters for a windowed 32-bit mode without
// a window (a headless device).
inline D3DPRESENT_PARAMETERS windowedParameters(UINT width, UINT height)
{
    SetupSettings settings;
    settings.width = static_cast<int32_t>(width);
    settings.height = static_cast<int32_t>(height);
    settings.fullScreen = 0;
    return presentationParameters(settings, nullptr);
}

// A recording device of the given size, made the process-wide device.
class RecordingDeviceFixture : public ::testing::Test {
protected:
    void makeDevice(UINT width, UINT height)
    {
        recorder = qxd3d9::RecordingDevice::create(windowedParameters(width, height));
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
