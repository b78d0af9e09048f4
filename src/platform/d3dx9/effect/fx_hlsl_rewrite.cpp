#include "platform/d3dx9/effect/fx_hlsl_rewrite.h"

#include <vector>

#include "platform/d3dx9/effect/fx_constant.h"
#include "platform/d3dx9/effect/fx_lexer.h"

namespace qxfx {

std::string rewriteArrayCasts(std::string_view code)
{
    FxLexResult lexed = lexEffect(code);
    if (!lexed.error.empty()) return std::string(code);
    const std::vector<FxToken>& t = lexed.tokens;
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i + 6 < t.size(); ++i) {
        // = ( type [ N ] ) operand
        if (!t[i].is("=") || !t[i + 1].is("(") || t[i + 2].kind != FxTokenKind::Identifier || !t[i + 3].is("[") ||
            t[i + 4].kind != FxTokenKind::Number || !t[i + 5].is("]") || !t[i + 6].is(")")) {
            continue;
        }
        double n = 0;
        if (!parseNumberLiteral(t[i + 4].text, &n) || n < 1 || n > 16) continue;
        size_t k = i + 7;
        if (t[k].kind != FxTokenKind::Identifier) continue;
        ++k;
        // Member accesses and indexing after the name.
        for (;;) {
            if (t[k].is(".") && t[k + 1].kind == FxTokenKind::Identifier) { k += 2; continue; }
            if (t[k].is("[")) {
                int depth = 0;
                size_t j = k;
                for (; t[j].kind != FxTokenKind::End; ++j) {
                    if (t[j].is("[")) ++depth;
                    if (t[j].is("]") && --depth == 0) break;
                }
                if (t[j].kind == FxTokenKind::End) break;
                k = j + 1;
                continue;
            }
            break;
        }
        std::string operand(code.substr(t[i + 7].begin, t[k - 1].end - t[i + 7].begin));
        out.append(code.substr(copied, t[i + 1].begin - copied));
        out += "{ ";
        for (int e = 0; e < static_cast<int>(n); ++e) out += (e ? ", (" : "(") + operand + ")[" + std::to_string(e) + "]";
        out += " }";
        copied = t[k - 1].end;
        i = k - 1;
    }
    out.append(code.substr(copied));
    return out;
}

}  // namespace qxfx
