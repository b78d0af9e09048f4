#pragma once
// The log of device calls kept by the recording device: one record per call
// with its name and its arguments as text, in call order.

#include <string>
#include <vector>

#include "platform/d3d9/d3d9types.h"

namespace qxd3d9 {

struct CallRecord {
  std::string name;
  std::vector<std::string> args;

  // "Name(arg0, arg1, ...)"
  std::string text() const;
};

class CallLog {
 public:
  void add(const char* name, std::vector<std::string> args);
  const std::vector<CallRecord>& calls() const { return calls_; }
  // Every record as text, in order.
  std::vector<std::string> lines() const;
  // Records whose name is `name`, as text, in order.
  std::vector<std::string> linesOf(const char* name) const;
  void clear() { calls_.clear(); }

 private:
  std::vector<CallRecord> calls_;
};

// Argument formatting used by the devices.
std::string argUnsigned(DWORD value);
std::string argInt(INT value);
std::string argHex(DWORD value);
std::string argFloat(float value);
std::string argFloats(const float* values, UINT count);
std::string argRect(const RECT* rect);
std::string argMatrix(const D3DMATRIX* matrix);

}  // namespace qxd3d9
