#pragma once
// The text font description the player reads: an "info" line, a "common"
// line, the atlas's "page" line, "chars count" and one "char" line per glyph.

#include <string>
#include <vector>

struct DescriptionGlyph {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
};

struct FontDescriptionText {
    std::string face;  // written as it is: use descriptionFaceName
    int size = 0;
    bool bold = false;
    bool italic = false;
    int padding[4] = {0, 0, 0, 0};  // up, right, down, left
    int spacing[2] = {0, 0};        // horizontal, vertical
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::string pageName;
    std::vector<DescriptionGlyph> glyphs;
};

// The player reads the face name as one word up to white space: every white
// space character becomes '_' (and an empty name "unnamed").
std::string descriptionFaceName(const std::string& family);

std::string formatFontDescription(const FontDescriptionText& description);
