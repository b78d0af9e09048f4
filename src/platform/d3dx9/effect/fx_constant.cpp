#include "platform/d3dx9/effect/fx_constant.h"

#include <cctype>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qxfx {

bool parseNumberLiteral(const std::string& text, double* value)
{
    if (text.empty()) return false;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::string digits = text.substr(2);
        while (!digits.empty() && (digits.back() == 'u' || digits.back() == 'U' || digits.back() == 'l' || digits.back() == 'L')) digits.pop_back();
        if (digits.empty()) return false;
        char* end = nullptr;
        unsigned long long v = std::strtoull(digits.c_str(), &end, 16);
        if (*end != '\0') return false;
        *value = static_cast<double>(v);
        return true;
    }
    std::string digits = text;
    while (!digits.empty() && std::strchr("fFhHlLuU", digits.back()) != nullptr) digits.pop_back();
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.')) return false;
    char* end = nullptr;
    double v = std::strtod(digits.c_str(), &end);
    if (*end != '\0') return false;
    *value = v;
    return true;
}

namespace {

bool isTypeName(const std::string& s)
{
    static const char* bases[] = {"float", "half", "double", "int", "uint", "bool", "dword"};
    for (const char* b : bases) {
        std::string base = b;
        if (s.compare(0, base.size(), base) != 0) continue;
        std::string rest = s.substr(base.size());
        if (rest.empty()) return true;
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') return true;
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4') return true;
    }
    return false;
}

class Folder {
public:
    Folder(const std::vector<FxToken>& t, size_t begin, size_t end, const FxConstants& c) : t_(t), pos_(begin), end_(end), c_(c) {}

    bool run(std::vector<double>* out)
    {
        if (!item(out, 0)) return false;
        return pos_ == end_;
    }

private:
    const std::vector<FxToken>& t_;
    size_t pos_;
    size_t end_;
    const FxConstants& c_;

    bool at(const char* p) const { return pos_ < end_ && t_[pos_].is(p); }

    bool item(std::vector<double>* out, int depth)
    {
        if (depth > 64 || pos_ >= end_) return false;
        if (at("{")) {
            ++pos_;
            while (!at("}")) {
                std::vector<double> v;
                if (!item(&v, depth + 1)) return false;
                out->insert(out->end(), v.begin(), v.end());
                if (at(",")) { ++pos_; continue; }
                if (!at("}")) return false;
            }
            ++pos_;
            return true;
        }
        return additive(out, depth + 1);
    }

    static bool combine(std::vector<double>* a, const std::vector<double>& b, char op)
    {
        if (a->size() != b.size() && a->size() != 1 && b.size() != 1) return false;
        size_t n = std::max(a->size(), b.size());
        std::vector<double> r(n);
        for (size_t i = 0; i < n; ++i) {
            double x = (*a)[a->size() == 1 ? 0 : i], y = b[b.size() == 1 ? 0 : i];
            r[i] = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
        }
        *a = std::move(r);
        return true;
    }

    bool additive(std::vector<double>* out, int depth)
    {
        if (!multiplicative(out, depth)) return false;
        while (at("+") || at("-")) {
            char op = t_[pos_++].text[0];
            std::vector<double> rhs;
            if (!multiplicative(&rhs, depth) || !combine(out, rhs, op)) return false;
        }
        return true;
    }

    bool multiplicative(std::vector<double>* out, int depth)
    {
        if (!unary(out, depth)) return false;
        while (at("*") || at("/")) {
            char op = t_[pos_++].text[0];
            std::vector<double> rhs;
            if (!unary(&rhs, depth) || !combine(out, rhs, op)) return false;
        }
        return true;
    }

    bool unary(std::vector<double>* out, int depth)
    {
        if (depth > 64 || pos_ >= end_) return false;
        if (at("-") || at("+")) {
            bool negate = at("-");
            ++pos_;
            if (!unary(out, depth + 1)) return false;
            if (negate) for (double& v : *out) v = -v;
            return true;
        }
        const FxToken& tok = t_[pos_];
        if (tok.is("(")) {
            ++pos_;
            if (!additive(out, depth + 1) || !at(")")) return false;
            ++pos_;
            return true;
        }
        if (tok.kind == FxTokenKind::Number) {
            double v = 0;
            if (!parseNumberLiteral(tok.text, &v)) return false;
            ++pos_;
            out->assign(1, v);
            return true;
        }
        if (tok.kind != FxTokenKind::Identifier) return false;
        ++pos_;
        if (tok.text == "true" || tok.text == "TRUE") { out->assign(1, 1.0); return true; }
        if (tok.text == "false" || tok.text == "FALSE") { out->assign(1, 0.0); return true; }
        if (isTypeName(tok.text) && at("(")) {  // constructor: its arguments, flattened
            ++pos_;
            out->clear();
            while (!at(")")) {
                std::vector<double> v;
                if (!additive(&v, depth + 1)) return false;
                out->insert(out->end(), v.begin(), v.end());
                if (at(",")) { ++pos_; continue; }
                if (!at(")")) return false;
            }
            ++pos_;
            return true;
        }
        auto it = c_.find(tok.text);
        if (it == c_.end()) return false;
        *out = it->second;
        return true;
    }
};

}  // namespace

bool foldConstant(const std::vector<FxToken>& tokens, size_t begin, size_t end, const FxConstants& constants, std::vector<double>* out)
{
    if (begin >= end) return false;
    out->clear();
    return Folder(tokens, begin, end, constants).run(out);
}

}  // namespace qxfx
