#pragma once

#include <cstddef>
#include <vector>

// One key of a curve scene: a time as a fraction (0 to 1) of the scene's
// window and the value there. The third number of a key in the description is
// kept but not used.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float unused = 0.0f;
};

// A one-dimensional key-framed value; keys are expected in ascending time.
struct Curve {
    std::vector<CurveKey> keys;
};

// The curve's value at the fraction u of its window: 0 outside [0, 1] and
// beyond the last key, otherwise a smoothstep blend of the two keys around u.
// Inline so the script functions that read curves need no link to the
// timeline library.
inline float evaluateCurve(const Curve& curve, float u)
{
    const std::vector<CurveKey>& keys = curve.keys;
    if (u < 0.0f || u > 1.0f || keys.empty())
        return 0.0f;
    if (u == keys[0].time)
        return keys[0].value;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        if (u < keys[k].time) {
            float s = (u - keys[k - 1].time) / (keys[k].time - keys[k - 1].time);
            s = s * s * (3.0f - 2.0f * s);
            return keys[k - 1].value * (1.0f - s) + keys[k].value * s;
        }
    }
    return 0.0f;
}
