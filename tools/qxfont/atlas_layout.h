#pragma once
// Places glyph cells in the smallest power-of-two atlas they fit in.

#include <vector>

struct CellSize {
    int width = 0;
    int height = 0;
};

struct CellPosition {
    int x = 0;
    int y = 0;
};

struct AtlasLayout {
    int width = 0;
    int height = 0;
    std::vector<CellPosition> positions;  // one per cell, in the cells' order; (0, 0) for empty cells
};

// Shelf packing, tallest cells first, with `spacingX` / `spacingY` blank
// texels between cells and along the atlas's edges (so filtering at a cell's
// edge never reaches into another). Tries atlases of 16 x 16, 32 x 16, 32 x
// 32, ... up to maxSize x maxSize and keeps the first that holds every cell.
// False when even the largest does not.
bool layoutAtlas(const std::vector<CellSize>& cells, int spacingX, int spacingY, int maxSize, AtlasLayout& layout);
