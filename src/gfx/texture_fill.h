#pragma once
// texture.fill: a script function computes every texel of level 0 as four
// floats, which are packed into 32-bit texels.

#include <cstdint>
#include <string>

#include "gfx/texture_handles.h"

// Component k becomes the integer part of |255 x value| in bits 8k to 8k+7;
// values beyond +-1 saturate at 255 and NaN gives 0.
uint32_t packFillTexel(const float* components);

// Writes width x height texels (4 floats each, row by row) into locked rows.
void writeFillTexels(const float* values, int width, int height, uint8_t* bits, int pitch);

// Textures whose level 0 is not 32 bits per texel, or cannot be locked, are
// left alone with a message.
void fillTexture(const std::string& scriplet, const std::string& function, TextureHandle* texture);
