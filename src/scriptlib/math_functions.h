#pragma once

// Scalar math for scripts in the style of shader languages. Arguments come by
// reference, the work is done in double precision and every result is
// returned as a 32-bit float.

float scriptSin(const float& x);
float scriptCos(const float& x);
float scriptTan(const float& x);
float scriptAsin(const float& x);
float scriptAcos(const float& x);
float scriptAtan(const float& x);
float scriptDegrees(const float& x);
float scriptRadians(const float& x);
float scriptPow(const float& x, const float& y);
float scriptSqrt(const float& x);
float scriptAbs(const float& x);
float scriptFloor(const float& x);
float scriptCeil(const float& x);
float scriptMod(const float& x, const float& y); // fmod: the sign of x
float scriptFract(const float& x);               // x - floor(x), in [0, 1)
float scriptMin(const float& x, const float& y); // the second when equal
float scriptMax(const float& x, const float& y); // the second when equal
float scriptClamp(const float& x, const float& low, const float& high);
float scriptMix(const float& a, const float& b, const float& t);
float scriptStep(const float& a, const float& b); // 1 when a < b
float scriptSmoothstep(const float& e0, const float& e1, const float& x);

// Toward zero; values beyond the int range saturate and not-a-number gives 0.
int scriptFloatToInt(const float& x);
float scriptIntToFloat(const int& x);

// One of 10000 evenly spaced values from 0 to 1, both included.
float scriptRandf();
// rand() modulo n; 0 when n is not positive.
int scriptRand(int n);
