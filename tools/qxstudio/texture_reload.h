#pragma once
// Reloads a picture that scripts already use as a texture: the new picture
// is decoded as the texture loader decodes it and copied into the texture
// the scripts hold, so every handle shows it at once. A picture whose size or
// format changed is reported instead (the scripts' texture keeps its shape).

#include <string>
#include <vector>

struct IDirect3DDevice9;

// Handles `name` (relative to the demo folder) when the current database
// has it loaded as a texture; false otherwise.
bool reloadTexture(IDirect3DDevice9* device, const std::string& name, std::vector<std::string>& messages);
