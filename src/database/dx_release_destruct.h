#pragma once

// Destruct policy for COM-style objects (Direct3D and D3DX interfaces): the
// last release calls the object's own Release.
template <typename T>
struct DXReleaseDestruct {
    static void destroy(T* object)
    {
        if (object)
            object->Release();
    }
};
