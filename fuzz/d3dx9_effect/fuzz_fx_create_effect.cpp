// Effect creation on arbitrary text, then every use a scriplet can make of
// the result on the recording device: descriptions, validation, and every
// pass of every technique begun, committed and ended; and the lookups the
// effect family makes by name and semantic, of every parameter path
// ("a[1].b"), technique, pass and annotation. Creation fails with a message
// or gives an effect that survives all of it. The compiled shaders
// go to a cache folder of this process (not the user's), emptied after every
// input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>

#include "platform/d3d9/recording_device.h"
#include "platform/d3dx9/effect/d3dx9effect.h"
#include "scratch_folder.h"

namespace {

qxd3d9::RecordingDevice* testDevice()
{
    static qxd3d9::RecordingDevice* device = qxd3d9::RecordingDevice::createWindowed(16, 16);
    return device;
}

// XDG_CACHE_HOME of this process: a temporary folder, removed at the end.
struct CacheHome : ScratchFolder {
    CacheHome() : ScratchFolder("qx-fuzz-effect")
    {
        if (::setenv("XDG_CACHE_HOME", path.c_str(), 1) != 0) std::abort();
    }
};

// The name or semantic a lookup found, compared with what was asked for.
bool sameName(ID3DXEffect* effect, D3DXHANDLE found, const char* name)
{
    D3DXPARAMETER_DESC d{};
    return found && effect->GetParameterDesc(found, &d) == D3D_OK && d.Name && std::strcmp(d.Name, name) == 0;
}

bool sameSemantic(ID3DXEffect* effect, D3DXHANDLE found, const char* semantic)
{
    D3DXPARAMETER_DESC d{};
    return found && effect->GetParameterDesc(found, &d) == D3D_OK && d.Semantic && strcasecmp(d.Semantic, semantic) == 0;
}

// Looks a parameter and what is below it up by path, as scripts name them;
// a path with a broken or out-of-range index finds nothing. `budget` bounds
// the lookups of one input.
void checkPaths(ID3DXEffect* effect, D3DXHANDLE parent, D3DXHANDLE h, const std::string& path, int depth, int& budget)
{
    if (--budget < 0 || depth > 4) return;
    D3DXPARAMETER_DESC d{};
    if (effect->GetParameterDesc(h, &d) != D3D_OK || !d.Name) __builtin_trap();
    const D3DXHANDLE byPath = effect->GetParameterByName(nullptr, path.c_str());
    if (!sameName(effect, byPath, d.Name)) __builtin_trap();
    if (parent && !sameName(effect, effect->GetParameterByName(parent, d.Name), d.Name)) __builtin_trap();
    // Elements have no semantic lookup of their own.
    const bool named = parent || depth == 0;
    if (named && d.Semantic && *d.Semantic && !sameSemantic(effect, effect->GetParameterBySemantic(parent, d.Semantic), d.Semantic)) __builtin_trap();
    // An earlier parameter or member of the same name takes the path.
    if (byPath != h) return;
    for (const char* broken : {"[", "[-1]", "[x]"}) {
        if (effect->GetParameterByName(nullptr, (path + broken).c_str())) __builtin_trap();
    }
    if (effect->GetParameterByName(nullptr, (path + "[" + std::to_string(d.Elements) + "]").c_str())) __builtin_trap();
    if (d.Elements > 0) {
        if (effect->GetParameterElement(h, d.Elements) || effect->GetParameter(h, 0)) __builtin_trap();
        for (UINT e = 0; e < d.Elements && e < 4; ++e) {
            D3DXHANDLE element = effect->GetParameterElement(h, e);
            if (!element || effect->GetParameterByName(nullptr, (path + "[" + std::to_string(e) + "]").c_str()) != element) __builtin_trap();
            checkPaths(effect, nullptr, element, path + "[" + std::to_string(e) + "]", depth + 1, budget);
        }
        return;
    }
    if (effect->GetParameterElement(h, 0) || effect->GetParameter(h, d.StructMembers)) __builtin_trap();
    for (UINT m = 0; m < d.StructMembers; ++m) {
        D3DXHANDLE member = effect->GetParameter(h, m);
        D3DXPARAMETER_DESC md{};
        if (!member || effect->GetParameterDesc(member, &md) != D3D_OK || !md.Name) __builtin_trap();
        checkPaths(effect, h, member, path + "." + md.Name, depth + 1, budget);
    }
}

// Annotations of a parameter, technique or pass, by index and by name.
void checkAnnotations(ID3DXEffect* effect, D3DXHANDLE object, UINT count)
{
    if (effect->GetAnnotation(object, count)) __builtin_trap();
    for (UINT a = 0; a < count; ++a) {
        D3DXHANDLE annotation = effect->GetAnnotation(object, a);
        D3DXPARAMETER_DESC ad{};
        if (!annotation || effect->GetParameterDesc(annotation, &ad) != D3D_OK || !ad.Name) __builtin_trap();
        if (!sameName(effect, effect->GetAnnotationByName(object, ad.Name), ad.Name)) __builtin_trap();
    }
}

// Techniques and passes by name find one of that name.
void checkTechniqueLookups(ID3DXEffect* effect, D3DXHANDLE technique)
{
    D3DXTECHNIQUE_DESC td{};
    if (effect->GetTechniqueDesc(technique, &td) != D3D_OK || !td.Name) __builtin_trap();
    D3DXTECHNIQUE_DESC found{};
    if (effect->GetTechniqueDesc(effect->GetTechniqueByName(td.Name), &found) != D3D_OK || std::strcmp(found.Name, td.Name) != 0) __builtin_trap();
    checkAnnotations(effect, technique, td.Annotations);
    if (effect->GetPass(technique, td.Passes)) __builtin_trap();
    for (UINT p = 0; p < td.Passes; ++p) {
        D3DXHANDLE pass = effect->GetPass(technique, p);
        D3DXPASS_DESC pd{};
        if (effect->GetPassDesc(pass, &pd) != D3D_OK || !pd.Name) __builtin_trap();
        D3DXPASS_DESC byName{};
        if (effect->GetPassDesc(effect->GetPassByName(technique, pd.Name), &byName) != D3D_OK || std::strcmp(byName.Name, pd.Name) != 0) __builtin_trap();
        checkAnnotations(effect, pass, pd.Annotations);
    }
}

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
        checkAnnotations(effect, h, pd.Annotations);
        int budget = 64;
        checkPaths(effect, nullptr, h, pd.Name, 0, budget);
    }
    // The fixed names and semantics the effect family asks every effect for.
    for (const char* name : {"WorldViewProjection", "world", "worldInverseTranspose", "viewInverse"}) {
        D3DXHANDLE found = effect->GetParameterByName(nullptr, name);
        if (found && !sameName(effect, found, name)) __builtin_trap();
    }
    for (const char* semantic : {"WORLDVIEW", "WORLDVIEWPROJECTION", "WORLD", "PROJECTION"}) {
        D3DXHANDLE found = effect->GetParameterBySemantic(nullptr, semantic);
        if (found && !sameSemantic(effect, found, semantic)) __builtin_trap();
    }
    for (UINT t = 0; t < desc.Techniques; ++t) {
        D3DXHANDLE technique = effect->GetTechnique(t);
        checkTechniqueLookups(effect, technique);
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
