// ID3DXBuffer: a reference-counted block of bytes.
#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include "platform/d3dx9/mesh/com_helpers.h"

#include <new>
#include <vector>

const GUID IID_ID3DXBuffer = {0x8ba5fb08, 0x5195, 0x40e2, {0xac, 0x58, 0x0d, 0x98, 0x9c, 0x3a, 0x01, 0x02}};

namespace {

class Buffer final : public ID3DXBuffer {
public:
    explicit Buffer(DWORD size) : bytes_(size, 0) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return qxd3dx::queryInterface(this, riid, IID_ID3DXBuffer, object);
    }
    ULONG AddRef() override { return ++refCount_; }
    ULONG Release() override
    {
        ULONG remaining = --refCount_;
        if (remaining == 0) delete this;
        return remaining;
    }
    void* GetBufferPointer() override { return bytes_.empty() ? nullptr : bytes_.data(); }
    DWORD GetBufferSize() override { return DWORD(bytes_.size()); }

private:
    std::vector<BYTE> bytes_;
    ULONG refCount_ = 1;
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new (std::nothrow) Buffer(numBytes);
    return *buffer ? D3D_OK : E_OUTOFMEMORY;
}
