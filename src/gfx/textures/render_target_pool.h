#pragma once
// The common render-target pool: render targets shared by every caller that
// asks with the same id, size and mipmapped flag.

#include <vector>

#include "gfx/textures/texture_handles.h"
#include "script/demo_session.h"

struct RenderTargetPoolEntry {
    int kind;
    int width;
    int height;
    int id;
    TextureHandle target;
    int mipmapped;
};

// A demo's pool; it only grows, and its render targets are released with
// the demo's session.
struct RenderTargetPool : SessionState {
    std::vector<RenderTargetPoolEntry> entries;
};

// The active session's pool (a spare one when no session is alive).
std::vector<RenderTargetPoolEntry>& renderTargetPool();

// The first entry with equal id, width, height and mipmapped (compared
// unchanged), or a new render target appended to the pool.
TextureHandle getCommonRenderTarget(int id, int mipmapped, int width, int height);
