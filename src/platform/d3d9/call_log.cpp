/*
 * Stores each device call as a name and its arguments already turned into strings. Records are
 * rendered back as "Name(a, b)" lines, either all of them or only those with one name. The arg
 * helpers make those strings: decimal, hex, %g floats, and braced lists for float arrays,
 * rectangles and matrices, with "null" for null pointers.
 */
#include "platform/d3d9/call_log.h"

#include <cstdio>

namespace qxd3d9 {

std::string CallRecord::text() const {
  std::string s = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    // A separator goes before every argument except the first, so Clear with args {"1", "0x0"}
    // renders as Clear(1, 0x0).
    if (i) s += ", ";
    s += args[i];
  }
  return s + ")";
}

void CallLog::add(const char* name, std::vector<std::string> args) {
  calls_.push_back(CallRecord{name, std::move(args)});
}

std::vector<std::string> CallLog::lines() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const CallRecord& r : calls_) out.push_back(r.text());
  return out;
}

std::vector<std::string> CallLog::linesOf(const char* name) const {
  std::vector<std::string> out;
  for (const CallRecord& r : calls_)
    if (r.name == name) out.push_back(r.text());
  return out;
}

std::string argUnsigned(DWORD value) { return std::to_string(value); }

std::string argInt(INT value) { return std::to_string(value); }

std::string argHex(DWORD value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", value);
  return buf;
}

std::string argFloat(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

std::string argFloats(const float* values, UINT count) {
  if (!values) return "null";
  std::string s = "{";
  for (UINT i = 0; i < count; ++i) {
    if (i) s += " ";
    s += argFloat(values[i]);
  }
  return s + "}";
}

std::string argRect(const RECT* rect) {
  if (!rect) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "{%d %d %d %d}", rect->left, rect->top, rect->right, rect->bottom);
  return buf;
}

// Reads the matrix as one array of 16 floats starting at _11, row by row.
std::string argMatrix(const D3DMATRIX* matrix) { return matrix ? argFloats(&matrix->_11, 16) : "null"; }

}  // namespace qxd3d9
