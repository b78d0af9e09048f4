#pragma once
// Parses an effect file into an FxEffect: preprocesses it, then reads the
// global declarations, structs, function signatures and techniques. The
// first error stops the parse.

#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx9/effect/fx_error.h"
#include "platform/d3dx9/effect/fx_model.h"
#include "platform/d3dx9/effect/fx_preprocessor.h"

namespace qxfx {

struct FxParseLimits {
    int maxArrayElements = 65536;   // per declaration
    int maxNesting = 64;            // braces in initialisers
    int maxCodeNesting = 256;       // blocks and brackets in function bodies
    size_t maxDeclarations = 100000;
};

struct FxParseResult {
    bool ok = false;
    FxEffect effect;
    FxError error;
};

// Parses already preprocessed text.
FxParseResult parseEffect(std::string preprocessed, const FxParseLimits& limits = {});

// Preprocesses (with the caller's macros) and parses.
FxParseResult parseEffectSource(std::string_view source, const std::vector<FxMacro>& macros = {},
                                const FxParseLimits& limits = {});

}  // namespace qxfx
