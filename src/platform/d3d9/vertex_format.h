#pragma once
// Vertex layouts: declarations, FVF codes, and the conversion of an FVF code
// into the declaration it stands for.

#include <vector>

#include "platform/d3d9/device_object.h"

namespace qxd3d9 {

// Bytes of one element of a D3DDECLTYPE; 0 for an unknown type.
UINT declTypeSize(BYTE type);

// True when the code names a layout the layer can draw.
bool isValidFvf(DWORD fvf);
// The elements an FVF code stands for (stream 0, without the end marker).
std::vector<D3DVERTEXELEMENT9> elementsFromFvf(DWORD fvf);
// Bytes per vertex of an FVF code.
UINT fvfStride(DWORD fvf);

// Reads an element list up to D3DDECL_END, checking every element; false for
// a list without an end within MAXD3DDECLLENGTH or with a bad element.
bool readDeclaration(const D3DVERTEXELEMENT9* elements, std::vector<D3DVERTEXELEMENT9>* out);

class VertexDeclaration9 final : public ObjectImpl<IDirect3DVertexDeclaration9> {
 public:
  VertexDeclaration9(DeviceBase* device, std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf = 0);
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numElements) override;

  const std::vector<D3DVERTEXELEMENT9>& elements() const { return elements_; }
  // The FVF code the declaration was made from, or 0.
  DWORD fvf() const { return fvf_; }

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
  DWORD fvf_;
};

}  // namespace qxd3d9
