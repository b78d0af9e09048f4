#pragma once
// The script `material`: exactly a Direct3D material record.

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9math.h"

static_assert(sizeof(D3DMATERIAL9) == 68, "the script type is registered with 68 bytes");

void constructMaterial(D3DMATERIAL9* material);
// Non-zero: makes this the device's material; zero: hands the device no
// material, which it refuses, keeping its own.
void setCurrentMaterial(int use, D3DMATERIAL9* material);
