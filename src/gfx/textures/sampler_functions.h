#pragma once
// The global sampler-state functions.

// Mode 1: linear magnification, minification and mip filtering; any other
// mode: point filtering without mipmaps. Also registered as setSamplerLinear.
void setSamplerState(int sampler, int mode);
// Sets the address mode of sampler 0 in u and v (style 0 counts as wrap);
// the first argument is not used.
void setSamplerRepeatStyle(int ignored, int style);
