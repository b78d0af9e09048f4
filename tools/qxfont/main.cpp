// qxfont: makes a bitmap font for the player (a text description and its PNG
// atlas) from a font file or an installed font face.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "font_maker.h"

namespace {

// "N" (every side) or exactly `count` comma-separated non-negative numbers.
bool parseSides(const std::string& text, int* values, int count)
{
    // Splits on commas. Because the loop runs while start <= size, an empty string or a trailing
    // comma yields an empty part, which fails.
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        // Allowing at most four digits keeps stoi in range (up to 9999). The real limits are
        // checked later in checkOptions.
        if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        numbers.push_back(std::stoi(part));
        start = end + 1;
    }
    // A single number fills every side: "2" with count 4 gives 2,2,2,2, while "1,2" with count 4
    // fails.
    if (numbers.size() == 1)
        numbers.assign(size_t(count), numbers[0]);
    if (numbers.size() != size_t(count))
        return false;
    for (int i = 0; i < count; ++i)
        values[i] = numbers[size_t(i)];
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"qxfont: make a bitmap font (text description + PNG atlas) for the player from a font file or an "
                 "installed face"};
    FontMakerOptions options;
    std::string paddingText = "0", spacingText = "1";
    app.add_option("FONT", options.font, "Font file (.ttf, .otf, ...) or fontconfig face name (\"DejaVu Sans\")")
        ->required();
    app.add_option("OUT", options.descriptionPath, "Description file to write (for example fonts/sans.txt)")
        ->required();
    // capture_default_str shows each option's starting value in the help.
    app.add_option("--size", options.size, "Pixel size of the font (1 to 1024)")->capture_default_str();
    app.add_option("--first", options.firstCode, "First character code (Latin-1, 0 to 255)")->capture_default_str();
    app.add_option("--last", options.lastCode, "Last character code (Latin-1, 0 to 255)")->capture_default_str();
    app.add_option("--padding", paddingText, "Blank pixels around each glyph: N or UP,RIGHT,DOWN,LEFT")
        ->capture_default_str();
    app.add_option("--spacing", spacingText, "Blank texels between glyph cells: N or H,V")->capture_default_str();
    app.add_option("--png", options.atlasPath, "Atlas picture to write (default: OUT with the extension .png)");
    app.add_option("--page-name", options.pageName,
                   "Atlas name written into the description, as the demo's database finds it (default: the PNG's "
                   "file name)");
    app.add_option("--max-atlas", options.maxAtlasSize, "Largest atlas side in texels (16 to 8192)")
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the parse error and returns its exit code, 0 for help, which
        // is then mapped to 0 or 1.
        return app.exit(e) == 0 ? 0 : 1;
    }

    // Padding and spacing arrive as text and are turned into the option arrays here, after
    // parsing.
    if (!parseSides(paddingText, options.padding, 4)) {
        std::fprintf(stderr, "qxfont: --padding takes N or UP,RIGHT,DOWN,LEFT, not '%s'\n", paddingText.c_str());
        return 1;
    }
    if (!parseSides(spacingText, options.spacing, 2)) {
        std::fprintf(stderr, "qxfont: --spacing takes N or H,V, not '%s'\n", spacingText.c_str());
        return 1;
    }
    // The atlas defaults to OUT with a .png extension, so fonts/sans.txt gives fonts/sans.png. If
    // OUT already ends in .png, both paths are equal, and checkOptions rejects that.
    if (options.atlasPath.empty())
        options.atlasPath = std::filesystem::path(options.descriptionPath).replace_extension(".png").string();
    // The page name defaults to the atlas's file name (sans.png in the example above), so it must
    // be set after the atlas path.
    if (options.pageName.empty())
        options.pageName = std::filesystem::path(options.atlasPath).filename().string();

    FontMakerResult result;
    std::string error;
    if (!makeBitmapFont(options, result, error)) {
        std::fprintf(stderr, "qxfont: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d glyphs from %s, atlas %s (%d x %d)\n", options.descriptionPath.c_str(), result.glyphCount,
                result.fontFile.c_str(), options.atlasPath.c_str(), result.atlasWidth, result.atlasHeight);
    return 0;
}
