#pragma once
// Runs a piece of work in a child process and hands back the bytes it
// produced. glslang's HLSL front end is not hardened against every input
// (some valid and some broken shaders make it dereference null); in a child,
// such a crash becomes an error message instead of ending the player.

#include <functional>
#include <string>

namespace qxfx {

// False with a message when the child could not run or did not finish
// normally. When no child can be made, the work runs in this process.
bool runIsolated(const std::function<std::string()>& work, std::string* output, std::string* error);

}  // namespace qxfx
