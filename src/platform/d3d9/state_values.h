#pragma once
// Which values each state accepts, and which dirty group a state belongs to.

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

// False for values no Direct3D 9 enumeration of that state has.
bool isValidRenderStateValue(DWORD state, DWORD value);
bool isValidTextureStageStateValue(DWORD type, DWORD value);
bool isValidSamplerStateValue(DWORD type, DWORD value);

// The DirtyBit group(s) a render state or texture-stage state feeds.
uint32_t dirtyBitsOfRenderState(DWORD state);
uint32_t dirtyBitsOfTextureStageState(DWORD type);

}  // namespace qxd3d9
