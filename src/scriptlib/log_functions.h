#pragma once

#include <string>

#include "platform/d3dx9/math/d3dx9math.h"

// Log texts of the script log functions, each handed to the log sink as one
// message without a line end. The texts are never cut short.

// "text value" with "%s %f".
std::string formatLogFloat(const std::string& text, float value);
// "text x y z" with "%s %f %f %f".
std::string formatLogVector(const std::string& text, const D3DXVECTOR3& v);
// The text, then the 16 elements in four lines, row by row, "%f" each.
std::string formatLogMatrix(const std::string& text, const D3DXMATRIX& m);

void logPrint(const std::string& text);
void logPrint1f(const std::string& text, const float& value);
void logPrint1v(const std::string& text, const D3DXVECTOR3& v);
void logPrint1m(const std::string& text, const D3DXMATRIX& m);
