#pragma once
// Methods of the script `texture`: binding, copies and render-to-texture.
// Each does nothing on an empty handle, except removeCurrent.

#include <string>

#include "gfx/textures/texture_handles.h"

void setCurrentTexture(int stage, TextureHandle* texture);
void removeCurrentTexture(int stage, TextureHandle* texture);
void copyFromBackBuffer(TextureHandle* texture);
// Nothing when either handle is empty.
void copyTextureTo(TextureHandle& target, TextureHandle* texture);
void renderToTexture(const std::string& scriplet, const std::string& function, TextureHandle* texture);
