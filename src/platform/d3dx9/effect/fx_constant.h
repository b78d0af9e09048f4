#pragma once
// Folds a constant initialiser into numbers: literals, true/false, names of
// known constants, constructors such as float4(...), { } lists (flattened),
// parentheses and + - * / applied per component.

#include <map>
#include <string>
#include <vector>

#include "platform/d3dx9/effect/fx_lexer.h"

namespace qxfx {

using FxConstants = std::map<std::string, std::vector<double>>;

// tokens[begin, end) is the whole expression; false when it is not constant.
bool foldConstant(const std::vector<FxToken>& tokens, size_t begin, size_t end, const FxConstants& constants,
                  std::vector<double>* out);

// A numeric literal (suffixes f, h, l, u allowed; hex integers); false if not one.
bool parseNumberLiteral(const std::string& text, double* value);

}  // namespace qxfx
