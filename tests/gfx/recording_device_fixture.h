/*
 * Gives each test a qxd3d9::RecordingDevice, created in SetUp from windowed 800 x 600 X8R8G8B8
 * present parameters with an automatic D24S8 depth-stencil, and releases it in TearDown; derived
 * fixtures call this SetUp first and then work through recorder.
 */
#pragma once
// A recording device with an 800 x 600 back buffer and a depth buffer.

#include <gtest/gtest.h>

#include "platform/d3d9/recording_device.h"

class RecordingDeviceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 800;
        pp.BackBufferHeight = 600;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        recorder = qxd3d9::RecordingDevice::create(pp);
        ASSERT_NE(recorder, nullptr);
    }
    void TearDown() override
    {
        if (recorder)
            recorder->Release();
    }

    qxd3d9::RecordingDevice* recorder = nullptr;
};
