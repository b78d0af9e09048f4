#include "platform/d3dx9/effect/fx_semantics.h"

#include <cctype>
#include <cstdlib>

namespace qxfx {

FxSemanticName splitSemantic(const std::string& semantic)
{
    FxSemanticName s;
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) --digits;
    for (size_t i = 0; i < digits; ++i) s.name += static_cast<char>(std::toupper(static_cast<unsigned char>(semantic[i])));
    if (digits < semantic.size() && semantic.size() - digits < 4) s.index = std::atoi(semantic.c_str() + digits);
    return s;
}

int semanticUsage(const std::string& name)
{
    static const char* usages[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT",
                                   "BINORMAL", "TESSFACTOR", "POSITIONT", "COLOR", "FOG", "DEPTH", "SAMPLE"};
    for (int i = 0; i < 14; ++i) if (name == usages[i]) return i;
    return -1;
}

int attributeLocation(int usage, int index)
{
    switch (usage) {
    case 0:                               // position
    case 9: return index == 0 ? 0 : -1;   // transformed position
    case 1: return index == 0 ? 1 : -1;   // blend weights
    case 2: return index == 0 ? 2 : -1;   // blend indices
    case 3: return index == 0 ? 3 : -1;   // normal
    case 4: return index == 0 ? 4 : -1;   // point size
    case 10: return index <= 1 ? 5 + index : -1;  // colour 0/1
    case 5: return index <= 7 ? 7 + index : -1;   // texture coordinates 0-7
    case 6: return index == 0 ? 15 : -1;  // tangent
    default: return -1;
    }
}

}  // namespace qxfx
