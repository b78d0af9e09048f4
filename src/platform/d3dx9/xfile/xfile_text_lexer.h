#pragma once
// Lexer for the text form of .x files. Separators (',' and ';') are used
// loosely by exporters, so data reads skip any run of them; comments start
// with "//" or '#' and run to the end of the line.

#include "platform/d3dx9/xfile/xfile_token.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx::xfile {

class TextLexer {
public:
    // Lexes bytes[start..]; strings and names are views into bytes.
    TextLexer(std::string_view bytes, size_t start) : s_(bytes), pos_(start) {}

    static constexpr bool kBinary = false;

    Tok peek();
    Token next();
    // Skips whitespace, comments and separators.
    void skipSeparators();

    int64_t readInteger();
    double readFloat();
    // A quoted string (or, leniently, a bare word); returns its offset/length in bytes.
    std::string_view readString();

    // After an object's '{': skips to the matching '}'.
    void skipBlock();

    size_t remaining() const { return s_.size() - pos_; }
    size_t offset() const { return pos_; }
    std::string where() const;
    [[noreturn]] void fail(const std::string& message) const;

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    static bool isDelimiter(char c);
    void skipSpaceAndComments();
    std::string_view readWord();

    std::string_view s_;
    size_t pos_;
};

inline bool TextLexer::isDelimiter(char c)
{
    switch (c) {
    case '{': case '}': case '[': case ']': case '(': case ')': case '<': case '>':
    case ',': case ';': case '"': case ' ': case '\t': case '\n': case '\r': case '\f': case '\v':
        return true;
    default:
        return uint8_t(c) < 0x20;
    }
}

inline void TextLexer::skipSpaceAndComments()
{
    const size_t n = s_.size();
    while (pos_ < n) {
        char c = s_[pos_];
        if (isSpace(c)) {
            ++pos_;
        } else if (c == '#' || (c == '/' && pos_ + 1 < n && s_[pos_ + 1] == '/')) {
            while (pos_ < n && s_[pos_] != '\n') ++pos_;
        } else {
            break;
        }
    }
}

inline void TextLexer::skipSeparators()
{
    const size_t n = s_.size();
    for (;;) {
        skipSpaceAndComments();
        if (pos_ < n && (s_[pos_] == ',' || s_[pos_] == ';')) {
            ++pos_;
        } else {
            return;
        }
    }
}

inline int64_t TextLexer::readInteger()
{
    skipSeparators();
    const size_t n = s_.size();
    size_t p = pos_;
    bool negative = false;
    if (p < n && (s_[p] == '-' || s_[p] == '+')) {
        negative = s_[p] == '-';
        ++p;
    }
    size_t digitsStart = p;
    uint64_t value = 0;
    while (p < n && s_[p] >= '0' && s_[p] <= '9' && p - digitsStart < 18) {
        value = value * 10 + uint64_t(s_[p] - '0');
        ++p;
    }
    if (p == digitsStart || (p < n && !isDelimiter(s_[p]))) {
        // Not a plain integer: a float written where an integer belongs, or junk.
        double d = readFloat();
        return (d > -9.2e18 && d < 9.2e18) ? int64_t(d) : 0;
    }
    pos_ = p;
    return negative ? -int64_t(value) : int64_t(value);
}

inline double TextLexer::readFloat()
{
    skipSeparators();
    const size_t n = s_.size();
    if (pos_ < n && s_[pos_] == '+') ++pos_;
    // Fast path for plain decimals ("-0.820374"): an exact integer mantissa
    // divided by an exact power of ten is correctly rounded.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    {
        size_t p = pos_;
        const bool negative = p < n && s_[p] == '-';
        if (negative) ++p;
        uint64_t mantissa = 0;
        int digits = 0, decimals = 0;
        bool dot = false;
        for (; p < n; ++p) {
            const char c = s_[p];
            if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + uint64_t(c - '0');
                ++digits;
                decimals += dot ? 1 : 0;
            } else if (c == '.' && !dot) {
                dot = true;
            } else {
                break;
            }
        }
        if (digits > 0 && digits <= 15 && (p >= n || isDelimiter(s_[p]))) {
            pos_ = p;
            const double value = double(mantissa) / kPow10[decimals];
            return negative ? -value : value;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + n, value);
    if (ec == std::errc::result_out_of_range) {
        value = 0;
    } else if (ec != std::errc()) {
        fail("expected a number");
    }
    pos_ = size_t(end - s_.data());
    if (pos_ < n && !isDelimiter(s_[pos_])) {
        // Things like "1.#QNAN0" or "-1.#IND00" from C runtimes: not a number.
        while (pos_ < n && !isDelimiter(s_[pos_])) ++pos_;
        value = 0;
    }
    return value;
}

}  // namespace qx::xfile
