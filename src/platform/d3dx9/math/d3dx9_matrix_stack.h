#pragma once
// ID3DXMatrixStack: a stack of matrices for building transform hierarchies.
// The plain operations apply a transform in world space (top = top * M); the
// Local forms apply it in the top's own local space (top = M * top).

#include "platform/d3dx9/math/d3dx9math.h"

extern const GUID IID_ID3DXMatrixStack;

struct ID3DXMatrixStack : public IUnknown {
    // Removes the top level. Popping the last level leaves one level holding
    // the identity and reports D3DERR_INVALIDCALL.
    virtual HRESULT Pop() = 0;
    // Duplicates the top level.
    virtual HRESULT Push() = 0;
    virtual HRESULT LoadIdentity() = 0;
    virtual HRESULT LoadMatrix(const D3DXMATRIX* m) = 0;
    virtual HRESULT MultMatrix(const D3DXMATRIX* m) = 0;
    virtual HRESULT MultMatrixLocal(const D3DXMATRIX* m) = 0;
    virtual HRESULT RotateAxis(const D3DXVECTOR3* axis, FLOAT angle) = 0;
    virtual HRESULT RotateAxisLocal(const D3DXVECTOR3* axis, FLOAT angle) = 0;
    virtual HRESULT RotateYawPitchRoll(FLOAT yaw, FLOAT pitch, FLOAT roll) = 0;
    virtual HRESULT RotateYawPitchRollLocal(FLOAT yaw, FLOAT pitch, FLOAT roll) = 0;
    virtual HRESULT Scale(FLOAT x, FLOAT y, FLOAT z) = 0;
    virtual HRESULT ScaleLocal(FLOAT x, FLOAT y, FLOAT z) = 0;
    virtual HRESULT Translate(FLOAT x, FLOAT y, FLOAT z) = 0;
    virtual HRESULT TranslateLocal(FLOAT x, FLOAT y, FLOAT z) = 0;
    // The top matrix; valid until the next Push or Pop.
    virtual D3DXMATRIX* GetTop() = 0;
};

typedef ID3DXMatrixStack* LPD3DXMATRIXSTACK;

// A new stack of one level holding the identity, with a reference count of 1.
HRESULT D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack);
