#include "platform/d3dx9/effect/fx_preprocessor.h"

#include <map>
#include <set>

#include "platform/d3dx9/effect/fx_lexer.h"
#include "platform/d3dx9/effect/fx_pp_expression.h"

namespace qxfx {

namespace {

// A logical line: continuations and multi-line comments joined, comments
// replaced by a space; `lines` is how many source lines it covered.
struct LogicalLine {
    std::string text;
    int firstLine = 1;
    int lines = 1;
};

bool splitLogicalLines(std::string_view s, std::vector<LogicalLine>* out, FxError* error)
{
    LogicalLine cur;
    int line = 1;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\n' || (s[i + 1] == '\r' && i + 2 < s.size() && s[i + 2] == '\n'))) {
            i += s[i + 1] == '\n' ? 2 : 3;
            ++line;
            ++cur.lines;
            continue;
        }
        if (c == '\n') {
            out->push_back(std::move(cur));
            cur = LogicalLine();
            cur.firstLine = ++line;
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') {
                // A continuation inside a line comment continues the comment.
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') { ++line; ++cur.lines; ++i; }
                ++i;
            }
            cur.text += ' ';
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t close = s.find("*/", i + 2);
            if (close == std::string_view::npos) {
                error->line = line;
                error->message = "unterminated comment";
                return false;
            }
            int newlines = 0;
            for (size_t k = i; k < close; ++k) newlines += s[k] == '\n' ? 1 : 0;
            line += newlines;
            i = close + 2;
            size_t start = cur.text.find_first_not_of(" \t");
            bool directive = start != std::string::npos && cur.text[start] == '#';
            if (newlines > 0 && !directive) {
                // Code after the comment stays on the line where it closes.
                cur.lines += newlines - 1;
                out->push_back(std::move(cur));
                cur = LogicalLine();
                cur.firstLine = line;
            } else {
                cur.lines += newlines;  // a directive continues past the comment
            }
            cur.text += ' ';
            continue;
        }
        if (c == '"') {
            size_t start = i++;
            while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n') ++i;
                ++i;
            }
            if (i < s.size() && s[i] == '"') ++i;
            cur.text.append(s.substr(start, i - start));
            continue;
        }
        cur.text += (c == '\r') ? ' ' : c;
        ++i;
    }
    out->push_back(std::move(cur));
    return true;
}

struct Macro {
    bool functionLike = false;
    bool variadic = false;
    std::vector<std::string> params;
    std::vector<FxToken> body;
};

struct Conditional {
    bool parentActive = true;
    bool active = false;
    bool taken = false;
    bool elseSeen = false;
    int line = 0;
};

class Preprocessor {
public:
    explicit Preprocessor(const FxPreprocessLimits& limits) : limits_(limits) {}

    FxPreprocessResult run(std::string_view source, const std::vector<FxMacro>& macros)
    {
        FxPreprocessResult result;
        for (const FxMacro& m : macros) {
            if (!defineFromText(m.name + " " + m.definition, 0)) return failed();
        }
        std::vector<LogicalLine> lines;
        if (!splitLogicalLines(source, &lines, &error_)) return failed();
        for (size_t i = 0; i < lines.size(); ++i) {
            const LogicalLine& l = lines[i];
            if (!processLine(l)) return failed();
            // The last line has no newline of its own.
            out_.append(static_cast<size_t>(l.lines - (i + 1 == lines.size() ? 1 : 0)), '\n');
            if (out_.size() > limits_.maxOutputBytes) {
                fail(l.firstLine, "preprocessed effect larger than " + std::to_string(limits_.maxOutputBytes) + " bytes");
                return failed();
            }
        }
        if (!conditionals_.empty()) {
            fail(conditionals_.back().line, "#if without #endif");
            return failed();
        }
        result.ok = true;
        result.text = std::move(out_);
        return result;
    }

private:
    FxPreprocessLimits limits_;
    std::map<std::string, Macro> macros_;
    std::vector<Conditional> conditionals_;
    std::string out_;
    FxError error_;
    size_t expandedTokens_ = 0;
    int line_ = 0;

    FxPreprocessResult failed()
    {
        FxPreprocessResult r;
        r.error = error_;
        return r;
    }

    bool fail(int line, const std::string& message)
    {
        if (error_.message.empty()) {
            error_.line = line;
            error_.message = message;
        }
        return false;
    }

