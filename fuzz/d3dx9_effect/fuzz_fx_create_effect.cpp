// Effect creation on arbitrary text, then every use a scriplet can make of
// the result on the recording device: descriptions, validation, and every
// pass of every technique begun, committed and ended. Creation fails with a
// message or gives an effect that survives all of it. The compiled shaders
// go to a cache folder of this process (not the user's), emptied after every
// input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/d3d9/recording_device.h"
#include "platform/d3dx9/effect/d3dx9effect.h"

namespace {

qxd3d9::RecordingDevice* testDevice()
{
    static qxd3d9::RecordingDevice* device = qxd3d9::RecordingDevice::createWindowed(16, 16);
    return device;
}

// XDG_CACHE_HOME of this process: a temporary folder, removed at the end.
struct CacheHome {
    std::filesystem::path path;
    CacheHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-fuzz-effect-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr || ::setenv("XDG_CACHE_HOME", pattern.c_str(), 1) != 0) std::abort();
        path = pattern;
    }
    ~CacheHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void empty() const
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec)) std::filesystem::remove_all(entry.path(), ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;  // keeps each run short
    static const CacheHome cacheHome;
    struct EmptyAfter {
        const CacheHome& home;
        ~EmptyAfter() { home.empty(); }
    } emptyAfter{cacheHome};
    qxd3d9::RecordingDevice* device = testDevice();
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = D3DXCreateEffect(device, data, UINT(size), nullptr, nullptr, 0, nullptr, &effect, &errors);
    if (size == 0) {
        // No source at all is an invalid call, with nothing to say about it.
        if (hr != D3DERR_INVALIDCALL || effect || errors) __builtin_trap();
        return 0;
    }
    if (FAILED(hr)) {
        if (effect || !errors || std::strlen(static_cast<const char*>(errors->GetBufferPointer())) == 0) __builtin_trap();
        errors->Release();
        return 0;
    }
    D3DXEFFECT_DESC desc{};
    effect->GetDesc(&desc);
    for (UINT p = 0; p < desc.Parameters; ++p) {
        D3DXHANDLE h = effect->GetParameter(nullptr, p);
        D3DXPARAMETER_DESC pd{};
        if (effect->GetParameterDesc(h, &pd) != D3D_OK || !pd.Name) __builtin_trap();
        float values[64] = {};
        effect->GetFloatArray(h, values, 64);
        effect->SetFloatArray(h, values, 64);
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        effect->SetMatrix(h, &m);
        for (UINT a = 0; a < pd.Annotations; ++a) {
            D3DXPARAMETER_DESC ad{};
            effect->GetParameterDesc(effect->GetAnnotation(h, a), &ad);
        }
    }
    for (UINT t = 0; t < desc.Techniques; ++t) {
        D3DXHANDLE technique = effect->GetTechnique(t);
        if (FAILED(effect->ValidateTechnique(technique)) && !*qxfx::effectValidationMessage(effect)) __builtin_trap();
        if (effect->SetTechnique(technique) != D3D_OK) __builtin_trap();
        for (DWORD flags : {DWORD(0), DWORD(D3DXFX_DONOTSAVESTATE)}) {
            UINT passes = 0;
            if (effect->Begin(&passes, flags) != D3D_OK) __builtin_trap();
            for (UINT p = 0; p < passes; ++p) {
                effect->BeginPass(p);
                effect->CommitChanges();
                effect->EndPass();
            }
            effect->End();
        }
    }
    effect->Release();
    return 0;
}
