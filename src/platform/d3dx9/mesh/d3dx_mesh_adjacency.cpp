// Point representatives and face adjacency, in time close to linear in the
// mesh size whatever its shape (flat meshes, fans around one vertex, many
// faces on one edge).
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qxd3dx {

namespace {

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellHash {
    size_t operator()(const CellKey& k) const
    {
        uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(k.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= uint64_t(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return size_t(h);
    }
};

int64_t cellOf(float v, float cell)
{
    const double c = std::floor(double(v) / double(cell));
    return int64_t(std::clamp(c, -4.0e18, 4.0e18));
}

}  // namespace

std::vector<DWORD> pointRepsFromPositions(const std::vector<D3DXVECTOR3>& positions, float epsilon)
{
    const DWORD n = DWORD(positions.size());
    std::vector<DWORD> reps(n);
    // Cells as wide as epsilon: points in one cell are within epsilon of
    // each other, so a cell keeps only its first vertex, and a vertex looks
    // at its own cell and the 26 around it.
    std::unordered_map<CellKey, DWORD, CellHash> firstInCell;
    if (epsilon > 0) firstInCell.reserve(n);
    const bool exact = !(epsilon > 0);
    for (DWORD v = 0; v < n; ++v) {
        const D3DXVECTOR3& p = positions[v];
        reps[v] = v;
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;
        if (exact) continue;  // grouped below by sorting
        const CellKey own{cellOf(p.x, epsilon), cellOf(p.y, epsilon), cellOf(p.z, epsilon)};
        DWORD best = v;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = firstInCell.find(CellKey{own.x + dx, own.y + dy, own.z + dz});
                    if (it == firstInCell.end()) continue;
                    const D3DXVECTOR3& q = positions[it->second];
                    if (std::fabs(p.x - q.x) <= epsilon && std::fabs(p.y - q.y) <= epsilon &&
                        std::fabs(p.z - q.z) <= epsilon) {
                        best = std::min(best, reps[it->second]);
                    }
                }
            }
        }
        reps[v] = best;
        firstInCell.emplace(own, v);
    }
    if (exact) {
        // Equal positions end up side by side; each takes the lowest index
        // of its run (+0 and -0 compare equal).
        std::vector<DWORD> order;
        order.reserve(n);
        for (DWORD v = 0; v < n; ++v) {
            const D3DXVECTOR3& p = positions[v];
            if (!std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z)) order.push_back(v);
        }
        auto less = [&](DWORD a, DWORD b) {
            const D3DXVECTOR3 &p = positions[a], &q = positions[b];
            if (p.x != q.x) return p.x < q.x;
            if (p.y != q.y) return p.y < q.y;
            if (p.z != q.z) return p.z < q.z;
            return a < b;
        };
        std::sort(order.begin(), order.end(), less);
        for (size_t i = 1; i < order.size(); ++i) {
            const D3DXVECTOR3 &p = positions[order[i - 1]], &q = positions[order[i]];
            if (p.x == q.x && p.y == q.y && p.z == q.z) reps[order[i]] = reps[order[i - 1]];
        }
    }
    return reps;
}

std::vector<DWORD> adjacencyFromPointReps(const std::vector<DWORD>& indices, const std::vector<DWORD>& pointReps)
{
    constexpr DWORD kNone = 0xFFFFFFFFu;
    const size_t slots = indices.size() - indices.size() % 3;
    std::vector<DWORD> adjacency(indices.size(), kNone);
    auto rep = [&](DWORD v) { return v < pointReps.size() ? pointReps[v] : v; };
    // Each edge's start and end points (slot = face * 3 + corner).
    std::vector<DWORD> fromRep(slots), toRep(slots);
    DWORD pointCount = 0;
    for (size_t i = 0; i < slots; ++i) {
        fromRep[i] = rep(indices[i]);
        toRep[i] = rep(indices[i % 3 == 2 ? i - 2 : i + 1]);
        pointCount = std::max(pointCount, std::max(fromRep[i], toRep[i]) + 1);
    }
    // Edges bucketed by start point, each bucket sorted by end point then
    // face, so an edge finds its reverse by a short binary search.
    std::vector<DWORD> start(size_t(pointCount) + 1, 0);
    for (size_t i = 0; i < slots; ++i) ++start[fromRep[i] + 1];
    for (size_t p = 0; p < pointCount; ++p) start[p + 1] += start[p];
    std::vector<DWORD> sorted(slots);
    {
        std::vector<DWORD> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < slots; ++i) sorted[fill[fromRep[i]]++] = DWORD(i);
    }
    for (size_t p = 0; p < pointCount; ++p) {
        if (start[p + 1] - start[p] > 1) {
            std::sort(sorted.begin() + start[p], sorted.begin() + start[p + 1], [&](DWORD x, DWORD y) {
                return toRep[x] < toRep[y] || (toRep[x] == toRep[y] && x < y);
            });
        }
    }
    // Per run of equal edges: where its unpaired entries start.
    std::vector<DWORD> cursor(slots);
    for (size_t k = 0; k < slots; ++k) cursor[k] = DWORD(k);
    for (size_t i = 0; i < slots; ++i) {
        if (adjacency[i] != kNone) continue;
        const DWORD a = fromRep[i], b = toRep[i];
        if (a == b) continue;
        const auto bucketEnd = sorted.begin() + start[b + 1];
        auto first = std::lower_bound(sorted.begin() + start[b], bucketEnd, a,
                                      [&](DWORD slot, DWORD value) { return toRep[slot] < value; });
        if (first == bucketEnd || toRep[*first] != a) continue;
        const size_t run = size_t(first - sorted.begin()), end = start[b + 1];
        size_t k = cursor[run];
        while (k < end && toRep[sorted[k]] == a && adjacency[sorted[k]] != kNone) ++k;
        cursor[run] = DWORD(k);
        const DWORD face = DWORD(i / 3);
        // The face's own edges (degenerate faces) are passed over.
        while (k < end && toRep[sorted[k]] == a && (sorted[k] / 3 == face || adjacency[sorted[k]] != kNone)) ++k;
        if (k >= end || toRep[sorted[k]] != a) continue;
        adjacency[i] = sorted[k] / 3;
        adjacency[sorted[k]] = face;
    }
    return adjacency;
}

}  // namespace qxd3dx
