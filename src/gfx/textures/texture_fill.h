#pragma once
// texture.fill: a script function computes every texel of level 0 as four
// floats, which are packed into 32-bit texels.

#include <string>

#include "gfx/textures/texture_handles.h"

// Textures whose level 0 is not 32 bits per texel, or cannot be locked, are
// left alone with a message.
void fillTexture(const std::string& scriplet, const std::string& function, TextureHandle* texture);
