#include "platform/d3dx9/xfile/xfile_token.h"

namespace qx::xfile {

const char* tokenName(Tok kind)
{
    switch (kind) {
    case Tok::End: return "end of file";
    case Tok::Name: return "a name";
    case Tok::String: return "a string";
    case Tok::Integer: return "an integer";
    case Tok::Guid: return "a GUID";
    case Tok::IntegerList: return "an integer list";
    case Tok::FloatList: return "a float list";
    case Tok::OBrace: return "'{'";
    case Tok::CBrace: return "'}'";
    case Tok::OParen: return "'('";
    case Tok::CParen: return "')'";
    case Tok::OBracket: return "'['";
    case Tok::CBracket: return "']'";
    case Tok::OAngle: return "'<'";
    case Tok::CAngle: return "'>'";
    case Tok::Dot: return "'.'";
    case Tok::Comma: return "','";
    case Tok::Semicolon: return "';'";
    case Tok::Template: return "'template'";
    case Tok::Number: return "a number";
    case Tok::Array: return "'array'";
    default: return "a type keyword";
    }
}

}  // namespace qx::xfile
