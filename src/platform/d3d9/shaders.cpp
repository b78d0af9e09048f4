#include "platform/d3d9/shaders.h"

#include <atomic>

namespace qxd3d9 {

uint64_t nextShaderSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

}  // namespace qxd3d9
