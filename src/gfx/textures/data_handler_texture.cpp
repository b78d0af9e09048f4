#include "gfx/textures/data_handler_texture.h"

#include "platform/d3dx9/d3dx9tex.h"
#include "script/script_device.h"

bool QXDataHandler_Texture::load(const void* bytes, int length, void** resource, std::string& error)
{
    IDirect3DTexture9* texture = nullptr;
    if (length > 0) {
        D3DXCreateTextureFromFileInMemoryEx(device, bytes, static_cast<UINT>(length), 0, 0, 4, 0, D3DFMT_FROM_FILE,
                                            D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000, nullptr, nullptr,
                                            &texture);
    }
    *resource = texture;
    return true;
}

bool QXDataHandler_Texture::save(void* resource, int size, char** bytes, int* length, std::string& error)
{
    *bytes = nullptr;
    *length = 0;
    return true;
}
