// Feeds arbitrary bytes to the shader blob reader; it must refuse them with
// a reason or accept them, and what it accepts must rebuild to the same blob.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/shader_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Word-aligned copy, as the layer receives shader functions.
    std::vector<DWORD> words((size + 3) / 4, 0);
    if (size) std::memcpy(words.data(), data, size);
    qxd3d9::ShaderBlob blob;
    std::string error;
    if (!qxd3d9::parseShaderBlob(words.data(), size, &blob, &error)) {
        if (error.empty()) abort();
        return 0;
    }
    if (blob.bytes > size || blob.glsl.size() > qxd3d9::kShaderBlobMaxSource) abort();
    for (const qxd3d9::ShaderConstant& c : blob.constants) {
        if (c.registerCount == 0 ||
            c.firstRegister + c.registerCount > qxd3d9::shaderRegisterLimit(blob.kind, c.registerSet))
            abort();
    }
    if (words[0] == qxd3d9::kShaderBlobMagic) {
        std::vector<DWORD> again = qxd3d9::makeShaderBlob(blob.kind, blob.glsl, blob.constants, blob.flags);
        if (again.size() * 4 != blob.bytes) abort();
        if (qxd3d9::shaderBlobSize(words.data()) != blob.bytes) abort();
    }
    return 0;
}
