// Point representatives and face adjacency, in time close to linear in the
// mesh size whatever its shape (flat meshes, fans around one vertex, many
// faces on one edge).
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    // at its own cell and the 26 around it. With epsilon 0 equal points
    // share a cell of their own.
    std::unordered_map<CellKey, DWORD, CellHash> firstInCell;
    firstInCell.reserve(n);
    const bool exact = !(epsilon > 0);
    for (DWORD v = 0; v < n; ++v) {
        const D3DXVECTOR3& p = positions[v];
        reps[v] = v;
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;
        if (exact) {
            // +0 and -0 are the same point.
            const float x = p.x + 0.0f, y = p.y + 0.0f, z = p.z + 0.0f;
            CellKey key{0, 0, 0};
            std::memcpy(&key.x, &x, 4);
            std::memcpy(&key.y, &y, 4);
            std::memcpy(&key.z, &z, 4);
            auto [it, inserted] = firstInCell.emplace(key, v);
            if (!inserted) reps[v] = reps[it->second];
            continue;
        }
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
    return reps;
}

std::vector<DWORD> adjacencyFromPointReps(const std::vector<DWORD>& indices, const std::vector<DWORD>& pointReps)
{
    constexpr DWORD kNone = 0xFFFFFFFFu;
    const size_t slots = indices.size() - indices.size() % 3;
    std::vector<DWORD> adjacency(indices.size(), kNone);
    auto rep = [&](DWORD v) { return v < pointReps.size() ? pointReps[v] : v; };
    // Directed edges (from, to) sorted, so each edge finds its reverse by
    // binary search; within one edge the earlier face comes first.
    struct Edge {
        uint64_t key;
        DWORD slot;  // face * 3 + corner
    };
    std::vector<Edge> edges(slots);
    for (size_t i = 0; i < slots; ++i) {
        const DWORD a = rep(indices[i]), b = rep(indices[i % 3 == 2 ? i - 2 : i + 1]);
        edges[i] = Edge{(uint64_t(a) << 32) | b, DWORD(i)};
    }
    std::vector<Edge> sorted = edges;
    std::sort(sorted.begin(), sorted.end(),
              [](const Edge& x, const Edge& y) { return x.key < y.key || (x.key == y.key && x.slot < y.slot); });
    // Per group of equal edges: where its unpaired entries start.
    std::vector<DWORD> cursor(slots);
    for (size_t k = 0; k < slots; ++k) cursor[k] = DWORD(k);
    for (size_t i = 0; i < slots; ++i) {
        if (adjacency[i] != kNone) continue;
        const DWORD a = DWORD(edges[i].key >> 32), b = DWORD(edges[i].key);
        if (a == b) continue;
        const uint64_t reverse = (uint64_t(b) << 32) | a;
        auto first = std::lower_bound(sorted.begin(), sorted.end(), reverse,
                                      [](const Edge& x, uint64_t key) { return x.key < key; });
        if (first == sorted.end() || first->key != reverse) continue;
        const size_t group = size_t(first - sorted.begin());
        size_t k = cursor[group];
        while (k < slots && sorted[k].key == reverse && adjacency[sorted[k].slot] != kNone) ++k;
        cursor[group] = DWORD(k);
        const DWORD face = DWORD(i / 3);
        // The face's own edges (degenerate faces) are passed over.
        while (k < slots && sorted[k].key == reverse &&
               (sorted[k].slot / 3 == face || adjacency[sorted[k].slot] != kNone)) {
            ++k;
        }
        if (k >= slots || sorted[k].key != reverse) continue;
        adjacency[i] = sorted[k].slot / 3;
        adjacency[sorted[k].slot] = face;
    }
    return adjacency;
}

}  // namespace qxd3dx
