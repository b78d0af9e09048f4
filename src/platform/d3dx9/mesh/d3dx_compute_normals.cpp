// D3DXComputeNormals: each vertex's normal is the average of the normals of
// the faces around it, each weighted by the face's angle at that vertex.
// With adjacency, vertices that adjacent faces join (point representatives)
// share one normal, smoothing over split vertices.
#include "platform/d3dx9/mesh/d3dx9mesh.h"

#include "platform/d3dx9/mesh/corner_angle.h"
#include "platform/d3dx9/mesh/mesh_vertex_access.h"

#include <vector>

HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD* adjacency)
{
    if (!mesh) return D3DERR_INVALIDCALL;
    const DWORD vertexCount = mesh->GetNumVertices();
    std::vector<DWORD> reps(vertexCount);
    for (DWORD v = 0; v < vertexCount; ++v) reps[v] = v;
    if (adjacency && FAILED(mesh->ConvertAdjacencyToPointReps(adjacency, reps.data()))) return D3DERR_INVALIDCALL;

    qxd3dx::MeshVertexAccess access(mesh);
    const D3DVERTEXELEMENT9* position = access.find(D3DDECLUSAGE_POSITION, 0);
    const D3DVERTEXELEMENT9* normal = access.find(D3DDECLUSAGE_NORMAL, 0);
    if (!access.ok() || !qxd3dx::hasFloats(position, 3) || !qxd3dx::hasFloats(normal, 3)) return D3DERR_INVALIDCALL;

    std::vector<D3DXVECTOR3> sums(vertexCount, D3DXVECTOR3(0, 0, 0));
    const std::vector<DWORD>& indices = access.indices();
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        const DWORD i[3] = {indices[f], indices[f + 1], indices[f + 2]};
        if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
        const D3DXVECTOR3 p[3] = {access.read3(*position, i[0]), access.read3(*position, i[1]),
                                  access.read3(*position, i[2])};
        D3DXVECTOR3 e1 = p[1] - p[0], e2 = p[2] - p[0], n;
        D3DXVec3Cross(&n, &e1, &e2);
        if (D3DXVec3LengthSq(&n) == 0) continue;  // degenerate faces add nothing
        D3DXVec3Normalize(&n, &n);
        for (int k = 0; k < 3; ++k) {
            sums[reps[i[k]]] += n * qxd3dx::cornerAngle(p[k], p[(k + 1) % 3], p[(k + 2) % 3]);
        }
    }
    for (DWORD v = 0; v < vertexCount; ++v) {
        D3DXVECTOR3 n = sums[reps[v]];
        if (D3DXVec3LengthSq(&n) > 0) D3DXVec3Normalize(&n, &n);
        access.write3(*normal, v, n);
    }
    return D3D_OK;
}
