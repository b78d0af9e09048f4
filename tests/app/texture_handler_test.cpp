#include <gtest/gtest.h>

#include "gfx/textures/data_handler_texture.h"
#include "script/script_device.h"

namespace {

// Without a device nothing can be built, yet the load still succeeds: the
// caller gets an empty texture and no message.
TEST(TextureHandlerTest, LoadWithoutDeviceSucceedsWithNoTexture)
{
    gQXScript_setDevice(nullptr);
    QXDataHandler_Texture handler;
    const unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    void* resource = reinterpret_cast<void*>(0x1);
    std::string error;
    EXPECT_TRUE(handler.load(pngSignature, sizeof pngSignature, &resource, error));
    EXPECT_EQ(resource, nullptr);
    EXPECT_TRUE(error.empty());

    char* bytes = reinterpret_cast<char*>(0x1);
    int length = -1;
    EXPECT_TRUE(handler.save(nullptr, 0, &bytes, &length, error));
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0);
}

} // namespace
