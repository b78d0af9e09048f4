// Curve evaluation: the smoothstep blend between keys and the values outside
// the keyed range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scriptlib/curve.h"

namespace {

Curve keys(std::initializer_list<CurveKey> list)
{
    Curve c;
    c.keys = list;
    return c;
}

TEST(Curve, KeyTable)
{
    const Curve tent = keys({{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    struct Case {
        float u;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f},   // the first key's time gives its value
        {0.25f, 0.5f},  // halfway between keys: smoothstep(0.5) = 0.5
        {0.125f, 0.15625f}, // s = 0.25 smoothed to 0.15625
        {0.5f, 1.0f},
        {0.75f, 0.5f},
        {1.0f, 0.0f},   // no key lies beyond u
        {1.5f, 0.0f},   // outside the window
        {-0.1f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(evaluateCurve(tent, c.u), c.expected) << "u = " << c.u;
}

TEST(Curve, NoKeysAndNonFiniteFractions)
{
    EXPECT_EQ(evaluateCurve(Curve{}, 0.5f), 0.0f);
    const Curve ramp = keys({{0.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 0.0f}});
    // A window with end == start makes the fraction infinite or not a number.
    EXPECT_EQ(evaluateCurve(ramp, std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(evaluateCurve(ramp, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(Curve, FirstKeyAfterZeroExtrapolatesBackwards)
{
    // Before the first key the first segment is used as it stands.
    const Curve late = keys({{0.5f, 1.0f, 0.0f}, {1.0f, 3.0f, 0.0f}});
    const float s = -0.5f;
    const float smoothed = s * s * (3.0f - 2.0f * s);
    EXPECT_FLOAT_EQ(evaluateCurve(late, 0.25f), 1.0f * (1.0f - smoothed) + 3.0f * smoothed);
}

} // namespace
