// Shader blobs: the constant table survives a round trip, the older form
// still reads, and malformed blobs are refused without reading past them.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/d3d9/shader_blob.h"
#include "recording_fixture.h"

using qxd3d9::ShaderConstant;
using qxd3d9::ShaderRegisterSet;

namespace {

const std::vector<ShaderConstant> kTable = {
    {"WorldViewProjection", ShaderRegisterSet::Float4, 0, 4},
    {"LightCount", ShaderRegisterSet::Int4, 2, 1},
    {"UseFog", ShaderRegisterSet::Bool, 15, 1},
    {"DiffuseMap", ShaderRegisterSet::Sampler, 3, 2},
    {"Bones", ShaderRegisterSet::Float4, 196, 60},  // up to the last vertex register
};

// The older form: magic 'QXGL', kind, source length, padded source.
std::vector<DWORD> oldBlob(DWORD kind, const std::string& glsl) {
  std::vector<DWORD> blob(3 + (glsl.size() + 3) / 4, 0);
  blob[0] = qxd3d9::kShaderBlobMagicV1;
  blob[1] = kind;
  blob[2] = DWORD(glsl.size());
  std::memcpy(blob.data() + 3, glsl.data(), glsl.size());
  return blob;
}

bool parses(const std::vector<DWORD>& blob, size_t bytes, std::string* error = nullptr) {
  qxd3d9::ShaderBlob parsed;
  std::string why;
  bool ok = qxd3d9::parseShaderBlob(blob.data(), bytes, &parsed, &why);
  if (!ok && why.empty()) ADD_FAILURE() << "refused without a reason";
  if (error) *error = why;
  return ok;
}

}  // namespace

TEST(ShaderBlob, ConstantTableSourceAndFlagsSurviveARoundTrip) {
  const std::string glsl = "#version 330 core\nvoid main() {}\n";  // length not a multiple of 4
  std::vector<DWORD> blob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, glsl, kTable, qxd3d9::kShaderBlobModel3);
  qxd3d9::ShaderBlob parsed;
  std::string error;
  ASSERT_TRUE(qxd3d9::parseShaderBlob(blob.data(), blob.size() * 4, &parsed, &error)) << error;
  EXPECT_EQ(parsed.kind, qxd3d9::kShaderBlobVertex);
  EXPECT_EQ(parsed.flags, qxd3d9::kShaderBlobModel3);
  EXPECT_EQ(parsed.glsl, glsl);
  EXPECT_EQ(parsed.constants, kTable);
  EXPECT_EQ(parsed.bytes, blob.size() * 4);
  EXPECT_EQ(qxd3d9::shaderBlobSize(blob.data()), blob.size() * 4);
  std::vector<ShaderConstant> table;
  ASSERT_TRUE(qxd3d9::readShaderConstantTable(blob.data(), blob.size() * 4, &table));
  EXPECT_EQ(table, kTable);
}

TEST(ShaderBlob, OlderBlobsReadWithAnEmptyTable) {
  const std::string glsl = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }";
  std::vector<DWORD> blob = oldBlob(qxd3d9::kShaderBlobPixel, glsl);
  qxd3d9::ShaderBlob parsed;
  std::string error;
  ASSERT_TRUE(qxd3d9::parseShaderBlob(blob.data(), blob.size() * 4, &parsed, &error)) << error;
  EXPECT_EQ(parsed.glsl, glsl);
  EXPECT_EQ(parsed.flags, 0u);
  EXPECT_TRUE(parsed.constants.empty());
  EXPECT_EQ(parsed.bytes, blob.size() * 4);
  EXPECT_EQ(qxd3d9::shaderBlobSize(blob.data()), blob.size() * 4);
}

TEST(ShaderBlob, EveryTruncationIsRefused) {
  for (const std::vector<DWORD>& blob : {qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, "void main() {}", kTable),
                                         oldBlob(qxd3d9::kShaderBlobPixel, "void main() {}")}) {
    ASSERT_TRUE(parses(blob, blob.size() * 4));
    for (size_t bytes = 0; bytes < blob.size() * 4; ++bytes) EXPECT_FALSE(parses(blob, bytes)) << bytes << " bytes";
  }
}

