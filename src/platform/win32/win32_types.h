#pragma once
// The Windows base types the player's shell code is written with, sized as on
// Windows. The Direct3D 9 layer declares the same typedefs; repeating a
// typedef with the same type is allowed.

#include <cstdint>

typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t BOOL;
typedef int16_t SHORT;
typedef char16_t WCHAR;
typedef intptr_t INT_PTR;

// A window handle; here it wraps an SDL_Window* (see window.h).
typedef struct HWND__* HWND;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
