#pragma once

struct RenderOptions;

// Plays the demo headless with the player's start-up (no dialog: mode and
// depth from the options, windowed, no vsync) and a clock that advances one
// frame step per frame, and writes every frame out. Returns the exit status.
int renderDemo(const RenderOptions& options);
