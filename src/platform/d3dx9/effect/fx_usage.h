#pragma once
// Which global names a shader entry point can reach: the identifiers of the
// entry's body, of every function it calls (transitively) and of the static
// globals those name, plus the compile arguments. Used to decide which
// parameters get constant registers and sampler units.

#include <set>
#include <string>
#include <vector>

#include "platform/d3dx9/effect/fx_model.h"

namespace qxfx {

std::set<std::string> reachableNames(const FxEffect& effect, const std::string& entry, const std::vector<std::string>& arguments);

}  // namespace qxfx
