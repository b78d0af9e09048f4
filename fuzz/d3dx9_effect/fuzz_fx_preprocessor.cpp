// The effect preprocessor on arbitrary text: it must finish with output or
// a message, within its limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/d3dx9/effect/fx_preprocessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qxfx::FxPreprocessLimits limits;
    limits.maxOutputBytes = 1u << 20;
    limits.maxExpandedTokens = 1u << 16;
    qxfx::FxPreprocessResult r = qxfx::preprocessEffect(text, {{"FUZZ", "1"}}, limits);
    if (!r.ok && r.error.message.empty()) __builtin_trap();
    return 0;
}
