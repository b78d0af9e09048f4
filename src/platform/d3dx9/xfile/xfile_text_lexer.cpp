#include "platform/d3dx9/xfile/xfile_text_lexer.h"

#include <algorithm>

namespace qx::xfile {

std::string TextLexer::where() const
{
    size_t line = 1 + size_t(std::count(s_.begin(), s_.begin() + std::ptrdiff_t(std::min(pos_, s_.size())), '\n'));
    return "line " + std::to_string(line);
}

void TextLexer::fail(const std::string& message) const
{
    throw ParseError(message + " at " + where());
}

std::string_view TextLexer::readWord()
{
    size_t start = pos_;
    while (pos_ < s_.size() && !isDelimiter(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
}

Tok TextLexer::peek()
{
    skipSpaceAndComments();
    if (pos_ >= s_.size()) return Tok::End;
    switch (s_[pos_]) {
    case '{': return Tok::OBrace;
    case '}': return Tok::CBrace;
    case '[': return Tok::OBracket;
    case ']': return Tok::CBracket;
    case '(': return Tok::OParen;
    case ')': return Tok::CParen;
    case '<': return Tok::Guid;
    case '>': return Tok::CAngle;
    case ',': return Tok::Comma;
    case ';': return Tok::Semicolon;
    case '"': return Tok::String;
    default: break;
    }
    char c = s_[pos_];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+') {
        // A word that parses wholly as a number is a number; "01_Bone" is a name.
        size_t save = pos_;
        std::string_view word = readWord();
        pos_ = save;
        double v;
        auto [end, ec] = std::from_chars(word.data() + (word[0] == '+' ? 1 : 0), word.data() + word.size(), v);
        if (ec == std::errc() && end == word.data() + word.size()) return Tok::Number;
    }
    return Tok::Name;
}

Token TextLexer::next()
{
    Token token;
    token.kind = peek();
    switch (token.kind) {
    case Tok::End:
        return token;
    case Tok::Name:
    case Tok::Number:
        token.text = readWord();
        if (token.kind == Tok::Number) {
            int64_t v = 0;
            std::from_chars(token.text.data(), token.text.data() + token.text.size(), v);
            token.integer = uint32_t(v);
        }
        return token;
    case Tok::String:
        token.text = readString();
        return token;
    case Tok::Guid: {
        // A GUID is short; look no further than a few dozen characters.
        size_t close = s_.substr(pos_, 80).find('>');
        if (close == std::string_view::npos) fail("unterminated GUID");
        close += pos_;
        std::string_view body = s_.substr(pos_ + 1, close - pos_ - 1);
        while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
        while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
        if (!parseGuid(body, token.guid)) fail("malformed GUID");
        pos_ = close + 1;
        return token;
    }
    default:
        ++pos_;
        return token;
    }
}

std::string_view TextLexer::readString()
{
    skipSeparators();
    if (pos_ < s_.size() && s_[pos_] == '"') {
        size_t close = s_.find('"', pos_ + 1);
        if (close == std::string_view::npos) fail("unterminated string");
        std::string_view text = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return text;
    }
    if (pos_ < s_.size() && !isDelimiter(s_[pos_])) return readWord();
    fail("expected a string");
}

void TextLexer::skipBlock()
{
    int depth = 1;
    const size_t n = s_.size();
    while (depth > 0) {
        skipSpaceAndComments();
        if (pos_ >= n) fail("unexpected end of file in an object");
        char c = s_[pos_];
        if (c == '"') {
            size_t close = s_.find('"', pos_ + 1);
            if (close == std::string_view::npos) fail("unterminated string");
            pos_ = close + 1;
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (isDelimiter(c)) {
            ++pos_;
        } else {
            readWord();
        }
    }
}

}  // namespace qx::xfile
