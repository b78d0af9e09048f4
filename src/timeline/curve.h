#pragma once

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
float evaluateCurve(const Curve& curve, float u);
