#include "platform/d3d9/shader_blob.h"

#include <cstring>

namespace qxd3d9 {

std::vector<DWORD> makeShaderBlob(DWORD kind, const std::string& glsl) {
  std::vector<DWORD> blob(3 + (glsl.size() + 3) / 4, 0);
  blob[0] = kShaderBlobMagic;
  blob[1] = kind;
  blob[2] = static_cast<DWORD>(glsl.size());
  std::memcpy(blob.data() + 3, glsl.data(), glsl.size());
  return blob;
}

bool readShaderBlob(const DWORD* function, DWORD kind, std::string* glsl, UINT* blobBytes) {
  if (!function || function[0] != kShaderBlobMagic || function[1] != kind || function[2] > kShaderBlobMaxSource)
    return false;
  const char* text = reinterpret_cast<const char*>(function + 3);
  glsl->assign(text, function[2]);
  *blobBytes = 12 + ((function[2] + 3) & ~3u);
  return true;
}

int vertexAttributeLocation(BYTE usage, BYTE usageIndex) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT: return usageIndex == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL: return usageIndex == 0 ? 3 : -1;
    case D3DDECLUSAGE_PSIZE: return usageIndex == 0 ? 4 : -1;
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? 5 + usageIndex : -1;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 8 ? 7 + usageIndex : -1;
    case D3DDECLUSAGE_TANGENT: return usageIndex == 0 ? 15 : -1;
    default: return -1;
  }
}

}  // namespace qxd3d9
