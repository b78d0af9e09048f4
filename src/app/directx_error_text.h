#pragma once

#include "platform/d3d9/d3d9.h"

// A readable description of a Direct3D result code (the DirectX
// error-description facility).
const char* directXErrorDescription(HRESULT result);
