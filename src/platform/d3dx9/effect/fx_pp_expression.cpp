#include "platform/d3dx9/effect/fx_pp_expression.h"

#include <cstdlib>

namespace qxfx {

namespace {

class Evaluator {
public:
    explicit Evaluator(const std::vector<FxToken>& t) : tokens_(t) {}

    bool run(int64_t* value, std::string* error)
    {
        int64_t v = 0;
        if (!conditional(&v, 0)) { *error = error_; return false; }
        if (pos_ < tokens_.size()) {
            *error = "unexpected '" + tokens_[pos_].text + "' in #if expression";
            return false;
        }
        *value = v;
        return true;
    }

private:
    const std::vector<FxToken>& tokens_;
    size_t pos_ = 0;
    std::string error_;

    bool fail(const std::string& m) { if (error_.empty()) error_ = m; return false; }
    bool peek(const char* p) const { return pos_ < tokens_.size() && tokens_[pos_].is(p); }
    bool accept(const char* p) { if (peek(p)) { ++pos_; return true; } return false; }

    bool conditional(int64_t* v, int depth)
    {
        if (depth > 100) return fail("#if expression nested too deeply");
        if (!binary(v, 0, depth)) return false;
        if (accept("?")) {
            int64_t a = 0, b = 0;
            if (!conditional(&a, depth + 1)) return false;
            if (!accept(":")) return fail("expected ':' in #if expression");
            if (!conditional(&b, depth + 1)) return false;
            *v = *v ? a : b;
        }
        return true;
    }

    static int precedence(const std::string& op)
    {
        static const char* levels[][4] = {
            {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"},
        };
        for (int l = 0; l < 10; ++l) {
            for (const char* o : levels[l]) if (o && op == o) return l;
        }
        return -1;
    }

    bool binary(int64_t* v, int minLevel, int depth)
    {
        if (!unary(v, depth)) return false;
        while (pos_ < tokens_.size() && tokens_[pos_].kind == FxTokenKind::Punct) {
            const std::string op = tokens_[pos_].text;
            int level = precedence(op);
            if (level < minLevel || level < 0) break;
            ++pos_;
            int64_t rhs = 0;
            if (!binary(&rhs, level + 1, depth + 1)) return false;
            uint64_t ua = static_cast<uint64_t>(*v), ub = static_cast<uint64_t>(rhs);
            if (op == "||") *v = (*v || rhs);
            else if (op == "&&") *v = (*v && rhs);
            else if (op == "|") *v = *v | rhs;
            else if (op == "^") *v = *v ^ rhs;
            else if (op == "&") *v = *v & rhs;
            else if (op == "==") *v = *v == rhs;
            else if (op == "!=") *v = *v != rhs;
            else if (op == "<") *v = *v < rhs;
            else if (op == ">") *v = *v > rhs;
            else if (op == "<=") *v = *v <= rhs;
            else if (op == ">=") *v = *v >= rhs;
            else if (op == "<<") *v = static_cast<int64_t>(ua << (ub & 63));
            else if (op == ">>") *v = *v >> (ub & 63);
            else if (op == "+") *v = static_cast<int64_t>(ua + ub);
            else if (op == "-") *v = static_cast<int64_t>(ua - ub);
            else if (op == "*") *v = static_cast<int64_t>(ua * ub);
            else {
                if (rhs == 0) return fail("division by zero in #if expression");
                if (rhs == -1) *v = op == "/" ? static_cast<int64_t>(0 - ua) : 0;
                else *v = op == "/" ? *v / rhs : *v % rhs;
            }
        }
        return true;
    }

    bool unary(int64_t* v, int depth)
    {
        if (depth > 100) return fail("#if expression nested too deeply");
        if (pos_ >= tokens_.size()) return fail("#if expression ends too early");
        const FxToken& t = tokens_[pos_];
        if (t.is("!") || t.is("~") || t.is("-") || t.is("+")) {
            ++pos_;
            if (!unary(v, depth + 1)) return false;
            if (t.is("!")) *v = !*v;
            else if (t.is("~")) *v = ~*v;
            else if (t.is("-")) *v = static_cast<int64_t>(0 - static_cast<uint64_t>(*v));
            return true;
        }
        if (t.is("(")) {
            ++pos_;
            if (!conditional(v, depth + 1)) return false;
            if (!accept(")")) return fail("missing ')' in #if expression");
            return true;
        }
        if (t.kind == FxTokenKind::Identifier) {  // an undefined name
            ++pos_;
            *v = (t.text == "true") ? 1 : 0;
            return true;
        }
        if (t.kind == FxTokenKind::Number) {
            ++pos_;
            return number(t.text, v);
        }
        return fail("unexpected '" + t.text + "' in #if expression");
    }

    bool number(const std::string& text, int64_t* v)
    {
        size_t n = text.size();
        while (n > 0 && (text[n - 1] == 'u' || text[n - 1] == 'U' || text[n - 1] == 'l' || text[n - 1] == 'L')) --n;
        std::string digits = text.substr(0, n);
        if (digits.empty()) return fail("invalid number '" + text + "' in #if expression");
        int base = 10;
        size_t start = 0;
        if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) { base = 16; start = 2; }
        else if (digits.size() > 1 && digits[0] == '0') base = 8;
        char* endp = nullptr;
        unsigned long long u = std::strtoull(digits.c_str() + start, &endp, base);
        if (start == digits.size() || *endp != '\0') return fail("invalid integer '" + text + "' in #if expression");
        *v = static_cast<int64_t>(u);
        return true;
    }
};

}  // namespace

bool evaluatePpExpression(const std::vector<FxToken>& tokens, int64_t* value, std::string* error)
{
    if (tokens.empty()) { *error = "#if with no expression"; return false; }
    return Evaluator(tokens).run(value, error);
}

}  // namespace qxfx
