#pragma once
// Memory layout of the surface formats the layer supports.

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

struct FormatInfo {
  D3DFORMAT format;
  const char* name;
  UINT blockBytes;  // bytes per pixel, or per 4x4 block when compressed
  UINT blockSize;   // 1, or 4 for block-compressed formats
  bool depth;
  bool stencil;
};

// The layout of a supported colour, depth or compressed format, or null.
const FormatInfo* findFormat(D3DFORMAT format);

// Colour formats a render target may have.
bool isRenderTargetFormat(D3DFORMAT format);

// False for colour formats without alpha (X8R8G8B8, R5G6B5, ...), whose
// alpha reads as 1.
bool formatHasAlpha(D3DFORMAT format);

// Bytes of one row of blocks (the pitch the layer hands out: rows are padded
// to 4 bytes), and the number of block rows of an image of that height.
UINT formatPitch(const FormatInfo& info, UINT width);
UINT formatRows(const FormatInfo& info, UINT height);

// Number of mip levels of a full chain down to 1x1x1.
UINT fullMipCount(UINT width, UINT height, UINT depth = 1);

}  // namespace qxd3d9
