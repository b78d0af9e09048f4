#pragma once
// Finds a name declared twice in one scope of an HLSL translation unit (a
// parameter and a local of the function body, two globals). glslang's HLSL
// front end crashes when the second declaration is an array, so such a unit
// is refused here, with the redefinition error the language gives anyway.

#include <string>

#include "platform/d3dx9/effect/fx_error.h"

namespace qxfx {

// False with the name and its line (after #line directives) on a redefinition.
bool checkRedeclarations(const std::string& hlsl, FxError* error);

}  // namespace qxfx
