// The script host's tests compile scriplets with the families below the
// graphics and music layers: strings, math, the host's own functions and the
// scene, log and math functions.
#include "script/script_trace.h"
#include "scriptlib/script_math.h"
#include "scriptlib/script_string.h"
#include "scriptlib/script_utils_registration.h"
#include "support/test_session.h"

namespace {

const ScriptFamilyRegistration families[] = {
    registerScriptString,
    registerScriptMath,
    registerHostFunctions,
    registerScriptUtils,
};

}  // namespace

std::span<const ScriptFamilyRegistration> testScriptFamilies()
{
    return families;
}
