#include "gfx/fonts/font_cache.h"

#include <memory>

#include "gfx/fonts/font_loading.h"

FontCache& fontCache()
{
    return DemoSession::activeState<FontCache>();
}

FontHandle createFontFromFile(const std::string& name)
{
    FontCache& cache = fontCache();
    if (auto found = cache.fonts.find(name); found != cache.fonts.end())
        return found->second;
    auto font = std::make_unique<TextureFont>();
    if (!loadTextureFont(name, *font))
        return FontHandle();
    FontHandle handle = ownedHandle<FontHandle>(font.release());
    cache.fonts.emplace(name, handle);
    return handle;
}
