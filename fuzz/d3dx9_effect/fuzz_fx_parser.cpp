// The effect parser on arbitrary (preprocessed) text: a model or a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx9/effect/fx_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    qxfx::FxParseResult r = qxfx::parseEffect(text);
    if (!r.ok && r.error.message.empty()) __builtin_trap();
    if (r.ok) {
        // Every declaration range lies inside the source.
        for (const qxfx::FxDeclaration& d : r.effect.declarations) {
            if (d.begin > d.end || d.end > r.effect.source.size()) __builtin_trap();
        }
    }
    return 0;
}
