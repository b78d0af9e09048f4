#pragma once
// Lexer for the binary form of .x files: little-endian WORD tokens, some
// followed by a record (names, strings, integers, GUIDs, integer and float
// lists). Data reads walk integer and float lists element by element; every
// record is checked against the bytes that are actually there.

#include "platform/d3dx9/xfile/xfile_token.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qx::xfile {

class BinaryLexer {
public:
    BinaryLexer(std::string_view bytes, size_t start, uint32_t floatBits)
        : s_(bytes), pos_(start), floatSize_(floatBits == 64 ? 8 : 4)
    {
    }

    static constexpr bool kBinary = true;

    // The next token's kind; IntegerList/FloatList while list elements remain.
    Tok peek();
    Token next();
    void skipSeparators();

    int64_t readInteger();
    double readFloat();
    std::string_view readString();

    void skipBlock();

    size_t remaining() const { return s_.size() - pos_; }
    size_t offset() const { return pos_; }
    std::string where() const { return "byte " + std::to_string(pos_); }
    [[noreturn]] void fail(const std::string& message) const;

private:
    uint16_t readWord();
    uint32_t readDword();
    void need(size_t bytes, const char* what) const;
    void startList(Tok kind);
    // The next token for a data read, starting lists as it meets them.
    Tok nextDataToken();

    std::string_view s_;
    size_t pos_;
    size_t floatSize_;
    Tok listKind_ = Tok::End;
    uint32_t listLeft_ = 0;
};

inline void BinaryLexer::need(size_t bytes, const char* what) const
{
    if (bytes > s_.size() - pos_) fail(std::string("truncated ") + what);
}

inline uint16_t BinaryLexer::readWord()
{
    need(2, "token");
    uint16_t v;
    std::memcpy(&v, s_.data() + pos_, 2);
    pos_ += 2;
    return v;
}

inline uint32_t BinaryLexer::readDword()
{
    need(4, "record");
    uint32_t v;
    std::memcpy(&v, s_.data() + pos_, 4);
    pos_ += 4;
    return v;
}

inline int64_t BinaryLexer::readInteger()
{
    if (listLeft_ == 0) {
        Tok kind = nextDataToken();
        if (kind == Tok::Integer) return readDword();
        if (kind != Tok::IntegerList && kind != Tok::FloatList) fail(std::string("expected an integer, found ") + tokenName(kind));
    }
    --listLeft_;
    if (listKind_ == Tok::IntegerList || floatSize_ == 4) {
        return readDword();  // a float element gives its bits, as the format stores them
    }
    double d;
    std::memcpy(&d, s_.data() + pos_, 8);
    pos_ += 8;
    return (d > -9.2e18 && d < 9.2e18) ? int64_t(d) : 0;
}

inline double BinaryLexer::readFloat()
{
    if (listLeft_ == 0) {
        Tok kind = nextDataToken();
        if (kind == Tok::Integer) return double(std::bit_cast<float>(readDword()));
        if (kind != Tok::IntegerList && kind != Tok::FloatList) fail(std::string("expected a float, found ") + tokenName(kind));
    }
    --listLeft_;
    if (listKind_ == Tok::IntegerList || floatSize_ == 4) {
        return double(std::bit_cast<float>(readDword()));
    }
    double d;
    std::memcpy(&d, s_.data() + pos_, 8);
    pos_ += 8;
    return d;
}

}  // namespace qx::xfile
