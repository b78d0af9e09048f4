#pragma once
// The few 4x4 matrix operations the devices need, in Direct3D's row-vector
// convention (v' = v * M).

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

D3DMATRIX matrixIdentity();
D3DMATRIX matrixMultiply(const D3DMATRIX& a, const D3DMATRIX& b);
D3DMATRIX matrixTranspose(const D3DMATRIX& m);
// The inverse, or the identity for a singular matrix.
D3DMATRIX matrixInverse(const D3DMATRIX& m);
// [x y z 1] * M, without the division by w.
D3DVECTOR transformPoint(const D3DVECTOR& v, const D3DMATRIX& m);
// [x y z 0] * M.
D3DVECTOR transformDirection(const D3DVECTOR& v, const D3DMATRIX& m);
D3DVECTOR normalized(const D3DVECTOR& v);

}  // namespace qxd3d9
