#include "gfx/fonts/font_layout.h"

#include <cmath>

namespace {

constexpr float MISSING_GLYPH_ADVANCE = 0.3f;
constexpr float ADVANCE_PER_WIDTH = 1.2f;
constexpr float LINE_ADVANCE = 2.0f;
constexpr float MISSING_GLYPH_ARC = 0.84f;
constexpr float CIRCLE_EXTENT = 6.2f;
constexpr unsigned char NEW_LINE = '^';

const FontGlyph* glyphOf(const TextureFont& font, unsigned char code)
{
    const FontGlyph& glyph = font.glyphs[code];
    return glyph.present ? &glyph : nullptr;
}

}  // namespace

std::vector<PlacedGlyph> characterLayout(const TextureFont& font, std::string_view text)
{
    const unsigned char code = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    const FontGlyph* glyph = glyphOf(font, code);
    if (!glyph)
        return {};
    GlyphPlacement placement;
    placement.centred = true;
    return {{code, placement, glyphQuad(font, *glyph, placement)}};
}

std::vector<PlacedGlyph> stringLayout(const TextureFont& font, std::string_view text)
{
    std::vector<PlacedGlyph> placed;
    GlyphPlacement placement;
    for (char byte : text) {
        const unsigned char code = static_cast<unsigned char>(byte);
        const FontGlyph* glyph = glyphOf(font, code);
        if (!glyph) {
            placement.penX += MISSING_GLYPH_ADVANCE;
        } else if (code == NEW_LINE) {
            placement.penX = 0.0f;
            placement.penY += LINE_ADVANCE;
        } else {
            placed.push_back({code, placement, glyphQuad(font, *glyph, placement)});
            placement.penX += ADVANCE_PER_WIDTH * placed.back().quad.width;
        }
    }
    return placed;
}

std::vector<PlacedGlyph> circleLayout(const TextureFont& font, float reach, float startAngle, std::string_view text)
{
    std::vector<PlacedGlyph> placed;
    float angle = startAngle;
    for (char byte : text) {
        if (angle >= startAngle + CIRCLE_EXTENT)
            break;
        const unsigned char code = static_cast<unsigned char>(byte);
        const FontGlyph* glyph = glyphOf(font, code);
        if (!glyph) {
            angle += std::atan2(MISSING_GLYPH_ARC, reach);
        } else if (code != NEW_LINE) {
            GlyphPlacement placement;
            placement.angle = angle;
            placement.penX = std::sin(angle) * reach;
            placement.penY = -std::cos(angle) * reach;
            placed.push_back({code, placement, glyphQuad(font, *glyph, placement)});
            angle += std::atan2(ADVANCE_PER_WIDTH * placed.back().quad.width, reach);
        }
    }
    return placed;
}
