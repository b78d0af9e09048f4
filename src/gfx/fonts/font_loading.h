#pragma once

#include <string>

#include "gfx/fonts/texture_font.h"

// Loads a font from its description file: writes the ".mini" cache beside
// it, reads the cache back through the current database as a unique
// instance, then loads the atlas it names as a texture. True when all went
// well; the font is then marked loaded.
bool loadTextureFont(const std::string& name, TextureFont& font);
