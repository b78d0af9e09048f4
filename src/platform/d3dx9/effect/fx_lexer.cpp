#include "platform/d3dx9/effect/fx_lexer.h"

#include <cctype>

namespace qxfx {

namespace {

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Longest punctuators first.
constexpr std::string_view kPuncts[] = {
    "<<=", ">>=", "...", "##", "::", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "++", "--",
    "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "->",
};

}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

FxLexResult lexEffect(std::string_view s, int firstLine)
{
    FxLexResult r;
    int line = firstLine;
    size_t i = 0;
    bool space = false;
    auto fail = [&](const std::string& message) {
        r.error = message;
        r.errorLine = line;
        r.tokens.clear();
        FxToken end;
        end.line = line;
        r.tokens.push_back(end);
        return r;
    };
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') { ++line; ++i; space = true; continue; }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') { ++i; space = true; continue; }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            space = true;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            int startLine = line;
            size_t close = s.find("*/", i + 2);
            if (close == std::string_view::npos) {
                line = startLine;
                return fail("unterminated comment");
            }
            for (size_t k = i; k < close; ++k) if (s[k] == '\n') ++line;
            i = close + 2;
            space = true;
            continue;
        }
        FxToken t;
        t.line = line;
        t.begin = i;
        t.spaceBefore = space;
        space = false;
        if (isIdentStart(c)) {
            while (i < s.size() && isIdentChar(s[i])) ++i;
            t.kind = FxTokenKind::Identifier;
        } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            // Numbers: digits, a fraction, an exponent with sign, suffixes.
            while (i < s.size()) {
                char d = s[i];
                if (isIdentChar(d) || d == '.') { ++i; continue; }
                if ((d == '+' || d == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E') &&
                    !(s[t.begin] == '0' && t.begin + 1 < s.size() && (s[t.begin + 1] == 'x' || s[t.begin + 1] == 'X'))) {
                    ++i;
                    continue;
                }
                break;
            }
            t.kind = FxTokenKind::Number;
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < s.size() && s[i] != c) {
                if (s[i] == '\n') return fail("unterminated string");
                if (s[i] == '\\' && i + 1 < s.size()) ++i;
                ++i;
            }
            if (i >= s.size()) return fail("unterminated string");
            ++i;
            t.kind = FxTokenKind::String;
        } else {
            t.kind = FxTokenKind::Punct;
            size_t len = 1;
            for (std::string_view p : kPuncts) {
                if (s.substr(i, p.size()) == p) { len = p.size(); break; }
            }
            i += len;
        }
        t.end = i;
        t.text = std::string(s.substr(t.begin, t.end - t.begin));
        r.tokens.push_back(std::move(t));
    }
    FxToken end;
    end.kind = FxTokenKind::End;
    end.line = line;
    end.begin = end.end = s.size();
    end.spaceBefore = space;
    r.tokens.push_back(end);
    return r;
}

}  // namespace qxfx
