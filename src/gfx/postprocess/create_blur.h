#pragma once

#include "gfx/postprocess/post_process_data.h"

// Prepares a blur of a width x height target with the given radius: fills a
// write-only vertex buffer with the seventeen quads and reserves the common
// render target of that size (id -1). Without a device, or when the buffer
// cannot be made, the handle owns data without a buffer, which
// executePostProcess skips.
PostProcessHandle createBlur(int width, int height, double radius);
