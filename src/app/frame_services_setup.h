#pragma once

struct FrameServices;

// The render-state family's stacks and camera, without a loading screen:
// what the frame driver and camera paths call at their fixed points.
FrameServices renderStateFrameServices();

// Installs those services and the loading screen for the player.
void installFrameServices();
