/*
 * Opens a face with FreeType at a pixel size and renders each code in a range to an 8-bit coverage
 * bitmap. It also records the face's family, style and vertical metrics. rasteriseFont owns the
 * library and the face through unique_ptr closers and calls renderGlyph for each code. renderGlyph
 * copies the slot's bitmap through copyCoverage, converting other pixel modes first, and codes
 * that yield no glyph are left out of font.glyphs.
 */
#include "glyph_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cstdlib>
#include <memory>

namespace {

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using Face = std::unique_ptr<FT_FaceRec_, FaceCloser>;

int pixels(FT_Pos value26_6)
{
    // Rounds 26.6 fixed point to the nearest pixel: 1000 / 64 is 15.6, and (1000 + 32) >> 6 gives
    // 16.
    return int((value26_6 + 32) >> 6);
}

// Copies an 8-bit grey bitmap, scaling its levels to 0..255.
void copyCoverage(const FT_Bitmap& bitmap, GlyphBitmap& glyph)
{
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.coverage.assign(size_t(glyph.width) * size_t(glyph.height), 0);
    // Scales the top level to 255. With 256 grey levels the values pass unchanged, and with
    // num_grays 2 (levels 1) a value of 1 becomes 255.
    const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 1;
    // Rows are pitch bytes apart in memory, which may be more than width, so the stride comes from
    // the pitch's magnitude.
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + size_t(y) * size_t(pitch);
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)] = uint8_t(row[x] * 255 / levels);
    }
}

bool renderGlyph(FT_Library library, FT_Face face, int code, GlyphBitmap& glyph)
{
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    // Index 0 means the face has no glyph for the code, so the code is dropped, just like a glyph
    // that fails to load.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    glyph.code = code;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = pixels(slot->advance.x);
    // Inkless glyphs such as a space are kept for their advance.
    if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) {
        glyph.width = glyph.height = 0;
        return true;
    }
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        copyCoverage(slot->bitmap, glyph);
        return true;
    }
    // Monochrome and other grey depths: convert to one byte per pixel first.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    // FT_Bitmap_Convert produces one byte per pixel, and FT_Bitmap_Done frees the converted buffer
    // whether or not the conversion succeeded.
    const bool ok = FT_Bitmap_Convert(library, &slot->bitmap, &converted, 1) == 0;
    if (ok)
        copyCoverage(converted, glyph);
    FT_Bitmap_Done(library, &converted);
    return ok;
}

}  // namespace

bool rasteriseFont(const FaceFile& file, int pixelSize, int firstCode, int lastCode, RasterisedFont& font,
                   std::string& error)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        error = "FreeType could not be initialised";
        return false;
    }
    Library library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), file.path.c_str(), FT_Long(file.index), &rawFace) != 0) {
        error = "'" + file.path + "' is not a font file FreeType can read";
        return false;
    }
    // Because face is declared after library, it is destroyed first, and FreeType needs faces
    // released before their library.
    Face face(rawFace);
    // A width of 0 tells FreeType to use the height for both dimensions.
    if (FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(pixelSize)) != 0) {
        error = "'" + file.path + "' has no glyphs of " + std::to_string(pixelSize) + " pixels";
        return false;
    }
    font.family = face->family_name ? face->family_name : "";
    font.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    font.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    font.size = pixelSize;
    font.ascender = pixels(face->size->metrics.ascender);
    font.lineHeight = pixels(face->size->metrics.height);
    font.glyphs.clear();
    for (int code = firstCode; code <= lastCode; ++code) {
        GlyphBitmap glyph;
        if (renderGlyph(library.get(), face.get(), code, glyph))
            font.glyphs.push_back(std::move(glyph));
    }
    return true;
}
