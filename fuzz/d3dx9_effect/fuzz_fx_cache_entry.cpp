// Cache files of compiled effect shaders on arbitrary bytes: decoding fails
// cleanly or gives an entry that encodes back to the same bytes. The bytes
// also go through a cache folder as the effect compiler uses it: as a file
// under a key, which loads only when it decodes and names that key; and a
// decoded entry, stored under the key of its compile call, which loads back
// unchanged and serves that call without a compile.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/d3dx9/effect/fx_shader_cache.h"
#include "scratch_folder.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool isCacheKey(const std::string& key)
{
    if (key.size() != 32) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFolder folder("qx-fuzz-fxcache");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string key;
    qxfx::FxCompiledShader shader;
    const bool decoded = qxfx::decodeCompiledShader(bytes, &key, &shader);
    if (decoded && qxfx::encodeCompiledShader(key, shader) != bytes) __builtin_trap();

    // The compile call the entry says it came from, in an effect whose text is the input.
    qxfx::FxEffect effect;
    effect.source = bytes;
    qxfx::FxCompileCall call;
    if (decoded) {
        call.profile = shader.profile;
        call.entry = shader.entry;
        call.arguments = shader.arguments;
    }
    const std::string callKey = qxfx::shaderCacheKey(effect, call);
    if (!isCacheKey(callKey)) __builtin_trap();

    const qxfx::FxShaderCache cache(folder.path);
    qxfx::FxCompiledShader loaded;
    if (writeFile(folder.path / (callKey + ".qxfx"), bytes) &&
        cache.load(callKey, &loaded) != (decoded && key == callKey)) {
        __builtin_trap();
    }
    if (decoded && cache.store(callKey, shader)) {
        if (!cache.load(callKey, &loaded) || qxfx::encodeCompiledShader(callKey, loaded) != qxfx::encodeCompiledShader(callKey, shader)) __builtin_trap();
        qxfx::FxShaderResult served = qxfx::compileEffectShaderCached(effect, call, cache);
        if (!served.ok || qxfx::encodeCompiledShader("", served.shader) != qxfx::encodeCompiledShader("", shader)) __builtin_trap();
    }
    folder.empty();
    return 0;
}