TEST(ShaderBlob, MalformedHeadersAndTablesAreRefused) {
  // Word offsets in a blob of kTable's first entry: header 0-3, source
  // length 4, source 5-8 ("void main() {}" is 14 bytes, padded to 16),
  // count 9, then set 10, first 11, registers 12, name length 13, name 14-18.
  const std::vector<ShaderConstant> one = {kTable[0]};
  struct Case {
    const char* what;
    DWORD kind;
    std::function<void(std::vector<DWORD>&)> change;
  };
  const Case cases[] = {
      {"bad magic", 0, [](auto& b) { b[0] = MAKEFOURCC('D', 'X', 'B', 'C'); }},
      {"unknown kind", 0, [](auto& b) { b[1] = 2; }},
      {"size past the end", 0, [](auto& b) { b[2] += 4; }},
      {"size short of the contents", 0, [](auto& b) { b[2] -= 4; }},
      {"size not whole words", 0, [](auto& b) { b[2] -= 1; }},
      {"size beyond the limit", 0, [](auto& b) { b[2] = qxd3d9::kShaderBlobMaxBytes + 4; }},
      {"size smaller than the header", 0, [](auto& b) { b[2] = 8; }},
      {"unknown flags", 0, [](auto& b) { b[3] = 0x80; }},
      {"source past the end", 0, [](auto& b) { b[4] = 4000; }},
      {"absurd source length", 0, [](auto& b) { b[4] = 0xffffffffu; }},
      {"constant count past the end", 0, [](auto& b) { b[9] = 2; }},
      {"absurd constant count", 0, [](auto& b) { b[9] = 0x40000000u; }},
      {"unknown register set", 0, [](auto& b) { b[10] = 4; }},
      {"float registers past the vertex file", 0, [](auto& b) { b[11] = 253; }},
      {"float registers past the pixel file", qxd3d9::kShaderBlobPixel, [](auto& b) { b[11] = 221; }},
      {"first register wrapping around", 0, [](auto& b) { b[11] = 0xfffffffeu; }},
      {"no registers", 0, [](auto& b) { b[12] = 0; }},
      {"sampler units past 16", 0, [](auto& b) { b[10] = 3, b[11] = 15, b[12] = 2; }},
      {"empty name", 0, [](auto& b) { b[13] = 0; }},
      {"absurd name length", 0, [](auto& b) { b[13] = 0xfffffff0u; }},
      {"name with a zero byte", 0, [](auto& b) { reinterpret_cast<char*>(&b[14])[2] = '\0'; }},
  };
  for (const Case& c : cases) {
    std::vector<DWORD> blob = qxd3d9::makeShaderBlob(c.kind, "void main() {}", one);
    ASSERT_EQ(blob.size(), 19u);  // the layout the offsets above assume
    c.change(blob);
    std::string error;
    EXPECT_FALSE(parses(blob, blob.size() * 4, &error)) << c.what;
    std::vector<ShaderConstant> table;
    EXPECT_FALSE(qxd3d9::readShaderConstantTable(blob.data(), blob.size() * 4, &table)) << c.what;
  }
  // Older blobs: absurd source length, and a missing one.
  std::vector<DWORD> old = oldBlob(qxd3d9::kShaderBlobVertex, "void main() {}");
  old[2] = 0xffffffffu;
  EXPECT_FALSE(parses(old, old.size() * 4));
  EXPECT_EQ(qxd3d9::shaderBlobSize(old.data()), 0u);
}

TEST_F(RecordingDeviceTest, ShaderObjectsKeepTheWholeBlobAndRefuseBadOnes) {
  std::vector<DWORD> blob = qxd3d9::makeShaderBlob(qxd3d9::kShaderBlobVertex, "void main() {}", kTable);
  IDirect3DVertexShader9* shader = nullptr;
  ASSERT_EQ(device->CreateVertexShader(blob.data(), &shader), D3D_OK);
  UINT size = 0;
  ASSERT_EQ(shader->GetFunction(nullptr, &size), D3D_OK);
  ASSERT_EQ(size, blob.size() * 4);
  std::vector<DWORD> function(size / 4);
  ASSERT_EQ(shader->GetFunction(function.data(), &size), D3D_OK);
  EXPECT_EQ(function, blob);
  std::vector<ShaderConstant> table;
  ASSERT_TRUE(qxd3d9::readShaderConstantTable(function.data(), size, &table));
  EXPECT_EQ(table, kTable);
  shader->Release();

  std::vector<DWORD> old = oldBlob(qxd3d9::kShaderBlobPixel, "void main() {}");
  IDirect3DPixelShader9* pixel = nullptr;
  ASSERT_EQ(device->CreatePixelShader(old.data(), &pixel), D3D_OK);
  ASSERT_EQ(pixel->GetFunction(nullptr, &size), D3D_OK);
  EXPECT_EQ(size, old.size() * 4);
  pixel->Release();

  std::vector<DWORD> lying = blob;
  lying[2] = qxd3d9::kShaderBlobMaxBytes + 4;
  shader = reinterpret_cast<IDirect3DVertexShader9*>(1);
  EXPECT_EQ(device->CreateVertexShader(lying.data(), &shader), D3DERR_INVALIDCALL);
  EXPECT_EQ(shader, nullptr);
  pixel = reinterpret_cast<IDirect3DPixelShader9*>(1);
  EXPECT_EQ(device->CreatePixelShader(blob.data(), &pixel), D3DERR_INVALIDCALL);  // a vertex shader's blob
  EXPECT_EQ(pixel, nullptr);
}
