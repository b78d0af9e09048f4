// Preprocesses arbitrary scriplet text. The first byte picks the assertion
// and trace switches; the rest is the source.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/script_engine_host.h"
#include "script/script_preprocessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool assertions = (data[0] & 1) != 0;
    const bool trace = (data[0] & 2) != 0;
    const std::string original(reinterpret_cast<const char*>(data + 1), size - 1);

    CompiledScriplet record;
    std::string error;
    std::string source = original;
    const bool ok = preprocessScriplet(record, error, assertions, trace, "fuzz\\scene", source);
    // Failure leaves the source as it was and always says why.
    if (!ok && (source != original || error.empty()))
        std::abort();
    if (ok && !error.empty())
        std::abort();
    return 0;
}
