#pragma once
// Fills the fixed-function uniform blocks from the device state: matrices
// combined, lights and clip planes moved into view space, colours as floats.

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/ffp_blocks.h"

namespace qxd3d9 {

// Fills the first `worldMatrices` world-view matrices, and their normal
// matrices when `normals` is set (the rest keep older values the program
// does not read).
void fillTransformBlock(const DeviceState& state, int worldMatrices, bool normals, TransformBlock* block);
void fillFixedBlock(const DeviceState& state, FixedBlock* block);

// D3DCOLOR (ARGB) as red, green, blue, alpha floats 0..1.
void colorToFloats(D3DCOLOR color, float out[4]);

}  // namespace qxd3d9