    bool active() const { return conditionals_.empty() || conditionals_.back().active; }

    static size_t firstNonSpace(const std::string& s)
    {
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        return i;
    }

    bool lexLine(const std::string& text, int line, std::vector<FxToken>* tokens)
    {
        FxLexResult lexed = lexEffect(text, line);
        if (!lexed.error.empty()) return fail(lexed.errorLine, lexed.error);
        lexed.tokens.pop_back();  // End
        *tokens = std::move(lexed.tokens);
        return true;
    }

    bool processLine(const LogicalLine& l)
    {
        line_ = l.firstLine;
        size_t start = firstNonSpace(l.text);
        if (start < l.text.size() && l.text[start] == '#') return directive(l.text.substr(start + 1), l.firstLine);
        if (!active()) return true;
        std::vector<FxToken> tokens;
        if (!lexLine(l.text, l.firstLine, &tokens)) return false;
        std::vector<FxToken> expanded;
        std::set<std::string> disabled;
        if (!expand(tokens, &expanded, disabled, 0)) return false;
        emit(expanded);
        return true;
    }

    void emit(const std::vector<FxToken>& tokens)
    {
        bool first = true;
        for (const FxToken& t : tokens) {
            if (!first && t.spaceBefore) out_ += ' ';
            out_ += t.text;
            first = false;
        }
    }

