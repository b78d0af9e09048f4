// The matrix stack behind D3DXCreateMatrixStack.
#include "platform/d3dx9/math/d3dx9_matrix_stack.h"

#include <cstring>
#include <new>
#include <vector>

const GUID IID_ID3DXMatrixStack = {0xc7885ba7, 0xf990, 0x4fe7, {0x92, 0x2d, 0x85, 0x15, 0xe4, 0x77, 0xdd, 0x85}};

namespace {

const GUID kUnknownId = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool sameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

class MatrixStack final : public ID3DXMatrixStack {
public:
    MatrixStack() : levels_(1) { D3DXMatrixIdentity(&levels_.back()); }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_FAIL;
        if (sameGuid(riid, IID_ID3DXMatrixStack) || sameGuid(riid, kUnknownId)) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return ++refCount_; }

    ULONG Release() override
    {
        ULONG remaining = --refCount_;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    HRESULT Pop() override
    {
        if (levels_.size() > 1) {
            levels_.pop_back();
            return S_OK;
        }
        D3DXMatrixIdentity(&levels_.back());
        return D3DERR_INVALIDCALL;
    }

    HRESULT Push() override
    {
        D3DXMATRIX top = levels_.back();
        levels_.push_back(top);
        return S_OK;
    }

    HRESULT LoadIdentity() override
    {
        D3DXMatrixIdentity(&levels_.back());
        return S_OK;
    }

    HRESULT LoadMatrix(const D3DXMATRIX* m) override
    {
        if (m == nullptr)
            return D3DERR_INVALIDCALL;
        levels_.back() = *m;
        return S_OK;
    }

    HRESULT MultMatrix(const D3DXMATRIX* m) override { return combine(m, false); }
    HRESULT MultMatrixLocal(const D3DXMATRIX* m) override { return combine(m, true); }

    HRESULT RotateAxis(const D3DXVECTOR3* axis, FLOAT angle) override { return rotate(axis, angle, false); }
    HRESULT RotateAxisLocal(const D3DXVECTOR3* axis, FLOAT angle) override { return rotate(axis, angle, true); }

    HRESULT RotateYawPitchRoll(FLOAT yaw, FLOAT pitch, FLOAT roll) override
    {
        D3DXMATRIX r;
        return combine(D3DXMatrixRotationYawPitchRoll(&r, yaw, pitch, roll), false);
    }

    HRESULT RotateYawPitchRollLocal(FLOAT yaw, FLOAT pitch, FLOAT roll) override
    {
        D3DXMATRIX r;
        return combine(D3DXMatrixRotationYawPitchRoll(&r, yaw, pitch, roll), true);
    }

    HRESULT Scale(FLOAT x, FLOAT y, FLOAT z) override
    {
        D3DXMATRIX s;
        return combine(D3DXMatrixScaling(&s, x, y, z), false);
    }

    HRESULT ScaleLocal(FLOAT x, FLOAT y, FLOAT z) override
    {
        D3DXMATRIX s;
        return combine(D3DXMatrixScaling(&s, x, y, z), true);
    }

    HRESULT Translate(FLOAT x, FLOAT y, FLOAT z) override
    {
        D3DXMATRIX t;
        return combine(D3DXMatrixTranslation(&t, x, y, z), false);
    }

    HRESULT TranslateLocal(FLOAT x, FLOAT y, FLOAT z) override
    {
        D3DXMATRIX t;
        return combine(D3DXMatrixTranslation(&t, x, y, z), true);
    }

    D3DXMATRIX* GetTop() override { return &levels_.back(); }

private:
    ~MatrixStack() override = default;

    // World form: top = top * m; local form: top = m * top.
    HRESULT combine(const D3DXMATRIX* m, bool local)
    {
        if (m == nullptr)
            return D3DERR_INVALIDCALL;
        D3DXMATRIX& top = levels_.back();
        if (local)
            D3DXMatrixMultiply(&top, m, &top);
        else
            D3DXMatrixMultiply(&top, &top, m);
        return S_OK;
    }

    HRESULT rotate(const D3DXVECTOR3* axis, FLOAT angle, bool local)
    {
        if (axis == nullptr)
            return D3DERR_INVALIDCALL;
        D3DXMATRIX r;
        return combine(D3DXMatrixRotationAxis(&r, axis, angle), local);
    }

    std::vector<D3DXMATRIX> levels_;
    ULONG refCount_ = 1;
};

} // namespace

HRESULT D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack)
{
    if (stack == nullptr)
        return D3DERR_INVALIDCALL;
    *stack = new (std::nothrow) MatrixStack();
    return *stack != nullptr ? S_OK : E_OUTOFMEMORY;
}
