#include "gfx/textures/data_handler_volume_texture.h"

#include "platform/d3dx9/d3dx9tex.h"
#include "script/script_device.h"

bool QXDataHandler_VolumeTexture::load(const void* bytes, int length, void** resource, std::string&)
{
    IDirect3DVolumeTexture9* texture = nullptr;
    if (device && bytes && length > 0)
        D3DXCreateVolumeTextureFromFileInMemory(device, bytes, UINT(length), &texture);
    *resource = texture;
    return true;
}

bool QXDataHandler_VolumeTexture::save(void*, int, char** bytes, int* length, std::string&)
{
    *bytes = nullptr;
    *length = 0;
    return true;
}
