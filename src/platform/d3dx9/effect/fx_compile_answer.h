#pragma once
// The answer of the compiler's child process (fx_effect_compiler.h) as
// bytes: the compiled effect or the error. Decoding checks every length and
// count, so an answer cut short by a dying child fails instead of giving a
// partial effect.

#include <string>
#include <string_view>

#include "platform/d3dx9/effect/fx_effect_compiler.h"

namespace qxfx {

std::string encodeCompileAnswer(const FxEffectCompileResult& result);
// False on anything malformed or incomplete.
bool decodeCompileAnswer(std::string_view bytes, FxEffectCompileResult* result);

}  // namespace qxfx
