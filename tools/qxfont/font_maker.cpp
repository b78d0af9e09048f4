/*
 * Drives the whole font build. It checks the options, resolves the font argument to a file and
 * rasterises the code range. It then sizes each glyph's cell with its padding, lays the cells out
 * in an atlas, fills the description from the layout and the metrics, and writes the PNG and then
 * the description. Each step stops the run with a message in error, and because the PNG is written
 * first, a failure writing the description leaves the PNG on disk. cells is indexed like
 * font.glyphs and layout.positions, which lets the description loop and paintAtlas pair them by
 * index.
 */
#include "font_maker.h"

#include <stb_image_write.h>

#include <cstdio>
#include <vector>

#include "atlas_layout.h"
#include "description_writer.h"
#include "face_lookup.h"
#include "glyph_rasteriser.h"

namespace {

constexpr int MAX_PADDING = 64;
constexpr int LARGEST_ATLAS = 8192;  // the player refuses larger pictures

bool hasBlankOrQuote(const std::string& text)
{
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '"')
            return true;
    }
    return false;
}

bool checkOptions(const FontMakerOptions& o, std::string& error)
{
    // The checks run in order, and only the first failing one sets error. The padding and spacing
    // loops add a message only while error is still empty.
    if (o.size < 1 || o.size > 1024)
        error = "the size must be 1 to 1024 pixels, not " + std::to_string(o.size);
    else if (o.firstCode < 0 || o.lastCode > 255 || o.firstCode > o.lastCode)
        error = "the character range must lie within 0 to 255, first <= last";
    else if (o.maxAtlasSize < 16 || o.maxAtlasSize > LARGEST_ATLAS)
        error = "the largest atlas must be 16 to " + std::to_string(LARGEST_ATLAS) + " texels";
    else if (o.atlasPath == o.descriptionPath)
        error = "the description and the atlas would both be '" + o.atlasPath + "'";
    else if (o.pageName.empty() || hasBlankOrQuote(o.pageName))
        error = "the atlas name '" + o.pageName + "' must be non-empty, without blanks or quotes";
    for (int p : o.padding) {
        if (error.empty() && (p < 0 || p > MAX_PADDING))
            error = "padding must be 0 to " + std::to_string(MAX_PADDING) + " pixels";
    }
    for (int s : o.spacing) {
        if (error.empty() && (s < 0 || s > MAX_PADDING))
            error = "spacing must be 0 to " + std::to_string(MAX_PADDING) + " pixels";
    }
    return error.empty();
}

// White everywhere; each glyph's coverage in alpha.
std::vector<unsigned char> paintAtlas(const RasterisedFont& font, const AtlasLayout& layout, const int padding[4])
{
    // All bytes start at 255 (white), then every fourth byte, the alpha, is set to 0, leaving
    // transparent white wherever no glyph is drawn.
    std::vector<unsigned char> rgba(size_t(layout.width) * size_t(layout.height) * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 0;
    for (size_t g = 0; g < font.glyphs.size(); ++g) {
        const GlyphBitmap& glyph = font.glyphs[g];
        // Ink is drawn inside the cell, offset by the left and top padding. Glyphs without ink
        // have width 0 and draw nothing.
        const int left = layout.positions[g].x + padding[3];
        const int top = layout.positions[g].y + padding[0];
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                const size_t texel = (size_t(top + y) * size_t(layout.width) + size_t(left + x)) * 4;
                rgba[texel + 3] = glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)];
            }
        }
    }
    return rgba;
}

bool writeText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The result of fclose counts too, since buffered data may only fail to reach the file when it
    // is flushed on close.
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool makeBitmapFont(const FontMakerOptions& options, FontMakerResult& result, std::string& error)
{
    if (!checkOptions(options, error))
        return false;
    FaceFile face;
    if (!resolveFaceFile(options.font, face, error))
        return false;
    RasterisedFont font;
    if (!rasteriseFont(face, options.size, options.firstCode, options.lastCode, font, error))
        return false;
    if (font.glyphs.empty()) {
        error = "'" + face.path + "' has no glyph for any code from " + std::to_string(options.firstCode) + " to " +
                std::to_string(options.lastCode);
        return false;
    }

    const int* pad = options.padding;
    std::vector<CellSize> cells;
    for (const GlyphBitmap& glyph : font.glyphs) {
        // Inkless glyphs get an empty cell, which the layout skips. Others grow by the padding on
        // each side: a 10 x 12 glyph with padding 1,2,3,4 becomes 16 x 16.
        if (glyph.width == 0 || glyph.height == 0)
            cells.push_back({});
        else
            cells.push_back({glyph.width + pad[1] + pad[3], glyph.height + pad[0] + pad[2]});
    }
    AtlasLayout layout;
    if (!layoutAtlas(cells, options.spacing[0], options.spacing[1], options.maxAtlasSize, layout)) {
        error = "the glyphs do not fit in a " + std::to_string(options.maxAtlasSize) + " x " +
                std::to_string(options.maxAtlasSize) + " atlas";
        return false;
    }

    FontDescriptionText description;
    description.face = descriptionFaceName(font.family);
    description.size = options.size;
    description.bold = font.bold;
    description.italic = font.italic;
    for (int i = 0; i < 4; ++i)
        description.padding[i] = pad[i];
    description.spacing[0] = options.spacing[0];
    description.spacing[1] = options.spacing[1];
    description.lineHeight = font.lineHeight;
    // The ascender, the distance from the line's top down to the baseline, is written as base.
    description.base = font.ascender;
    description.scaleW = layout.width;
    description.scaleH = layout.height;
    description.pageName = options.pageName;
    for (size_t g = 0; g < font.glyphs.size(); ++g) {
        const GlyphBitmap& glyph = font.glyphs[g];
        DescriptionGlyph out;
        out.id = glyph.code;
        out.xadvance = glyph.advance;
        if (cells[g].width == 0) {
            // No ink: only the pen moves. The width carries the advance; a
            // height of the bottom padding leaves nothing to draw.
            out.width = glyph.advance + pad[1];
            out.height = pad[2];
        } else {
            out.x = layout.positions[g].x;
            out.y = layout.positions[g].y;
            out.width = cells[g].width;
            out.height = cells[g].height;
            // The offsets place the padded cell, not the ink. Ascender 24, ink top 18 and top
            // padding 2 give yoffset 4, and ink left 1 with left padding 3 gives xoffset -2.
            out.xoffset = glyph.left - pad[3];
            out.yoffset = font.ascender - glyph.top - pad[0];
        }
        description.glyphs.push_back(out);
    }

    const std::vector<unsigned char> rgba = paintAtlas(font, layout, pad);
    // The row stride is width * 4 bytes, matching the RGBA layout paintAtlas builds.
    if (!stbi_write_png(options.atlasPath.c_str(), layout.width, layout.height, 4, rgba.data(), layout.width * 4)) {
        error = "cannot write the atlas '" + options.atlasPath + "'";
        return false;
    }
    if (!writeText(options.descriptionPath, formatFontDescription(description))) {
        error = "cannot write the description '" + options.descriptionPath + "'";
        return false;
    }
    result.fontFile = face.path;
    result.glyphCount = int(font.glyphs.size());
    result.atlasWidth = layout.width;
    result.atlasHeight = layout.height;
    return true;
}
