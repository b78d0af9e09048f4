#include "platform/d3dx9/xfile/xfile_binary_lexer.h"

namespace qx::xfile {

namespace {

bool isKnownToken(uint16_t t)
{
    return (t >= 1 && t <= 3) || (t >= 5 && t <= 7) || (t >= 10 && t <= 20) || t == 31 || (t >= 40 && t <= 52);
}

}  // namespace

void BinaryLexer::fail(const std::string& message) const
{
    throw ParseError(message + " at " + where());
}

Tok BinaryLexer::peek()
{
    if (listLeft_ > 0) return listKind_;
    if (pos_ >= s_.size()) return Tok::End;
    if (s_.size() - pos_ < 2) fail("truncated token");
    uint16_t t;
    std::memcpy(&t, s_.data() + pos_, 2);
    if (!isKnownToken(t)) fail("unknown token " + std::to_string(t));
    return Tok(t);
}

void BinaryLexer::startList(Tok kind)
{
    uint32_t count = readDword();
    size_t elementSize = kind == Tok::IntegerList ? 4 : floatSize_;
    if (count > (s_.size() - pos_) / elementSize) fail("list of " + std::to_string(count) + " elements runs past the end");
    listKind_ = kind;
    listLeft_ = count;
}

Tok BinaryLexer::nextDataToken()
{
    for (;;) {
        Tok kind = peek();
        if (kind == Tok::End) fail("unexpected end of data");
        pos_ += 2;
        switch (kind) {
        case Tok::Comma:
        case Tok::Semicolon:
            continue;
        case Tok::IntegerList:
        case Tok::FloatList:
            startList(kind);
            if (listLeft_ == 0) continue;  // empty lists carry nothing
            return kind;
        default:
            return kind;
        }
    }
}

Token BinaryLexer::next()
{
    Token token;
    if (listLeft_ > 0) fail("unexpected data");
    token.kind = peek();
    if (token.kind == Tok::End) return token;
    pos_ += 2;
    switch (token.kind) {
    case Tok::Name:
    case Tok::String: {
        uint32_t length = readDword();
        need(length, token.kind == Tok::Name ? "name" : "string");
        token.text = s_.substr(pos_, length);
        pos_ += length;
        if (token.kind == Tok::String && pos_ + 2 <= s_.size()) {
            // A string record is followed by its terminator, ';' or ','.
            Tok term = peek();
            if (term == Tok::Semicolon || term == Tok::Comma) pos_ += 2;
        }
        break;
    }
    case Tok::Integer:
        token.integer = readDword();
        break;
    case Tok::Guid:
        need(16, "GUID");
        std::memcpy(&token.guid.data1, s_.data() + pos_, 4);
        std::memcpy(&token.guid.data2, s_.data() + pos_ + 4, 2);
        std::memcpy(&token.guid.data3, s_.data() + pos_ + 6, 2);
        std::memcpy(token.guid.data4, s_.data() + pos_ + 8, 8);
        pos_ += 16;
        break;
    case Tok::IntegerList:
    case Tok::FloatList:
        startList(token.kind);
        break;
    default:
        break;
    }
    return token;
}

void BinaryLexer::skipSeparators()
{
    if (listLeft_ > 0) return;
    while (pos_ + 2 <= s_.size()) {
        Tok kind = peek();
        if (kind != Tok::Comma && kind != Tok::Semicolon) return;
        pos_ += 2;
    }
}

std::string_view BinaryLexer::readString()
{
    skipSeparators();
    Tok kind = peek();
    if (kind != Tok::String && kind != Tok::Name) fail(std::string("expected a string, found ") + tokenName(kind));
    return next().text;
}

void BinaryLexer::skipBlock()
{
    int depth = 1;
    while (depth > 0) {
        if (listLeft_ > 0) {
            size_t elementSize = listKind_ == Tok::IntegerList ? 4 : floatSize_;
            pos_ += size_t(listLeft_) * elementSize;  // checked when the list started
            listLeft_ = 0;
            continue;
        }
        Token token = next();
        if (token.kind == Tok::End) fail("unexpected end of file in an object");
        if (token.kind == Tok::OBrace) ++depth;
        if (token.kind == Tok::CBrace) --depth;
    }
}

}  // namespace qx::xfile