    bool directive(const std::string& rest, int line)
    {
        std::vector<FxToken> tokens;
        if (!lexLine(rest, line, &tokens)) {
            // Inside a skipped block a stray quote must not stop the file.
            if (!active()) { error_ = FxError(); return true; }
            return false;
        }
        if (tokens.empty()) return true;  // the null directive
        const std::string name = tokens[0].text;
        std::vector<FxToken> args(tokens.begin() + 1, tokens.end());
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            if (static_cast<int>(conditionals_.size()) >= limits_.maxConditionalDepth) {
                return fail(line, "#if nested more than " + std::to_string(limits_.maxConditionalDepth) + " deep");
            }
            Conditional c;
            c.parentActive = active();
            c.line = line;
            bool value = false;
            if (c.parentActive) {
                if (name == "if") {
                    if (!evaluate(args, line, &value)) return false;
                } else {
                    if (args.empty() || args[0].kind != FxTokenKind::Identifier) return fail(line, "#" + name + " needs a macro name");
                    value = macros_.count(args[0].text) != 0;
                    if (name == "ifndef") value = !value;
                }
            }
            c.active = c.parentActive && value;
            c.taken = c.active;
            conditionals_.push_back(c);
            return true;
        }
        if (name == "elif" || name == "else" || name == "endif") {
            if (conditionals_.empty()) return fail(line, "#" + name + " without #if");
            Conditional& c = conditionals_.back();
            if (name == "endif") { conditionals_.pop_back(); return true; }
            if (c.elseSeen) return fail(line, "#" + name + " after #else");
            if (name == "else") {
                c.elseSeen = true;
                c.active = c.parentActive && !c.taken;
                c.taken = c.taken || c.active;
                return true;
            }
            bool value = false;
            if (c.parentActive && !c.taken && !evaluate(args, line, &value)) return false;
            c.active = c.parentActive && !c.taken && value;
            c.taken = c.taken || c.active;
            return true;
        }
        if (!active()) return true;
        if (name == "define") return defineFromText(rest.substr(rest.find("define") + 6), line);
        if (name == "undef") {
            if (args.empty() || args[0].kind != FxTokenKind::Identifier) return fail(line, "#undef needs a macro name");
            macros_.erase(args[0].text);
            return true;
        }
        if (name == "error") {
            std::string text;
            for (const FxToken& t : args) text += (text.empty() ? "" : " ") + t.text;
            return fail(line, "#error " + text);
        }
        if (name == "include") {
            std::string file = args.empty() ? std::string() : args[0].text;
            return fail(line, "#include " + file + " is not supported: effects are compiled without an include handler");
        }
        if (name == "pragma" || name == "line") return true;
        return fail(line, "unknown preprocessor directive #" + name);
    }

    bool defineFromText(const std::string& text, int line)
    {
        std::vector<FxToken> tokens;
        if (!lexLine(text, line, &tokens)) return false;
        if (tokens.empty() || tokens[0].kind != FxTokenKind::Identifier) return fail(line, "#define needs a macro name");
        Macro m;
        size_t i = 1;
        // Function-like only when '(' follows the name without a space.
        if (i < tokens.size() && tokens[i].is("(") && !tokens[i].spaceBefore) {
            m.functionLike = true;
            ++i;
            bool closed = false;
            while (i < tokens.size()) {
                const FxToken& t = tokens[i++];
                if (t.is(")")) { closed = true; break; }
                if (t.is(",")) continue;
                if (t.is("...")) { m.variadic = true; continue; }
                if (t.kind != FxTokenKind::Identifier) return fail(line, "bad parameter '" + t.text + "' in #define " + tokens[0].text);
                m.params.push_back(t.text);
            }
            if (!closed) return fail(line, "missing ')' in #define " + tokens[0].text);
        }
        m.body.assign(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
        for (FxToken& t : m.body) t.line = line_;
        if (!m.body.empty()) m.body[0].spaceBefore = true;
        macros_[tokens[0].text] = std::move(m);
        return true;
    }

    bool evaluate(const std::vector<FxToken>& args, int line, bool* value)
    {
        // `defined X` and `defined(X)` first, so the names are not expanded.
        std::vector<FxToken> replaced;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i].isWord("defined")) {
                size_t j = i + 1;
                bool paren = j < args.size() && args[j].is("(");
                if (paren) ++j;
                if (j >= args.size() || args[j].kind != FxTokenKind::Identifier) return fail(line, "'defined' needs a macro name");
                FxToken t = args[j];
                t.kind = FxTokenKind::Number;
                t.text = macros_.count(args[j].text) ? "1" : "0";
                replaced.push_back(t);
                if (paren) {
                    if (j + 1 >= args.size() || !args[j + 1].is(")")) return fail(line, "missing ')' after 'defined'");
                    ++j;
                }
                i = j;
                continue;
            }
            replaced.push_back(args[i]);
        }
        std::vector<FxToken> expanded;
        std::set<std::string> disabled;
        if (!expand(replaced, &expanded, disabled, 0)) return false;
        int64_t v = 0;
        std::string message;
        if (!evaluatePpExpression(expanded, &v, &message)) return fail(line, message);
        *value = v != 0;
        return true;
    }

    // Appends a token; those made by macro expansion count against the limit.
    bool push(std::vector<FxToken>* out, FxToken t, bool fromExpansion = true)
    {
        if (fromExpansion && ++expandedTokens_ > limits_.maxExpandedTokens) return fail(line_, "macro expansion produces too many tokens");
        out->push_back(std::move(t));
        return true;
    }

    static std::string stringize(const std::vector<FxToken>& tokens)
    {
        std::string s = "\"";
        bool first = true;
        for (const FxToken& t : tokens) {
            if (!first && t.spaceBefore) s += ' ';
            for (char c : t.text) {
                if (t.kind == FxTokenKind::String && (c == '"' || c == '\\')) s += '\\';
                s += c;
            }
            first = false;
        }
        return s + "\"";
    }

    // Splits the arguments of a call starting at in[open] == '('; sets *close.
    bool collectArguments(const std::vector<FxToken>& in, size_t open, std::vector<std::vector<FxToken>>* args, size_t* close,
                          const std::string& name)
    {
        int depth = 0;
        args->assign(1, {});
        for (size_t i = open + 1; i < in.size(); ++i) {
            const FxToken& t = in[i];
            if (t.is("(")) ++depth;
            if (t.is(")")) {
                if (depth == 0) { *close = i; return true; }
                --depth;
            }
            if (t.is(",") && depth == 0) { args->emplace_back(); continue; }
            args->back().push_back(t);
        }
        return fail(line_, "unterminated argument list for macro " + name);
    }

    bool expand(const std::vector<FxToken>& in, std::vector<FxToken>* out, std::set<std::string>& disabled, int depth)
    {
        if (depth > limits_.maxExpansionDepth) return fail(line_, "macro expansion nested too deeply");
        for (size_t i = 0; i < in.size(); ++i) {
            const FxToken& t = in[i];
            auto it = t.kind == FxTokenKind::Identifier ? macros_.find(t.text) : macros_.end();
            if (it == macros_.end() || disabled.count(t.text)) {
                if (!push(out, t, depth > 0)) return false;
                continue;
            }
            const Macro& m = it->second;
            std::vector<FxToken> replacement;
            if (!m.functionLike) {
                replacement = m.body;
            } else {
                if (i + 1 >= in.size() || !in[i + 1].is("(")) {
                    if (!push(out, t)) return false;
                    continue;
                }
                std::vector<std::vector<FxToken>> args;
                size_t close = 0;
                if (!collectArguments(in, i + 1, &args, &close, t.text)) return false;
                if (m.params.empty() && args.size() == 1 && args[0].empty()) args.clear();
                if (args.size() < m.params.size() || (!m.variadic && args.size() != m.params.size())) {
                    return fail(line_, "macro " + t.text + " takes " + std::to_string(m.params.size()) + " arguments, given " +
                                           std::to_string(args.size()));
                }
                if (!substitute(m, args, &replacement, disabled, depth)) return false;
                i = close;
            }
            for (FxToken& r : replacement) r.line = t.line;
            if (!replacement.empty()) replacement[0].spaceBefore = true;
            disabled.insert(it->first);
            std::string name = it->first;
            bool ok = expand(replacement, out, disabled, depth + 1);
            disabled.erase(name);
            if (!ok) return false;
        }
        return true;
    }

    int paramIndex(const Macro& m, const FxToken& t) const
    {
        if (t.kind != FxTokenKind::Identifier) return -1;
        for (size_t p = 0; p < m.params.size(); ++p) if (m.params[p] == t.text) return static_cast<int>(p);
        if (m.variadic && t.text == "__VA_ARGS__") return static_cast<int>(m.params.size());
        return -1;
    }

    bool substitute(const Macro& m, std::vector<std::vector<FxToken>> args, std::vector<FxToken>* out,
                    std::set<std::string>& disabled, int depth)
    {
        if (m.variadic) {  // fold the extra arguments into __VA_ARGS__
            std::vector<FxToken> rest;
            for (size_t a = m.params.size(); a < args.size(); ++a) {
                if (a > m.params.size()) { FxToken comma; comma.kind = FxTokenKind::Punct; comma.text = ","; rest.push_back(comma); }
                rest.insert(rest.end(), args[a].begin(), args[a].end());
            }
            args.resize(m.params.size());
            args.push_back(rest);
        }
        const std::vector<FxToken>& body = m.body;
        std::vector<FxToken> result;
        for (size_t j = 0; j < body.size(); ++j) {
            const FxToken& b = body[j];
            if (b.is("#") && j + 1 < body.size() && paramIndex(m, body[j + 1]) >= 0) {
                FxToken s = b;
                s.kind = FxTokenKind::String;
                s.text = stringize(args[static_cast<size_t>(paramIndex(m, body[j + 1]))]);
                if (!push(&result, s)) return false;
                ++j;
                continue;
            }
            int p = paramIndex(m, b);
            if (p < 0) {
                if (!push(&result, b)) return false;
                continue;
            }
            bool pasted = (j > 0 && body[j - 1].is("##")) || (j + 1 < body.size() && body[j + 1].is("##"));
            std::vector<FxToken> value;
            if (pasted) value = args[static_cast<size_t>(p)];
            else if (!expand(args[static_cast<size_t>(p)], &value, disabled, depth + 1)) return false;
            if (!value.empty()) value[0].spaceBefore = b.spaceBefore;
            for (FxToken& v : value) if (!push(&result, v)) return false;
        }
        // Token pasting.
        for (size_t j = 0; j < result.size(); ++j) {
            if (!result[j].is("##")) {
                if (!push(out, result[j])) return false;
                continue;
            }
            if (out->empty() || j + 1 >= result.size()) return fail(line_, "'##' at the edge of a macro body");
            FxToken& left = out->back();
            left.text += result[j + 1].text;
            FxLexResult relexed = lexEffect(left.text);
            if (relexed.error.empty() && relexed.tokens.size() == 2) left.kind = relexed.tokens[0].kind;
            ++j;
        }
        return true;
    }
};

}  // namespace

FxPreprocessResult preprocessEffect(std::string_view source, const std::vector<FxMacro>& macros, const FxPreprocessLimits& limits)
{
    return Preprocessor(limits).run(source, macros);
}

}  // namespace qxfx
