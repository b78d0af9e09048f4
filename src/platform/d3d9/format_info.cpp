#include "platform/d3d9/format_info.h"

namespace qxd3d9 {
namespace {

#define FMT(f, bytes, block, depth, stencil) {f, #f, bytes, block, depth, stencil}

constexpr FormatInfo kFormats[] = {
    FMT(D3DFMT_A8R8G8B8, 4, 1, false, false),
    FMT(D3DFMT_X8R8G8B8, 4, 1, false, false),
    FMT(D3DFMT_A8B8G8R8, 4, 1, false, false),
    FMT(D3DFMT_X8B8G8R8, 4, 1, false, false),
    FMT(D3DFMT_R8G8B8, 3, 1, false, false),
    FMT(D3DFMT_R5G6B5, 2, 1, false, false),
    FMT(D3DFMT_X1R5G5B5, 2, 1, false, false),
    FMT(D3DFMT_A1R5G5B5, 2, 1, false, false),
    FMT(D3DFMT_A4R4G4B4, 2, 1, false, false),
    FMT(D3DFMT_A2R10G10B10, 4, 1, false, false),
    FMT(D3DFMT_G16R16, 4, 1, false, false),
    FMT(D3DFMT_A16B16G16R16, 8, 1, false, false),
    FMT(D3DFMT_A8, 1, 1, false, false),
    FMT(D3DFMT_L8, 1, 1, false, false),
    FMT(D3DFMT_A8L8, 2, 1, false, false),
    FMT(D3DFMT_L16, 2, 1, false, false),
    FMT(D3DFMT_DXT1, 8, 4, false, false),
    FMT(D3DFMT_DXT2, 16, 4, false, false),
    FMT(D3DFMT_DXT3, 16, 4, false, false),
    FMT(D3DFMT_DXT4, 16, 4, false, false),
    FMT(D3DFMT_DXT5, 16, 4, false, false),
    FMT(D3DFMT_R16F, 2, 1, false, false),
    FMT(D3DFMT_G16R16F, 4, 1, false, false),
    FMT(D3DFMT_A16B16G16R16F, 8, 1, false, false),
    FMT(D3DFMT_R32F, 4, 1, false, false),
    FMT(D3DFMT_G32R32F, 8, 1, false, false),
    FMT(D3DFMT_A32B32G32R32F, 16, 1, false, false),
    FMT(D3DFMT_D16, 2, 1, true, false),
    FMT(D3DFMT_D16_LOCKABLE, 2, 1, true, false),
    FMT(D3DFMT_D24S8, 4, 1, true, true),
    FMT(D3DFMT_D24X8, 4, 1, true, false),
    FMT(D3DFMT_D32, 4, 1, true, false),
    FMT(D3DFMT_D24FS8, 4, 1, true, true),
};

#undef FMT

}  // namespace

const FormatInfo* findFormat(D3DFORMAT format) {
  for (const FormatInfo& f : kFormats)
    if (f.format == format) return &f;
  return nullptr;
}

bool isRenderTargetFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_G16R16:
    case D3DFMT_A16B16G16R16:
    case D3DFMT_R16F:
    case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F: return true;
    default: return false;
  }
}

bool formatHasAlpha(D3DFORMAT format) {
  return format != D3DFMT_X8R8G8B8 && format != D3DFMT_X8B8G8R8 && format != D3DFMT_R5G6B5 &&
         format != D3DFMT_X1R5G5B5 && format != D3DFMT_R8G8B8;
}

UINT formatPitch(const FormatInfo& info, UINT width) {
  UINT blocks = (width + info.blockSize - 1) / info.blockSize;
  return (blocks * info.blockBytes + 3u) & ~3u;
}

UINT formatRows(const FormatInfo& info, UINT height) { return (height + info.blockSize - 1) / info.blockSize; }

UINT fullMipCount(UINT width, UINT height, UINT depth) {
  UINT largest = width > height ? width : height;
  if (depth > largest) largest = depth;
  UINT levels = 1;
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace qxd3d9
