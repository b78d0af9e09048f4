// Tests of this binary compile scriplets with the player's whole interface.
#include "app/script_families.h"
#include "support/test_session.h"

std::span<const ScriptFamilyRegistration> testScriptFamilies()
{
    return playerScriptFamilies();
}
