#pragma once
// The script functions that create textures: from files, blank, and render targets.

#include <string>

#include "gfx/textures/texture_handles.h"

TextureHandle createTextureFromFile(const std::string& name);
TextureHandle createTexture(int width, int height);
TextureHandle createRenderTarget(int width, int height);
TextureHandle createMipmappedRenderTarget(int width, int height);
CubeTextureHandle createCubeTextureFromFile(const std::string& name);
CubeTextureHandle createCubeTexture(int edgeLength);
CubeTextureHandle createCubeRenderTarget(int edgeLength);
VolumeTextureHandle createVolumeTextureFromFile(const std::string& name);
