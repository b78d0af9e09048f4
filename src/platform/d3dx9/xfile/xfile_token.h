#pragma once
// Tokens shared by the text and binary lexers of the .x reader. The binary
// format's token values are used as they are; the text lexer produces the
// same kinds (keywords come out as names and the parser recognises them).

#include "platform/d3dx9/xfile/xfile_template.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qx::xfile {

enum class Tok : uint16_t {
    End = 0,
    Name = 1,
    String = 2,
    Integer = 3,
    Guid = 5,
    IntegerList = 6,
    FloatList = 7,
    OBrace = 10,
    CBrace = 11,
    OParen = 12,
    CParen = 13,
    OBracket = 14,
    CBracket = 15,
    OAngle = 16,
    CAngle = 17,
    Dot = 18,
    Comma = 19,
    Semicolon = 20,
    Template = 31,
    Word = 40,
    Dword = 41,
    Float = 42,
    Double = 43,
    Char = 44,
    UChar = 45,
    SWord = 46,
    SDword = 47,
    Void = 48,
    Lpstr = 49,
    Unicode = 50,
    Cstring = 51,
    Array = 52,
    Number = 100,  // text only: a number where structure was expected
};

struct Token {
    Tok kind = Tok::End;
    std::string_view text;  // names and strings
    uint32_t integer = 0;   // Integer
    Guid guid;              // Guid
};

// Thrown inside the parser; the reader turns it into an error message.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* tokenName(Tok kind);

}  // namespace qx::xfile
