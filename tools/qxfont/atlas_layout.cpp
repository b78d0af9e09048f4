/*
 * Chooses an atlas size and a position for each glyph cell. layoutAtlas orders the cells tallest
 * first, then lets packInto shelf-pack them into larger and larger candidate sizes until one size
 * holds them all. packInto refills layout.positions on each try.
 */
#include "atlas_layout.h"

#include <algorithm>
#include <numeric>

namespace {

bool packInto(const std::vector<CellSize>& cells, const std::vector<size_t>& order, int spacingX, int spacingY,
              int width, int height, std::vector<CellPosition>& positions)
{
    positions.assign(cells.size(), CellPosition{});
    // Placement starts one spacing in from the left and top edges, and long long keeps sums such
    // as x + width + spacing from overflowing int.
    long long x = spacingX, y = spacingY, shelfHeight = 0;
    for (size_t index : order) {
        const CellSize& cell = cells[index];
        if (cell.width == 0 || cell.height == 0)
            continue;
        // When a row is full, the next shelf starts below the tallest cell placed so far. With
        // spacing 1 and width 16, cells 6 wide sit at x = 1 and x = 8, and a third wraps because
        // 15 + 6 + 1 > 16.
        if (x + cell.width + spacingX > width) {
            x = spacingX;
            y += shelfHeight + spacingY;
            shelfHeight = 0;
        }
        if (x + cell.width + spacingX > width || y + cell.height + spacingY > height)
            return false;
        positions[index] = {int(x), int(y)};
        x += cell.width + spacingX;
        shelfHeight = std::max<long long>(shelfHeight, cell.height);
    }
    return true;
}

}  // namespace

bool layoutAtlas(const std::vector<CellSize>& cells, int spacingX, int spacingY, int maxSize, AtlasLayout& layout)
{
    std::vector<size_t> order(cells.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cells[a].height > cells[b].height; });
    // Tries 16 x 16, 32 x 16, 32 x 32, 64 x 32 and so on, skipping any width over maxSize.
    for (int height = 16; height <= maxSize; height *= 2) {
        for (int width : {height, height * 2}) {
            if (width > maxSize)
                continue;
            if (packInto(cells, order, spacingX, spacingY, width, height, layout.positions)) {
                layout.width = width;
                layout.height = height;
                return true;
            }
        }
    }
    return false;
}
