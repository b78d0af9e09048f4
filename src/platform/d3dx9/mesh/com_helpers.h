#pragma once
// QueryInterface for the D3DX mesh objects: the object's own interface
// identifiers and IUnknown.

#include "platform/d3d9/wintypes.h"

#include <cstring>
#include <initializer_list>

namespace qxd3dx {

inline bool sameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

template <class T>
HRESULT queryInterface(T* self, REFIID riid, std::initializer_list<GUID> ids, void** object)
{
    static const GUID kUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    if (!object) return E_FAIL;
    bool match = sameGuid(riid, kUnknown);
    for (const GUID& id : ids) match = match || sameGuid(riid, id);
    if (!match) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    self->AddRef();
    *object = self;
    return S_OK;
}

template <class T>
HRESULT queryInterface(T* self, REFIID riid, const GUID& id, void** object)
{
    return queryInterface(self, riid, {id}, object);
}

}  // namespace qxd3dx
