#pragma once
// The fonts loaded so far, by file name. A font is loaded once per name; a
// failed load is not remembered, so a later request tries again.

#include <map>
#include <string>

#include "gfx/fonts/texture_font.h"
#include "script/demo_session.h"

// The demo's font cache; its fonts live as long as the demo's session.
struct FontCache : SessionState {
    std::map<std::string, FontHandle> fonts;  // exact, case-sensitive names
};

// The active session's cache (a spare one when no session is alive).
FontCache& fontCache();

// The cached font of that name, or a newly loaded one (then cached); an
// empty handle when the load fails.
FontHandle createFontFromFile(const std::string& name);
