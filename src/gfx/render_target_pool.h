#pragma once
// The common render-target pool: render targets shared by every caller that
// asks with the same id, size and mipmapped flag.

#include <vector>

#include "gfx/texture_handles.h"

struct RenderTargetPoolEntry {
    int kind;
    int width;
    int height;
    int id;
    TextureHandle target;
    int mipmapped;
};

// The pool; it only grows and lives until the process ends.
std::vector<RenderTargetPoolEntry>& renderTargetPool();

// The first entry with equal id, width, height and mipmapped (compared
// unchanged), or a new render target appended to the pool.
TextureHandle getCommonRenderTarget(int id, int mipmapped, int width, int height);
