#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture: 8-bit RGBA pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Largest picture side accepted, and the largest pixel count; bigger claims
// in a header are refused before any pixel memory is taken.
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 16LL * 1024 * 1024;

// Decodes JPEG, PNG, BMP, GIF, TGA, PSD, HDR (tone-mapped to 8 bits), PIC or
// PNM bytes. Returns null for bytes that are not such a picture.
std::unique_ptr<Picture> decodePicture(const void* bytes, std::size_t size);
