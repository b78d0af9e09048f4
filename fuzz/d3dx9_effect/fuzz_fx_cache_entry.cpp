// Cache files of compiled effect shaders on arbitrary bytes: decoding fails
// cleanly or gives an entry that encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx9/effect/fx_shader_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string key;
    qxfx::FxCompiledShader shader;
    if (qxfx::decodeCompiledShader(bytes, &key, &shader) && qxfx::encodeCompiledShader(key, shader) != bytes) __builtin_trap();
    return 0;
}
