#include "platform/d3dx9/effect/fx_usage.h"

#include <map>

#include "platform/d3dx9/effect/fx_lexer.h"

namespace qxfx {

namespace {

void addIdentifiers(std::string_view text, std::vector<std::string>* out)
{
    FxLexResult lexed = lexEffect(text);
    for (const FxToken& t : lexed.tokens) {
        if (t.kind == FxTokenKind::Identifier) out->push_back(t.text);
    }
}

}  // namespace

std::set<std::string> reachableNames(const FxEffect& effect, const std::string& entry, const std::vector<std::string>& arguments)
{
    // Declarations that carry code, by the names they declare.
    std::multimap<std::string, const FxDeclaration*> code;
    for (const FxDeclaration& d : effect.declarations) {
        if (d.kind == FxDeclaration::Kind::Function) {
            code.emplace(effect.functions[static_cast<size_t>(d.index)].name, &d);
        } else if (d.kind == FxDeclaration::Kind::Static) {
            // A static declaration: its names are the identifiers before '=' or ';'
            // that are not types; registering every identifier is enough here.
            std::vector<std::string> names;
            addIdentifiers(std::string_view(effect.source).substr(d.begin, d.end - d.begin), &names);
            for (const std::string& n : names) code.emplace(n, &d);
        }
    }
    std::set<std::string> seen;
    std::set<const FxDeclaration*> visited;
    std::vector<std::string> pending{entry};
    for (const std::string& a : arguments) addIdentifiers(a, &pending);
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        if (!seen.insert(name).second) continue;
        auto range = code.equal_range(name);
        for (auto it = range.first; it != range.second; ++it) {
            if (!visited.insert(it->second).second) continue;
            const FxDeclaration& d = *it->second;
            addIdentifiers(std::string_view(effect.source).substr(d.begin, d.end - d.begin), &pending);
        }
    }
    return seen;
}

}  // namespace qxfx
