#include "platform/d3dx9/effect/fx_glsl_fixups.h"

#include <cctype>

namespace qxfx {

namespace {

bool allDigits(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s) if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "index * 3 + 4" or "index * 3": the index part, or empty.
std::string indexPart(const std::string& inside)
{
    std::string rest = inside;
    size_t plus = rest.rfind(" + ");
    if (plus != std::string::npos && allDigits(rest.substr(plus + 3))) rest = rest.substr(0, plus);
    size_t times = rest.rfind(" * ");
    if (times == std::string::npos || !allDigits(rest.substr(times + 3))) return std::string();
    std::string index = rest.substr(0, times);
    // The index must be a whole operand: balanced and without a top-level operator.
    int depth = 0;
    for (size_t i = 0; i < index.size(); ++i) {
        char c = index[i];
        if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') --depth;
        else if (depth == 0 && c == ' ') return std::string();
        if (depth < 0) return std::string();
    }
    return depth == 0 ? index : std::string();
}

}  // namespace

std::string castFlattenedIndices(const std::string& glsl, const std::string& arrayName)
{
    std::string out;
    const std::string open = arrayName + "[";
    size_t pos = 0;
    for (;;) {
        size_t at = glsl.find(open, pos);
        if (at == std::string::npos) break;
        size_t start = at + open.size();
        int depth = 1;
        size_t end = start;
        for (; end < glsl.size() && depth > 0; ++end) {
            if (glsl[end] == '[') ++depth;
            if (glsl[end] == ']') --depth;
        }
        if (depth != 0) break;
        std::string inside = glsl.substr(start, end - 1 - start);
        out.append(glsl, pos, start - pos);
        std::string index = indexPart(inside);
        if (!index.empty() && index.rfind("int(", 0) != 0) {
            out += "int(" + castFlattenedIndices(index, arrayName) + ")" + inside.substr(index.size());
        } else {
            out += castFlattenedIndices(inside, arrayName);
        }
        out += ']';
        pos = end;
    }
    out.append(glsl, pos, std::string::npos);
    return out;
}

}  // namespace qxfx
