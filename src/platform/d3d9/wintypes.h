#pragma once
// The Windows base types the Direct3D 9 interfaces are declared with, sized
// as on Windows (DWORD and LONG are 32 bits even on LP64 Linux).
//
// Other platform layers may declare the same names: plain typedefs may be
// repeated with the same type, and the structures are guarded by
// QX_WINDOWS_BASE_STRUCTS so that they exist once.

#include <cstdint>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t INT;
typedef int32_t BOOL;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef float FLOAT;
typedef int32_t HRESULT;
typedef uint64_t UINT64;
typedef int64_t LONGLONG;
typedef int64_t INT64;
typedef void* HANDLE;
typedef void* LPVOID;
typedef const char* LPCSTR;

// A window handle. Here it wraps an SDL_Window*: see d3d9.h for the hook.
typedef struct HWND__* HWND;
typedef struct HMONITOR__* HMONITOR;
typedef struct HDC__* HDC;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifndef QX_WINDOWS_BASE_STRUCTS
#define QX_WINDOWS_BASE_STRUCTS
struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};
struct SIZE {
  LONG cx, cy;
};
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
struct RGNDATA;
struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
#endif

typedef const GUID& REFIID;
typedef const GUID& REFGUID;

#ifndef S_OK
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

#ifndef MAKEFOURCC
#define MAKEFOURCC(c0, c1, c2, c3)                                            \
  ((DWORD)(BYTE)(c0) | ((DWORD)(BYTE)(c1) << 8) | ((DWORD)(BYTE)(c2) << 16) | \
   ((DWORD)(BYTE)(c3) << 24))
#endif

// The COM base of every interface: reference counting and (trivial)
// interface queries.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};
