#pragma once
// On-disk cache of compiled effect shaders, keyed by a hash of everything
// that produced them: the compiler version, the preprocessed effect text,
// the profile, the entry point and its arguments. One file per shader in
// $XDG_CACHE_HOME/qx/effects (or ~/.cache/qx/effects); written to a
// temporary name and renamed, so readers never see half a file. A file that
// does not decode is ignored and overwritten. A shader loaded from the
// cache has no `hlsl` text (only what the effect runtime needs is stored).

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/d3dx9/effect/fx_compiled_shader.h"
#include "platform/d3dx9/effect/fx_model.h"
#include "platform/d3dx9/effect/fx_shader_compiler.h"

namespace qxfx {

// 32 hex digits.
std::string shaderCacheKey(const FxEffect& effect, const FxCompileCall& call);

// The bytes of a cache file, and back; decoding checks every length and
// count and fails (false) on anything malformed.
std::string encodeCompiledShader(const std::string& key, const FxCompiledShader& shader);
bool decodeCompiledShader(std::string_view bytes, std::string* key, FxCompiledShader* shader);

class FxShaderCache {
public:
    // An empty folder disables the cache.
    explicit FxShaderCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // $XDG_CACHE_HOME/qx/effects, else $HOME/.cache/qx/effects, else empty.
    static std::filesystem::path defaultFolder();

    bool load(const std::string& key, FxCompiledShader* shader) const;
    // False when the file could not be written (the cache is only an aid).
    bool store(const std::string& key, const FxCompiledShader& shader) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// compileEffectShader through the cache: a hit skips the compiler.
FxShaderResult compileEffectShaderCached(const FxEffect& effect, const FxCompileCall& call, const FxShaderCache& cache);

}  // namespace qxfx
