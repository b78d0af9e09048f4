#pragma once
// A recording device with a 64x32 back buffer and a D24S8 depth buffer.

#include <gtest/gtest.h>

#include "platform/d3d9/recording_device.h"

class RecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    device = qxd3d9::RecordingDevice::create(pp);
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    if (device) device->Release();
  }

  qxd3d9::RecordingDevice* device = nullptr;
};
