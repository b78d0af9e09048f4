#pragma once

#include "gfx/textures/texture_handles.h"

// Takes the size of the device's back buffer and loads "loader.jpg" and
// "loader_bar.jpg" through the current database. A picture that is missing
// or does not decode is simply not drawn later.
void initLoadingScreen();

// Draws and presents one loading-screen frame: a clear from white (progress
// 0) to black (progress 1), the loader picture over the whole screen and the
// left `progress` part of the bar picture. Escape ends the process with
// status 1.
void drawLoadingScreen(float progress);

// Lets go of the loader textures (the player keeps them to the end; tests
// that make several devices in one process do not).
void releaseLoadingScreen();

// Draws the left fraction f of a texture over the left fraction f of the
// screen, full height; nothing when the handle is empty.
void drawLoaderImage(const TextureHandle& image, float f);
