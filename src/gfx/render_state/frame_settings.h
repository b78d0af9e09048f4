#pragma once
// The frame's clear colour and the screen size, as scripts see them.

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9math.h"

// Sets the timeline's frame clear colour to the integer parts of r, g and b
// times 255 (alpha ignored); nothing while there is no timeline.
void setClearColor(const D3DXCOLOR& colour);
int getScreenWidth();
int getScreenHeight();
