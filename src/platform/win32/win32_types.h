#pragma once
// The Windows base types of the shell: those the Direct3D 9 layer declares,
// and the few more that windows, dialogs and keys use.

#include <cstdint>

#include "platform/d3d9/wintypes.h"

typedef int16_t SHORT;
typedef char16_t WCHAR;
typedef intptr_t INT_PTR;
