#pragma once
// The angle of a triangle at one corner: the weight a face gives the
// vertex there when per-vertex vectors are averaged.

#include "platform/d3dx9/math/d3dx9math.h"

#include <algorithm>
#include <cmath>

namespace qxd3dx {

inline float cornerAngle(const D3DXVECTOR3& at, const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 u = a - at, v = b - at;
    const float lu = D3DXVec3Length(&u), lv = D3DXVec3Length(&v);
    if (lu == 0 || lv == 0) return 0;
    return std::acos(std::clamp(D3DXVec3Dot(&u, &v) / (lu * lv), -1.0f, 1.0f));
}

}  // namespace qxd3dx
