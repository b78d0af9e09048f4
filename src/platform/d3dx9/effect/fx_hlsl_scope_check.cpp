#include "platform/d3dx9/effect/fx_hlsl_scope_check.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "platform/d3dx9/effect/fx_lexer.h"
#include "platform/d3dx9/effect/fx_type_names.h"

namespace qxfx {

bool checkRedeclarations(const std::string& hlsl, FxError* error)
{
    FxLexResult lexed = lexEffect(hlsl);
    if (!lexed.error.empty()) return true;  // the compiler reports it
    const std::vector<FxToken>& t = lexed.tokens;
    std::set<std::string> structs;
    std::vector<std::set<std::string>> scopes(1);
    std::set<std::string> parameters;  // of the function header being read
    int parens = 0;
    int headerParens = -1;  // paren depth of a function header's list, -1 outside
    int lineShift = 0;      // from #line: reported line = token line + lineShift
    auto isType = [&](const FxToken& k) {
        FxType ignored;
        return k.kind == FxTokenKind::Identifier && (structs.count(k.text) || builtinType(k.text, &ignored));
    };
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        const FxToken& k = t[i];
        if (k.is("#") && t[i + 1].isWord("line") && t[i + 2].kind == FxTokenKind::Number) {
            lineShift = std::atoi(t[i + 2].text.c_str()) - (k.line + 1);
            i += 2;
            continue;
        }
        if (k.isWord("struct") && t[i + 1].kind == FxTokenKind::Identifier) structs.insert(t[i + 1].text);
        if (k.is("(")) ++parens;
        if (k.is(")")) {
            --parens;
            if (parens == headerParens) headerParens = -1;
        }
        if (k.is("{")) {
            scopes.emplace_back(std::move(parameters));
            parameters.clear();
            continue;
        }
        if (k.is("}")) {
            if (scopes.size() > 1) scopes.pop_back();
            continue;
        }
        if (k.is(";") && parens == 0) parameters.clear();  // a prototype's parameters
        if (!isType(k) || t[i + 1].kind != FxTokenKind::Identifier) continue;
        if (i > 0 && (t[i - 1].is(".") || t[i - 1].is("->"))) continue;
        const FxToken& name = t[i + 1];
        const FxToken& next = t[i + 2 < t.size() ? i + 2 : i + 1];
        if (next.is("(")) {
            if (parens == 0) headerParens = 0;  // its parameter list follows
            continue;
        }
        if (!(next.is("[") || next.is(";") || next.is("=") || next.is(",") || next.is(":") || next.is(")"))) continue;
        std::set<std::string>& scope = (headerParens >= 0 && parens == headerParens + 1) ? parameters : scopes.back();
        if (parens > 0 && &scope != &parameters) continue;  // for (...) and casts
        if (!scope.insert(name.text).second) {
            error->line = name.line + lineShift;
            error->message = "redefinition of '" + name.text + "'";
            return false;
        }
    }
    return true;
}

}  // namespace qxfx
