#include "platform/d3d9/shader_blob.h"

#include <cstring>

namespace qxd3d9 {

namespace {

DWORD padded(size_t bytes) { return DWORD((bytes + 3) & ~size_t(3)); }

// Appends a length-prefixed, zero-padded string.
void putString(std::vector<DWORD>& out, const std::string& text) {
  out.push_back(DWORD(text.size()));
  size_t at = out.size();
  out.resize(at + padded(text.size()) / 4, 0);
  std::memcpy(out.data() + at, text.data(), text.size());
}

// Bounds-checked reading of the blob's DWORDs and strings.
class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  bool word(DWORD* out) {
    if (size_ - at_ < 4) return false;
    std::memcpy(out, data_ + at_, 4);
    at_ += 4;
    return true;
  }
  bool string(DWORD length, std::string* out) {
    size_t span = padded(length);
    if (span > size_ - at_) return false;
    out->assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += span;
    return true;
  }
  size_t offset() const { return at_; }
  // Reads stop at `size` bytes from the start.
  void limit(size_t size) { size_ = size; }

 private:
  const BYTE* data_;
  size_t size_;
  size_t at_ = 0;
};

bool fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

UINT shaderRegisterLimit(DWORD kind, ShaderRegisterSet set) {
  switch (set) {
    case ShaderRegisterSet::Float4: return kind == kShaderBlobVertex ? 256 : 224;
    case ShaderRegisterSet::Int4:
    case ShaderRegisterSet::Bool:
    case ShaderRegisterSet::Sampler: return 16;
  }
  return 0;
}

std::vector<DWORD> makeShaderBlob(DWORD kind, const std::string& glsl, const std::vector<ShaderConstant>& constants,
                                  DWORD flags) {
  std::vector<DWORD> blob = {kShaderBlobMagic, kind, 0, flags};
  putString(blob, glsl);
  blob.push_back(DWORD(constants.size()));
  for (const ShaderConstant& c : constants) {
    blob.push_back(DWORD(c.registerSet));
    blob.push_back(c.firstRegister);
    blob.push_back(c.registerCount);
    putString(blob, c.name);
  }
  blob[2] = DWORD(blob.size() * 4);
  return blob;
}

UINT shaderBlobSize(const DWORD* function) {
  if (!function) return 0;
  if (function[0] == kShaderBlobMagicV1) {
    DWORD length = function[2];
    return length <= kShaderBlobMaxSource ? 12 + padded(length) : 0;
  }
  if (function[0] == kShaderBlobMagic) return function[2] <= kShaderBlobMaxBytes ? function[2] : 0;
  return 0;
}

bool parseShaderBlob(const void* data, size_t available, ShaderBlob* blob, std::string* error) {
  if (!data) return fail(error, "no shader function");
  Reader r(static_cast<const BYTE*>(data), available);
  DWORD magic = 0, kind = 0;
  if (!r.word(&magic) || !r.word(&kind)) return fail(error, "shader function shorter than its header");
  if (magic != kShaderBlobMagic && magic != kShaderBlobMagicV1) return fail(error, "not a shader function");
  if (kind != kShaderBlobVertex && kind != kShaderBlobPixel) return fail(error, "unknown shader kind");
  ShaderBlob out;
  out.kind = kind;
  DWORD total = 0, sourceBytes = 0;
  if (magic == kShaderBlobMagic) {
    if (!r.word(&total) || !r.word(&out.flags)) return fail(error, "shader function shorter than its header");
    if (total < 16 || total > kShaderBlobMaxBytes || total % 4 != 0)
      return fail(error, "shader function size out of range");
    if (total > available) return fail(error, "shader function truncated");
    if (out.flags & ~kShaderBlobModel3) return fail(error, "unknown shader flags");
    r.limit(total);
  }
  if (!r.word(&sourceBytes)) return fail(error, "shader function shorter than its header");
  if (sourceBytes > kShaderBlobMaxSource) return fail(error, "shader source too long");
  if (!r.string(sourceBytes, &out.glsl)) return fail(error, "shader source runs past the end");
  if (magic == kShaderBlobMagic) {
    DWORD count = 0;
    if (!r.word(&count)) return fail(error, "constant table missing");
    if (count > kShaderBlobMaxConstants) return fail(error, "too many constants");
    for (DWORD i = 0; i < count; ++i) {
      DWORD set = 0, first = 0, registers = 0, nameBytes = 0;
      ShaderConstant c;
      if (!r.word(&set) || !r.word(&first) || !r.word(&registers) || !r.word(&nameBytes))
        return fail(error, "constant table runs past the end");
      if (set > DWORD(ShaderRegisterSet::Sampler)) return fail(error, "unknown register set");
      c.registerSet = ShaderRegisterSet(set);
      UINT limit = shaderRegisterLimit(kind, c.registerSet);
      if (registers == 0 || first >= limit || registers > limit - first)
        return fail(error, "constant registers outside the register file");
      if (nameBytes == 0 || nameBytes > kShaderBlobMaxName) return fail(error, "constant name length out of range");
      if (!r.string(nameBytes, &c.name)) return fail(error, "constant name runs past the end");
      if (c.name.find('\0') != std::string::npos) return fail(error, "constant name holds a zero byte");
      c.firstRegister = first;
      c.registerCount = registers;
      out.constants.push_back(std::move(c));
    }
    if (r.offset() != total) return fail(error, "shader function size does not match its contents");
  }
  out.bytes = UINT(r.offset());
  *blob = std::move(out);
  return true;
}

bool readShaderConstantTable(const void* function, size_t bytes, std::vector<ShaderConstant>* table) {
  ShaderBlob blob;
  if (!table || !parseShaderBlob(function, bytes, &blob, nullptr)) return false;
  *table = std::move(blob.constants);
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
