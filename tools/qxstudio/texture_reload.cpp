/*
 * Finds the texture that scripts hold for a loose file by asking the current database under each
 * spelling of the file's name, then decodes the file again and copies it into that texture with
 * UpdateTexture. Because the texture object itself is refilled, handles already given out show the
 * new picture. Each outcome adds a message for the user, and the return value says only whether
 * the name was a loaded texture.
 */
#include "texture_reload.h"

#include <fstream>
#include <iterator>

#include "database/loose_file_path.h"
#include "database/qx_database.h"
#include "gfx/textures/data_handler_texture.h"
#include "gfx/textures/texture_handles.h"
#include "platform/d3dx9/d3dx9tex.h"

namespace {

// The names a script may have loaded the file under: as written, and with
// Windows separators.
std::vector<std::string> registeredNames(const std::string& name)
{
    std::string backslashed = name;
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    // For example, "pics/a.png" gives {"pics/a.png", "pics\\a.png"}, while a name without slashes
    // gives one entry, so it is not looked up twice.
    return backslashed == name ? std::vector<std::string>{name} : std::vector<std::string>{name, backslashed};
}

bool sameShape(IDirect3DTexture9* a, IDirect3DTexture9* b)
{
    D3DSURFACE_DESC da{}, db{};
    if (FAILED(a->GetLevelDesc(0, &da)) || FAILED(b->GetLevelDesc(0, &db)))
        return false;
    // Only the top level's size and format and the level count are compared; any mismatch is
    // reported instead of being copied.
    return da.Width == db.Width && da.Height == db.Height && da.Format == db.Format &&
           a->GetLevelCount() == b->GetLevelCount();
}

}  // namespace

bool reloadTexture(IDirect3DDevice9* device, const std::string& name, std::vector<std::string>& messages)
{
    if (currentDatabase == nullptr || device == nullptr)
        return false;
    TextureHandle existing;
    QXDataHandler_Texture handler;
    std::string error;
    // The loop stops at the first spelling that is loaded and loads; if none does, existing stays
    // empty.
    for (const std::string& key : registeredNames(name))
        if (currentDatabase->isLoaded(key) && currentDatabase->loadData(key, handler, existing, 0, error))
            break;
    if (existing.object == nullptr)
        return false;

    std::ifstream file(looseFilePath(name), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    IDirect3DTexture9* fresh = nullptr;
    // Decoded as the texture loader does, into memory the device copies from.
    if (bytes.empty() ||
        FAILED(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), 0, 0, 4, 0,
                                                   D3DFMT_FROM_FILE, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT,
                                                   0xFF000000, nullptr, nullptr, &fresh))) {
        // Returns true even here, because the name was a loaded texture and the message explains
        // why it was left unchanged.
        messages.push_back(name + ": the picture does not decode; the texture stays as it was");
        return true;
    }
    if (!sameShape(fresh, existing.object)) {
        messages.push_back(name + ": the picture changed size or format; restart the studio to see it");
    } else if (FAILED(device->UpdateTexture(fresh, existing.object))) {
        messages.push_back(name + ": the texture could not be updated");
    } else {
        messages.push_back(name + ": texture reloaded");
    }
    // Once created, fresh is released on every path, since UpdateTexture has already copied from
    // it.
    fresh->Release();
    return true;
}
