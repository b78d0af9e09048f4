#pragma once
// Evaluates the integer expression of #if/#elif after `defined` and macros
// have been replaced. Identifiers that remain count as 0, as in C.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx9/effect/fx_lexer.h"

namespace qxfx {

// False with a message when the expression is malformed (or divides by 0).
bool evaluatePpExpression(const std::vector<FxToken>& tokens, int64_t* value, std::string* error);

}  // namespace qxfx
