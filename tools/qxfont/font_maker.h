#pragma once
// Makes a bitmap font: the glyphs of a font file rendered into a PNG atlas
// (white, with the anti-aliased coverage in alpha) and the text description
// that places each glyph in it.

#include <string>

struct FontMakerOptions {
    std::string font;             // a font file, or a fontconfig face name
    std::string descriptionPath;  // the description to write
    std::string atlasPath;        // the PNG to write
    std::string pageName;         // the atlas's name written into the description
    int size = 32;                // pixels
    int firstCode = 0;            // Latin-1 codes, 0 to 255
    int lastCode = 255;
    int padding[4] = {0, 0, 0, 0};  // up, right, down, left, in pixels
    int spacing[2] = {1, 1};        // between cells and along the atlas's edges
    int maxAtlasSize = 4096;
};

struct FontMakerResult {
    std::string fontFile;  // the file the glyphs came from
    int glyphCount = 0;
    int atlasWidth = 0;
    int atlasHeight = 0;
};

// False with a message when an option is out of range, the font cannot be
// found or read, the glyphs do not fit, or a file cannot be written.
bool makeBitmapFont(const FontMakerOptions& options, FontMakerResult& result, std::string& error);
