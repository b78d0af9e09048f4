#pragma once

#include "gfx/postprocess/post_process_data.h"

// Blurs the current frame into `first`: copies the frame into it, then draws
// the seventeen weighted quads, ping-ponging between the two textures, so
// that `first` ends up holding the blurred frame and `second` an
// intermediate. Must run inside a scene; it ends its own scene work and
// opens a new scene on the render target that was current before returning.
// The render target, sampler 0's filters and address modes and every
// tracked state are as they were afterwards. Does nothing with an empty
// blur or texture handle.
void executePostProcess(TextureHandle& first, TextureHandle& second, float strength, PostProcessHandle* blur);

// The texture factor a quad of this weight draws with: the alpha byte is the
// integer part of weight x strength x 255, held to 0 to 255 instead of
// wrapping.
DWORD blurTextureFactor(float weight, float strength);
