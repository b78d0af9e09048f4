#pragma once
// Direct3D 9 semantics: split "TEXCOORD3" into name and index, the vertex
// declaration usage of a name, and the attribute location the Direct3D 9
// layer gives a usage.

#include <string>

namespace qxfx {

struct FxSemanticName {
    std::string name;  // upper case
    int index = 0;
};

FxSemanticName splitSemantic(const std::string& semantic);

// D3DDECLUSAGE value for a semantic name, -1 when it is none (VPOS, VFACE).
int semanticUsage(const std::string& name);

// The layer's attribute location for a usage and index; -1 when it has none.
int attributeLocation(int usage, int index);

}  // namespace qxfx
