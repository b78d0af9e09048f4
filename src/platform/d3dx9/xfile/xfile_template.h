#pragma once
// Templates of the DirectX .x format: the record layouts that data objects
// follow. A template lists members (primitives, other templates, arrays whose
// sizes are constants or earlier members) and says which child objects it
// takes (none, any, or a list).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::xfile {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const Guid&, const Guid&) = default;
    // "3D82AB44-62DA-11CF-AB39-0020AF71E433"
    std::string toString() const;
};

// Parses "3D82AB44-62DA-11cf-AB39-0020AF71E433" (no angle brackets).
bool parseGuid(std::string_view text, Guid& guid);

// Member types. Char/UChar/Word and friends keep their declared width only as
// information: every integer is read as a 32-bit value, as the format stores
// them. String stands for STRING, LPSTR, CSTRING and UNICODE.
enum class Primitive : uint8_t {
    Struct,  // a member whose type is another template
    Word,
    Dword,
    Float,
    Double,
    Char,
    UChar,
    SWord,
    SDword,
    String,
};

// One dimension of an array member: a constant size, or the value of an
// earlier member of the same template (sizeMember >= 0).
struct Dimension {
    uint32_t size = 0;
    int32_t sizeMember = -1;
};

struct TemplateMember {
    std::string_view name;
    Primitive primitive = Primitive::Dword;
    std::string_view typeName;  // template name when primitive == Struct
    bool isArray = false;
    std::vector<Dimension> dimensions;  // several dimensions are read as one flat array
};

enum class Restriction : uint8_t {
    Closed,      // no child objects
    Open,        // [...]: any child objects
    Restricted,  // [A, B <guid>]: the listed templates only
};

struct Template {
    std::string_view name;
    Guid guid;
    std::vector<TemplateMember> members;
    Restriction restriction = Restriction::Closed;
    std::vector<std::string_view> allowedChildren;

    // Index of the member with this name (exact match), or -1.
    int memberIndex(std::string_view memberName) const;
};

// Template and member names compare without regard to case: exporters write
// "TextureFileName" for TextureFilename and "float" for FLOAT.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

struct CaseInsensitiveHash {
    size_t operator()(std::string_view s) const;
};
struct CaseInsensitiveEqual {
    bool operator()(std::string_view a, std::string_view b) const { return equalsIgnoreCase(a, b); }
};

}  // namespace qx::xfile
