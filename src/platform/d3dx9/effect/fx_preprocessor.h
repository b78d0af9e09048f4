#pragma once
// The effect preprocessor: comments, line continuations, #define (object-
// and function-like, # and ##), #undef, #if/#ifdef/#ifndef/#elif/#else/
// #endif with integer expressions, #error, #pragma (ignored). #include
// fails: effects are compiled without an include handler. The output keeps
// one line per source line, so later diagnostics keep their line numbers.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx9/effect/fx_error.h"

namespace qxfx {

// A macro given by the caller, as D3DXMACRO: name and replacement text.
struct FxMacro {
    std::string name;
    std::string definition;
};

struct FxPreprocessLimits {
    size_t maxOutputBytes = 16u << 20;
    size_t maxExpandedTokens = 1u << 18;  // over the whole run
    int maxExpansionDepth = 200;
    int maxConditionalDepth = 200;
};

struct FxPreprocessResult {
    bool ok = false;
    std::string text;
    FxError error;
};

FxPreprocessResult preprocessEffect(std::string_view source, const std::vector<FxMacro>& macros = {},
                                    const FxPreprocessLimits& limits = {});

}  // namespace qxfx
