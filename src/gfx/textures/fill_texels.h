#pragma once
// Packing of the floats a fill function computes into 32-bit texels.

#include <cstdint>

// Component k becomes the integer part of |255 x value| in bits 8k to 8k+7;
// values beyond +-1 saturate at 255 and NaN gives 0.
uint32_t packFillTexel(const float* components);

// Writes width x height texels (4 floats each, row by row) into locked rows
// of the given pitch, rounded down to a multiple of 4.
void writeFillTexels(const float* values, int width, int height, uint8_t* bits, int pitch);
