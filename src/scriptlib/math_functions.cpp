/*
 * Implements the scalar script math. Most functions widen their float arguments to double, call
 * the C math library and narrow the result back to float. fract, clamp, smoothstep and the
 * float-to-int conversion add range handling, and randf and rand draw from std::rand.
 */
#include "scriptlib/math_functions.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double pi = 3.14159265;

double wide(float x)
{
    return static_cast<double>(x);
}

float narrow(double x)
{
    return static_cast<float>(x);
}

} // namespace

float scriptSin(const float& x) { return narrow(std::sin(wide(x))); }
float scriptCos(const float& x) { return narrow(std::cos(wide(x))); }
float scriptTan(const float& x) { return narrow(std::tan(wide(x))); }
float scriptAsin(const float& x) { return narrow(std::asin(wide(x))); }
float scriptAcos(const float& x) { return narrow(std::acos(wide(x))); }
float scriptAtan(const float& x) { return narrow(std::atan(wide(x))); }

float scriptDegrees(const float& x) { return narrow(wide(x) * 180.0 / pi); }
float scriptRadians(const float& x) { return narrow(wide(x) * pi / 180.0); }
float scriptPow(const float& x, const float& y) { return narrow(std::pow(wide(x), wide(y))); }

float scriptSqrt(const float& x) { return narrow(std::sqrt(wide(x))); }
float scriptAbs(const float& x) { return narrow(std::fabs(wide(x))); }
float scriptFloor(const float& x) { return narrow(std::floor(wide(x))); }
float scriptCeil(const float& x) { return narrow(std::ceil(wide(x))); }

float scriptMod(const float& x, const float& y) { return narrow(std::fmod(wide(x), wide(y))); }

float scriptFract(const float& x)
{
    const double d = static_cast<double>(x);
    // For x = -2.25, floor is -3, which gives 0.75.
    const float f = static_cast<float>(d - std::floor(d));
    // A tiny negative x leaves 1 - tiny, which rounds to 1 as a float.
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

// If either argument is NaN the comparison is false, so y is returned; max behaves the same way.
float scriptMin(const float& x, const float& y) { return x < y ? x : y; }
float scriptMax(const float& x, const float& y) { return x > y ? x : y; }

float scriptClamp(const float& x, const float& low, const float& high)
{
    // low is tested first, so with low = 5, high = 1 and x = 3 the result is 5. A NaN x passes
    // both tests and comes back unchanged.
    if (low > x)
        return low;
    if (high < x)
        return high;
    return x;
}

float scriptMix(const float& a, const float& b, const float& t)
{
    const double td = static_cast<double>(t);
    return static_cast<float>((1.0 - td) * static_cast<double>(a) + td * static_cast<double>(b));
}

float scriptStep(const float& a, const float& b) { return a < b ? 1.0f : 0.0f; }

float scriptSmoothstep(const float& e0, const float& e1, const float& x)
{
    // t places x between the edges: e0 = 0, e1 = 2 and x = 1 give t = 0.5 and a result of 0.5.
    // Equal edges give an infinity, which is clamped, or NaN when x equals them too.
    const float t = (x - e0) / (e1 - e0);
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    const double td = static_cast<double>(t);
    return static_cast<float>((3.0 - 2.0 * td) * td * td);
}

int scriptFloatToInt(const float& x)
{
    if (std::isnan(x))
        return 0;
    // 2147483648 is 2^31, exactly representable as a float. INT_MAX is not, and every float below
    // 2^31 converts without overflow.
    if (x >= 2147483648.0f)
        return INT_MAX;
    if (x <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(x);
}

float scriptIntToFloat(const int& x) { return static_cast<float>(x); }

float scriptRandf()
{
    // Dividing by 9999 rather than 10000 makes a draw of 9999 map to exactly 1.
    return static_cast<float>((std::rand() % 10000) / 9999.0);
}

int scriptRand(int n)
{
    if (n <= 0)
        return 0;
    return std::rand() % n;
}
