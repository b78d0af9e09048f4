// Point representatives and face adjacency.
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace qxd3dx {

std::vector<DWORD> pointRepsFromPositions(const std::vector<D3DXVECTOR3>& positions, float epsilon)
{
    const DWORD n = DWORD(positions.size());
    std::vector<DWORD> reps(n);
    std::iota(reps.begin(), reps.end(), 0u);
    // Sweep along x: only vertices within epsilon in x can match.
    std::vector<DWORD> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](DWORD a, DWORD b) {
        return positions[a].x < positions[b].x || (positions[a].x == positions[b].x && a < b);
    });
    for (size_t i = 0; i < order.size(); ++i) {
        const DWORD a = order[i];
        for (size_t j = i + 1; j < order.size() && positions[order[j]].x - positions[a].x <= epsilon; ++j) {
            const DWORD b = order[j];
            if (std::fabs(positions[a].y - positions[b].y) <= epsilon &&
                std::fabs(positions[a].z - positions[b].z) <= epsilon) {
                const DWORD low = std::min(reps[a], reps[b]);
                reps[std::max(a, b)] = std::min(reps[std::max(a, b)], low);
                reps[std::min(a, b)] = std::min(reps[std::min(a, b)], low);
            }
        }
    }
    // Point every vertex at the lowest index of its group.
    for (DWORD v = 0; v < n; ++v) {
        DWORD r = reps[v];
        while (reps[r] != r) r = reps[r];
        reps[v] = r;
    }
    return reps;
}

std::vector<DWORD> adjacencyFromPointReps(const std::vector<DWORD>& indices, const std::vector<DWORD>& pointReps)
{
    const size_t faces = indices.size() / 3;
    std::vector<DWORD> adjacency(indices.size(), 0xFFFFFFFFu);
    auto rep = [&](DWORD v) { return v < pointReps.size() ? pointReps[v] : v; };
    // Directed edges (from, to) of every face, to find each edge's reverse.
    std::unordered_map<uint64_t, DWORD> edges;
    edges.reserve(indices.size());
    for (size_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            const uint64_t key = (uint64_t(rep(indices[f * 3 + e])) << 32) | rep(indices[f * 3 + (e + 1) % 3]);
            edges.emplace(key, DWORD(f * 3 + e));  // the first face to use an edge keeps it
        }
    }
    for (size_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            if (adjacency[f * 3 + e] != 0xFFFFFFFFu) continue;
            const DWORD a = rep(indices[f * 3 + e]), b = rep(indices[f * 3 + (e + 1) % 3]);
            if (a == b) continue;
            auto it = edges.find((uint64_t(b) << 32) | a);
            if (it == edges.end()) continue;
            const DWORD other = it->second / 3;
            if (other == f || adjacency[it->second] != 0xFFFFFFFFu) continue;
            adjacency[f * 3 + e] = other;
            adjacency[it->second] = DWORD(f);
        }
    }
    return adjacency;
}

}  // namespace qxd3dx
