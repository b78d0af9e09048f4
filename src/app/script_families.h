#pragma once

#include <span>

#include "script/registration_steps.h"

// The player's script interface, family by family, in the order every new
// engine receives it. Later families use the types of earlier ones, so a
// family goes in at its place in this table.
std::span<const ScriptFamilyRegistration> playerScriptFamilies();
