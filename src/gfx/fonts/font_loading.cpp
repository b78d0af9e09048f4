#include "gfx/fonts/font_loading.h"

#include <cstdio>

#include "database/data_handler_text.h"
#include "database/qx_database.h"
#include "database/smart_pointer_typed.h"
#include "gfx/fonts/font_mini_reader.h"
#include "gfx/fonts/font_mini_writer.h"
#include "gfx/textures/texture_create.h"

bool loadTextureFont(const std::string& name, TextureFont& font)
{
    if (!writeFontMiniFile(name) || !currentDatabase)
        return false;
    QXDataHandler_Text handler;
    QXSmartPointerTyped<char> text;
    std::string error;
    if (!currentDatabase->loadData(name + ".mini", handler, text, uniqueInstance, error) || !text.object)
        return false;
    std::string atlasName;
    if (!parseFontMini(text.object, font, atlasName))
        return false;
    font.loaded = 1;
    font.texture = createTextureFromFile(atlasName);
    if (!font.texture.object) {
        std::fputs("Failed to load font texture\n", stdout);
        return false;
    }
    return true;
}
