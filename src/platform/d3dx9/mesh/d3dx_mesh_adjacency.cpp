// Point representatives and face adjacency.
#include "platform/d3dx9/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
    const size_t slots = indices.size() - indices.size() % 3;
    std::vector<DWORD> adjacency(indices.size(), 0xFFFFFFFFu);
    DWORD vertexCount = DWORD(pointReps.size());
    for (size_t i = 0; i < slots; ++i) vertexCount = std::max(vertexCount, indices[i] + 1);
    auto rep = [&](DWORD v) { return v < pointReps.size() ? pointReps[v] : v; };
    // Each edge's start and end points.
    std::vector<DWORD> fromRep(slots), toRep(slots);
    for (size_t i = 0; i < slots; ++i) {
        fromRep[i] = rep(indices[i]);
        toRep[i] = rep(indices[i % 3 == 2 ? i - 2 : i + 1]);
    }
    auto from = [&](size_t slot) { return fromRep[slot]; };
    auto to = [&](size_t slot) { return toRep[slot]; };
    // Edges grouped by their start point, in face order within each group.
    std::vector<DWORD> start(size_t(vertexCount) + 1, 0);
    for (size_t i = 0; i < slots; ++i) ++start[from(i) + 1];
    for (size_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
    std::vector<DWORD> edgesFrom(slots);
    std::vector<DWORD> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < slots; ++i) edgesFrom[fill[from(i)]++] = DWORD(i);
    // Each edge pairs with the first unpaired edge running the other way.
    for (size_t i = 0; i < slots; ++i) {
        if (adjacency[i] != 0xFFFFFFFFu) continue;
        const DWORD a = from(i), b = to(i);
        if (a == b) continue;
        const DWORD face = DWORD(i / 3);
        for (DWORD k = start[b]; k < start[b + 1]; ++k) {
            const DWORD j = edgesFrom[k];
            if (to(j) != a || j / 3 == face || adjacency[j] != 0xFFFFFFFFu) continue;
            adjacency[i] = j / 3;
            adjacency[j] = face;
            break;
        }
    }
    return adjacency;
}

}  // namespace qxd3dx
