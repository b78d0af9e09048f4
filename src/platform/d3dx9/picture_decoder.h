#pragma once
// Decodes pictures (PNG, JPEG, BMP, TGA, GIF, PSD, HDR, PPM/PGM) into 32-bit ARGB.

#include <cstddef>
#include <string>

#include "platform/d3dx9/argb_image.h"
#include "platform/d3dx9/d3dx9_image_file_format.h"

struct DecodedPicture {
    ArgbImage image;
    bool hasAlpha = false;
    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
};

// False with a message when the bytes are not a picture this decoder reads.
bool decodePicture(const void* data, size_t size, DecodedPicture& picture, std::string& error);
