/*
 * Evaluates a curve at a fraction of its window by blending, with smoothstep, the two keys that
 * bracket that fraction.
 */
#include "timeline/curve.h"

#include <cstddef>

float evaluateCurve(const Curve& curve, float u)
{
    const std::vector<CurveKey>& keys = curve.keys;
    if (u < 0.0f || u > 1.0f || keys.empty())
        return 0.0f;
    if (u == keys[0].time)
        return keys[0].value;
    for (std::size_t k = 1; k < keys.size(); ++k) {
        // Example: keys (0, 0) and (1, 10) at u = 0.5 give s = 0.5 and the value 5. A u equal to
        // the last key's time is not below any key time, so the function returns 0.
        if (u < keys[k].time) {
            float s = (u - keys[k - 1].time) / (keys[k].time - keys[k - 1].time);
            s = s * s * (3.0f - 2.0f * s);
            return keys[k - 1].value * (1.0f - s) + keys[k].value * s;
        }
    }
    return 0.0f;
}
