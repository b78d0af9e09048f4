#include "platform/d3d9/vertex_format.h"

namespace qxd3d9 {

UINT declTypeSize(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    default: return 0;
  }
}

namespace {

// Number of blend "betas" an FVF position code carries.
int betaCount(DWORD position) {
  switch (position) {
    case D3DFVF_XYZB1: return 1;
    case D3DFVF_XYZB2: return 2;
    case D3DFVF_XYZB3: return 3;
    case D3DFVF_XYZB4: return 4;
    case D3DFVF_XYZB5: return 5;
    default: return 0;
  }
}

BYTE texCoordType(DWORD fvf, int index) {
  switch ((fvf >> (index * 2 + 16)) & 3) {
    case D3DFVF_TEXTUREFORMAT1: return D3DDECLTYPE_FLOAT1;
    case D3DFVF_TEXTUREFORMAT3: return D3DDECLTYPE_FLOAT3;
    case D3DFVF_TEXTUREFORMAT4: return D3DDECLTYPE_FLOAT4;
    default: return D3DDECLTYPE_FLOAT2;
  }
}

}  // namespace

bool isValidFvf(DWORD fvf) {
  DWORD position = fvf & D3DFVF_POSITION_MASK;
  switch (position) {
    case 0:
    case D3DFVF_XYZ:
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
    case D3DFVF_XYZW: break;
    default: return false;
  }
  if (fvf & D3DFVF_RESERVED0) return false;
  if (((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) > 8) return false;
  if ((fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) && betaCount(position) == 0) return false;
  int texCount = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  DWORD unusedSizeBits = texCount >= 8 ? 0 : (0xffffu << (texCount * 2)) & 0xffffu;
  if ((fvf >> 16) & unusedSizeBits) return false;
  DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                D3DFVF_TEXCOUNT_MASK | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR | 0xffff0000u;
  return (fvf & ~known) == 0;
}

std::vector<D3DVERTEXELEMENT9> elementsFromFvf(DWORD fvf) {
  std::vector<D3DVERTEXELEMENT9> out;
  WORD offset = 0;
  auto add = [&](BYTE type, BYTE usage, BYTE index) {
    out.push_back(D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
    offset = WORD(offset + declTypeSize(type));
  };
  DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZRHW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
  } else if (position == D3DFVF_XYZW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
  } else if (position != 0) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    int betas = betaCount(position);
    bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
    int weights = lastIsIndices ? betas - 1 : betas;
    if (weights > 4) weights = 4;
    if (weights > 0) add(BYTE(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
    if (lastIsIndices)
      add((fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES,
          0);
    else if (betas == 5)
      offset = WORD(offset + 4);
  }
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  int texCount = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  for (int i = 0; i < texCount && i < 8; ++i) add(texCoordType(fvf, i), D3DDECLUSAGE_TEXCOORD, BYTE(i));
  return out;
}

UINT fvfStride(DWORD fvf) {
  UINT stride = 0;
  for (const D3DVERTEXELEMENT9& e : elementsFromFvf(fvf)) stride = e.Offset + declTypeSize(e.Type);
  if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZB5 && !(fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) &&
      !(fvf & (D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK)))
    stride += 4;  // the fifth weight is skipped as padding
  return stride;
}

bool readDeclaration(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>* out) {
  if (!elements) return false;
  out->clear();
  for (int i = 0; i < MAXD3DDECLLENGTH + 1; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    if (e.Stream == 0xFF) return e.Type == D3DDECLTYPE_UNUSED;
    if (e.Stream >= 16 || e.Type >= D3DDECLTYPE_UNUSED || e.Method > D3DDECLMETHOD_LOOKUPPRESAMPLED ||
        e.Usage > D3DDECLUSAGE_SAMPLE || e.UsageIndex > MAXD3DDECLUSAGEINDEX || (e.Offset & 3))
      return false;
    for (const D3DVERTEXELEMENT9& seen : *out)
      if (seen.Usage == e.Usage && seen.UsageIndex == e.UsageIndex) return false;
    out->push_back(e);
  }
  return false;
}

VertexDeclaration9::VertexDeclaration9(DeviceBase* device, std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf)
    : ObjectImpl(device, "vertexdeclaration"), elements_(std::move(elements)), fvf_(fvf) {}

HRESULT VertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numElements) {
  if (!numElements) return D3DERR_INVALIDCALL;
  UINT count = static_cast<UINT>(elements_.size()) + 1;
  if (elements) {
    for (size_t i = 0; i < elements_.size(); ++i) elements[i] = elements_[i];
    elements[elements_.size()] = D3DVERTEXELEMENT9 D3DDECL_END();
  }
  *numElements = count;
  return D3D_OK;
}

}  // namespace qxd3d9
