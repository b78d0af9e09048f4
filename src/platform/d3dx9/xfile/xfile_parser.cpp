/*
 * Turns the bytes of a .x file after its 16-byte header into templates, data objects and one flat
 * array of values inside a Document, working through a Builder. parseBody picks a Parser over the
 * binary or the text lexer. run reads top-level templates and objects until the end, then checks
 * that every reference names an existing object. Objects are read member by member, in template
 * order, into slots reserved by allocate, which bounds the total by the input size. Child objects
 * gather in scratch_ before being copied contiguously into the builder's children list.
 */
#include "platform/d3dx9/xfile/xfile_parser.h"

#include "platform/d3dx9/xfile/xfile_binary_lexer.h"
#include "platform/d3dx9/xfile/xfile_builder.h"
#include "platform/d3dx9/xfile/xfile_text_lexer.h"

#include <algorithm>
#include <limits>

namespace qx::xfile {

namespace {

// An array size taken from a floating-point member: truncated as a cast
// would, negative for NaN or below zero, capped where a cast would overflow.
int64_t sizeFromReal(double real)
{
    // The negation catches NaN as well as values at or below -1. For example, -0.5 truncates to 0,
    // but -1.0 gives -1.
    if (!(real > -1.0)) return -1;
    // 9.0e18 lies below the int64_t maximum (about 9.22e18), so any larger value is capped rather
    // than cast.
    if (real >= 9.0e18) return std::numeric_limits<int64_t>::max();
    return int64_t(real);
}

// Primitive named by a token (binary keyword tokens, or text words).
bool primitiveOf(const Token& token, Primitive& primitive)
{
    // Binary files carry a dedicated token for each type; text names fall through to the word
    // table below.
    switch (token.kind) {
    case Tok::Word: primitive = Primitive::Word; return true;
    case Tok::Dword: primitive = Primitive::Dword; return true;
    case Tok::Float: primitive = Primitive::Float; return true;
    case Tok::Double: primitive = Primitive::Double; return true;
    case Tok::Char: primitive = Primitive::Char; return true;
    case Tok::UChar: primitive = Primitive::UChar; return true;
    case Tok::SWord: primitive = Primitive::SWord; return true;
    case Tok::SDword: primitive = Primitive::SDword; return true;
    case Tok::Lpstr:
    case Tok::Unicode:
    case Tok::Cstring: primitive = Primitive::String; return true;
    case Tok::Name: break;
    default: return false;
    }
    struct Entry {
        const char* word;
        Primitive primitive;
    };
    // Compared case-insensitively. BYTE is an alias for UCHAR, and the four string spellings all
    // map to String.
    static constexpr Entry kWords[] = {
        {"WORD", Primitive::Word},     {"DWORD", Primitive::Dword},   {"FLOAT", Primitive::Float},
        {"DOUBLE", Primitive::Double}, {"CHAR", Primitive::Char},     {"UCHAR", Primitive::UChar},
        {"BYTE", Primitive::UChar},    {"SWORD", Primitive::SWord},   {"SDWORD", Primitive::SDword},
        {"STRING", Primitive::String}, {"LPSTR", Primitive::String},  {"CSTRING", Primitive::String},
        {"UNICODE", Primitive::String},
    };
    for (const Entry& e : kWords) {
        if (equalsIgnoreCase(token.text, e.word)) {
            primitive = e.primitive;
            return true;
        }
    }
    return false;
}

// Matches a keyword either as its binary token or as a case-insensitive text name.
bool isKeyword(const Token& token, Tok binaryKind, std::string_view word)
{
    return token.kind == binaryKind || (token.kind == Tok::Name && equalsIgnoreCase(token.text, word));
}

template <class Lexer>
class Parser {
public:
    // For example, a 10000-byte file at 16 values per byte may store 160000 + 65536 values; the
    // constant leaves room for tiny files.
    Parser(Document& doc, const ParseLimits& limits)
        : b_(doc), lexer_(makeLexer(doc)), limits_(limits),
          maxValues_(uint64_t(limits.valuesPerByte) * doc_bytes(doc) + 65536)
    {
    }

    void run()
    {
        // Room for every value a file of this size is likely to hold, so the
        // array is not copied as it grows (untouched capacity costs nothing);
        // very large files grow beyond it.
        b_.values().reserve(std::min<size_t>(b_.bytes().size() / 2 + 64, size_t(1) << 22));
        // Separators are skipped before each peek, so they never count as top-level items.
        for (;;) {
            lexer_.skipSeparators();
            Tok kind = lexer_.peek();
            if (kind == Tok::End) break;
            if (kind == Tok::Template) {
                parseTemplate();
                continue;
            }
            // Only a name can start a top-level item here. In text the name may be the word
            // template, which binary files send as its own token.
            if (kind != Tok::Name) lexer_.fail(std::string("expected a template or an object, found ") + tokenName(kind));
            if (!Lexer::kBinary && isTemplateWord()) {
                parseTemplate();
                continue;
            }
            uint32_t object = parseObject(0);
            // Skipped objects (unknown or unreadable templates) are not listed.
            if (object != Child::kNone) b_.topLevel().push_back(object);
        }
        // Runs after the whole file has been read, so references may point forward.
        checkReferences();
    }

private:
    // Every reference must name an object somewhere in the file.
    void checkReferences()
    {
        const Document& doc = b_.doc();
        for (uint32_t o = 0; o < doc.objectCount(); ++o) {
            const DataObject& object = doc.object(o);
            for (const Child& c : object.children()) {
                if (!c.isReference() || doc.resolve(c)) continue;
                const std::string target =
                    c.referenceName.empty() ? "<" + c.referenceGuid->toString() + ">" : "'" + std::string(c.referenceName) + "'";
                throw ParseError("reference to missing object " + target + " in " + std::string(object.templateName()) +
                                 (object.name().empty() ? "" : " " + std::string(object.name())));
            }
        }
    }

    // Static so the initializer list can call them; both read the body through a temporary Builder
    // over doc.
    static size_t doc_bytes(Document& doc) { return Builder(doc).bytes().size(); }
    static Lexer makeLexer(Document& doc)
    {
        std::string_view bytes = Builder(doc).bytes();
        if constexpr (Lexer::kBinary) {
            // Both lexers start at byte 16, past the header; the binary one also needs the float
            // width from the header.
            return Lexer(bytes, 16, doc.floatBits);
        } else {
            return Lexer(bytes, 16);
        }
    }

    // Looks ahead on a copy of the lexer, so the real position is left untouched.
    bool isTemplateWord()
    {
        // Peeked a name: is it the keyword "template"?
        Lexer copy = lexer_;
        Token t = copy.next();
        return equalsIgnoreCase(t.text, "template");
    }

    Token expect(Tok kind, const char* what)
    {
        Token t = lexer_.next();
        if (t.kind != kind) lexer_.fail(std::string("expected ") + what + ", found " + tokenName(t.kind));
        return t;
    }

    void parseTemplate()
    {
        lexer_.next();  // "template"
        Template templ;
        templ.name = expect(Tok::Name, "a template name").text;
        expect(Tok::OBrace, "'{'");
        // The GUID is optional.
        if (lexer_.peek() == Tok::Guid) templ.guid = lexer_.next().guid;
        for (;;) {
            Tok kind = lexer_.peek();
            if (kind == Tok::CBrace) break;
            // A restriction list ends the member list; after it only '}' may follow.
            if (kind == Tok::OBracket) {
                parseRestrictions(templ);
                break;
            }
            if (kind == Tok::End) lexer_.fail("unexpected end of file in template " + std::string(templ.name));
            parseTemplateMember(templ);
        }
        expect(Tok::CBrace, "'}' closing the template");
        b_.declareTemplate(std::move(templ));
        // heights_ caches nesting heights by template index. A new template can change which
        // member types resolve, so the cached results are dropped.
        heights_.clear();
    }

    void parseTemplateMember(Template& templ)
    {
        if (templ.members.size() > 4096) lexer_.fail("template with too many members");
        TemplateMember member;
        Token t = lexer_.next();
        // An optional leading 'array' keyword.
        if (isKeyword(t, Tok::Array, "array")) {
            member.isArray = true;
            t = lexer_.next();
        }
        // Any other name is taken as a record type; nestingHeight checks later that it exists.
        if (!primitiveOf(t, member.primitive)) {
            if (t.kind != Tok::Name) lexer_.fail(std::string("expected a member type, found ") + tokenName(t.kind));
            member.primitive = Primitive::Struct;
            member.typeName = t.text;
        }
        // The member name is optional.
        if (lexer_.peek() == Tok::Name) member.name = lexer_.next().text;
        while (lexer_.peek() == Tok::OBracket) {
            lexer_.next();
            Token d = lexer_.next();
            Dimension dim;
            if (d.kind == Tok::Integer || d.kind == Tok::Number) {
                dim.size = d.integer;
            } else if (d.kind == Tok::Name) {
                // Looks for an exact match first, then a case-insensitive one. Only members
                // already pushed are searched, so a size cannot name a later member.
                int index = templ.memberIndex(d.text);
                if (index < 0) {
                    for (size_t i = 0; i < templ.members.size() && index < 0; ++i) {
                        if (equalsIgnoreCase(templ.members[i].name, d.text)) index = int(i);
                    }
                }
                if (index < 0) lexer_.fail("array size '" + std::string(d.text) + "' names no earlier member");
                dim.sizeMember = index;
            } else {
                lexer_.fail(std::string("expected an array size, found ") + tokenName(d.kind));
            }
            expect(Tok::CBracket, "']'");
            if (member.dimensions.size() >= 8) lexer_.fail("too many array dimensions");
            member.dimensions.push_back(dim);
        }
        if (member.isArray && member.dimensions.empty()) lexer_.fail("array member without a size");
        // Dimensions without the 'array' keyword still make an array.
        if (!member.isArray && !member.dimensions.empty()) member.isArray = true;
        expect(Tok::Semicolon, "';' after a template member");
        templ.members.push_back(std::move(member));
    }

    void parseRestrictions(Template& templ)
    {
        lexer_.next();  // '['
        Token t = lexer_.next();
        // '[...]', written as dots or as a single name token, makes the template open to any
        // child.
        if (t.kind == Tok::Dot || (t.kind == Tok::Name && t.text == "...")) {
            while (lexer_.peek() == Tok::Dot) lexer_.next();
            templ.restriction = Restriction::Open;
            expect(Tok::CBracket, "']'");
            return;
        }
        // Otherwise the list holds template names, each optionally followed by a GUID, with commas
        // and bare GUIDs passed over, up to ']'.
        templ.restriction = Restriction::Restricted;
        for (;;) {
            if (t.kind == Tok::Name) {
                if (templ.allowedChildren.size() > 4096) lexer_.fail("too many template restrictions");
                templ.allowedChildren.push_back(t.text);
                if (lexer_.peek() == Tok::Guid) lexer_.next();
            } else if (t.kind != Tok::Guid && t.kind != Tok::Comma) {
                if (t.kind == Tok::CBracket) return;
                lexer_.fail(std::string("unexpected ") + tokenName(t.kind) + " in template restrictions");
            }
            t = lexer_.next();
            if (t.kind == Tok::CBracket) return;
        }
    }

    // True when every struct member type of the template (recursively) is
    // known, none contains itself, and records nest no deeper than the limit.
    bool isResolvable(uint32_t templ) { return nestingHeight(templ) >= 0; }

    // How deeply the template's records nest (0 for primitives only), or -1
    // when it cannot be read. Remembered per template, so shared member
    // types are looked at once.
    int nestingHeight(uint32_t templ)
    {
        // Both markers lie below -1, so they cannot be confused with a height (0 or more) or a
        // failure (-1). For example, if A has a member of type B and B holds only primitives, B
        // gets 0 and A gets 1. If B also had a member of type A, reaching A again while it is
        // kVisiting returns -1.
        constexpr int kUnknown = -2, kVisiting = -3;
        // Grows on demand, since template indices grow as templates are declared.
        if (heights_.size() <= templ) heights_.resize(templ + 1, kUnknown);
        if (heights_[templ] == kVisiting) return -1;  // contains itself
        if (heights_[templ] != kUnknown) return heights_[templ];
        heights_[templ] = kVisiting;
        int height = 0;
        for (const TemplateMember& m : b_.doc().templateAt(templ).members) {
            if (m.primitive != Primitive::Struct) continue;
            const int sub = b_.doc().templateIndex(m.typeName);
            const int h = sub < 0 ? -1 : nestingHeight(uint32_t(sub));
            // An unknown type, a cycle, or a chain deeper than maxStructDepth all make the
            // template unreadable, and that -1 is cached too.
            if (h < 0 || h + 1 > int(limits_.maxStructDepth)) {
                height = -1;
                break;
            }
            height = std::max(height, h + 1);
        }
        heights_[templ] = height;
        return height;
    }

    uint32_t parseObject(uint32_t depth)
    {
        // depth counts object nesting, bounding the recursion.
        if (depth > limits_.maxObjectDepth) lexer_.fail("objects nested too deeply");
        Token type = lexer_.next();
        std::string_view name;
        Tok kind = lexer_.peek();
        // Object names are optional and may be numeric.
        if (kind == Tok::Name || kind == Tok::Number) name = lexer_.next().text;
        expect(Tok::OBrace, "'{' after an object's template and name");
        int templ = b_.doc().templateIndex(type.text);
        if (templ < 0 || !isResolvable(uint32_t(templ))) {
            // Objects of templates we do not know are skipped whole.
            lexer_.skipBlock();
            ++b_.doc().skippedObjects;
            return Child::kNone;
        }
        uint32_t object = b_.addObject(type.text, uint32_t(templ), name);
        if (lexer_.peek() == Tok::Guid) b_.setGuid(object, lexer_.next().guid);

        const uint32_t memberCount = uint32_t(b_.doc().templateAt(uint32_t(templ)).members.size());
        // Members take consecutive slots from first, in template order. readMember fills them in
        // that order, so a size member is read before any array that uses it.
        uint32_t first = allocate(memberCount);
        b_.setMembers(object, first, memberCount);
        for (uint32_t i = 0; i < memberCount; ++i) readMember(uint32_t(templ), i, first, 0);

        // scratch_ is shared across all levels of recursion. Each call touches only the entries
        // from scratchStart on, and a nested call copies out and trims its own entries before
        // returning.
        const size_t scratchStart = scratch_.size();
        for (;;) {
            lexer_.skipSeparators();
            Tok next = lexer_.peek();
            if (next == Tok::CBrace) {
                lexer_.next();
                break;
            }
            // A '{' inside an object starts a reference to another object.
            if (next == Tok::OBrace) {
                scratch_.push_back(parseReference());
            } else if (next == Tok::Name) {
                uint32_t child = parseObject(depth + 1);
                if (child != Child::kNone) {
                    Child c;
                    c.object = child;
                    scratch_.push_back(c);
                }
            } else if (next == Tok::End) {
                lexer_.fail("unexpected end of file inside " + std::string(type.text));
            } else {
                lexer_.fail(std::string("unexpected ") + tokenName(next) + " inside " + std::string(type.text) +
                            " (more data than its template declares)");
            }
        }
        auto& children = b_.children();
        uint32_t firstChild = uint32_t(children.size());
        // Copied only now, so each object's children stay contiguous in children rather than
        // interleaved with those of nested objects.
        children.insert(children.end(), scratch_.begin() + std::ptrdiff_t(scratchStart), scratch_.end());
        scratch_.resize(scratchStart);
        b_.setChildren(object, firstChild, uint32_t(children.size() - firstChild));
        return object;
    }

    Child parseReference()
    {
        lexer_.next();  // '{'
        Child ref;
        Tok kind = lexer_.peek();
        if (kind == Tok::Name || kind == Tok::Number) ref.referenceName = lexer_.next().text;
        if (lexer_.peek() == Tok::Guid) ref.referenceGuid = lexer_.next().guid;
        // A reference needs a name, a GUID or both.
        if (ref.referenceName.empty() && !ref.referenceGuid) lexer_.fail("empty reference");
        expect(Tok::CBrace, "'}' closing a reference");
        return ref;
    }

    uint32_t allocate(uint64_t count)
    {
        auto& values = b_.values();
        // Keeps the total number of stored values under maxValues_, which grows with the input
        // size.
        if (values.size() + count > maxValues_) lexer_.fail("data too large for the size of the file");
        // Returns an index rather than a pointer, because the resize can move the array; callers
        // re-read b_.values() after each allocate.
        uint32_t first = uint32_t(values.size());
        values.resize(values.size() + size_t(count));
        return first;
    }

    void readMember(uint32_t templ, uint32_t index, uint32_t firstMember, uint32_t depth)
    {
        const TemplateMember& m = b_.doc().templateAt(templ).members[index];
        const uint32_t slot = firstMember + index;
        int elementTemplate = -1;
        if (m.primitive == Primitive::Struct) elementTemplate = b_.doc().templateIndex(m.typeName);
        if (!m.isArray) {
            readElement(m.primitive, elementTemplate, slot, depth);
            return;
        }
        uint64_t count = 1;
        for (const Dimension& dim : m.dimensions) {
            int64_t size = dim.size;
            if (dim.sizeMember >= 0) {
                // Reads a size member already filled earlier in the same record (firstMember is
                // the record's first slot). Integer sizes are used as they are, float sizes go
                // through sizeFromReal, and anything else counts as negative.
                const Value& v = b_.values()[firstMember + uint32_t(dim.sizeMember)];
                size = v.kind == ValueKind::Integer ? v.integer : v.kind == ValueKind::Float ? sizeFromReal(v.real) : -1;
            }
            if (size < 0) lexer_.fail("array '" + std::string(m.name) + "' has a negative size");
            uint64_t total = 0;
            // Dimensions multiply, so [3][4] gives 12 elements. The product may not exceed
            // lexer_.remaining(), so a short file cannot claim a huge array.
            const bool overflow = __builtin_mul_overflow(count, uint64_t(size), &total);
            if (overflow || total > lexer_.remaining()) {
                lexer_.fail("array '" + std::string(m.name) + "' of " + (overflow ? "over 2^64" : std::to_string(total)) +
                            " elements is larger than the data left");
            }
            count = total;
        }
        uint32_t first = allocate(count);
        // The reference is taken after allocate, since its resize may have moved the values.
        Value& array = b_.values()[slot];
        array.kind = ValueKind::Array;
        array.primitive = m.primitive;
        array.count = uint32_t(count);
        array.node.first = first;
        // Non-record arrays record template 0.
        array.node.templ = elementTemplate < 0 ? 0 : uint32_t(elementTemplate);
        if (m.primitive == Primitive::Float || m.primitive == Primitive::Double || m.primitive == Primitive::Dword) {
            // Plain number arrays (vertex data, indices, key values): no
            // allocation happens while they are read, so write in place.
            Value* out = b_.values().data() + first;
            const bool real = m.primitive != Primitive::Dword;
            for (uint32_t k = 0; k < uint32_t(count); ++k) {
                out[k].primitive = m.primitive;
                if (real) {
                    out[k].kind = ValueKind::Float;
                    out[k].real = lexer_.readFloat();
                } else {
                    out[k].kind = ValueKind::Integer;
                    // DWORD values are cut to 32 bits; for example 0x100000001 is stored as 1.
                    out[k].integer = uint32_t(lexer_.readInteger());
                }
            }
            return;
        }
        // Other elements (strings, records, narrower integers) go one at a time through
        // readElement, which may allocate.
        for (uint32_t k = 0; k < uint32_t(count); ++k) readElement(m.primitive, elementTemplate, first + k, depth);
    }

    void readElement(Primitive primitive, int elementTemplate, uint32_t slot, uint32_t depth)
    {
        Value v;
        v.primitive = primitive;
        switch (primitive) {
        case Primitive::Float:
        case Primitive::Double:
            v.kind = ValueKind::Float;
            v.real = lexer_.readFloat();
            break;
        case Primitive::String: {
            std::string_view s = lexer_.readString();
            v.kind = ValueKind::String;
            v.count = uint32_t(s.size());
            // Strings are stored as an offset and length into the document's bytes, so the lexer's
            // view must point inside b_.bytes().
            v.node.first = uint32_t(s.data() - b_.bytes().data());
            break;
        }
        case Primitive::Struct: {
            // Record depth is bounded separately from object depth, counted per level of member
            // nesting.
            if (depth >= limits_.maxStructDepth) lexer_.fail("records nested too deeply");
            const uint32_t templ = uint32_t(elementTemplate);
            const uint32_t memberCount = uint32_t(b_.doc().templateAt(templ).members.size());
            const uint32_t first = allocate(memberCount);
            v.kind = ValueKind::Struct;
            v.count = memberCount;
            v.node.first = first;
            v.node.templ = templ;
            // Stored here because this branch returns early and never reaches the store at the
            // end.
            b_.values()[slot] = v;
            for (uint32_t j = 0; j < memberCount; ++j) readMember(templ, j, first, depth + 1);
            return;
        }
        default: {
            int64_t raw = lexer_.readInteger();
            v.kind = ValueKind::Integer;
            switch (primitive) {
            // Each integer is narrowed to its declared width, with signed types sign-extended. For
            // example, SWORD 65535 becomes -1 and CHAR 200 becomes -56.
            case Primitive::Word: v.integer = uint16_t(raw); break;
            case Primitive::SWord: v.integer = int16_t(uint16_t(raw)); break;
            case Primitive::SDword: v.integer = int32_t(uint32_t(raw)); break;
            case Primitive::Char: v.integer = int8_t(uint8_t(raw)); break;
            case Primitive::UChar: v.integer = uint8_t(raw); break;
            default: v.integer = uint32_t(raw); break;
            }
            break;
        }
        }
        b_.values()[slot] = v;
    }

    Builder b_;
    Lexer lexer_;
    ParseLimits limits_;
    uint64_t maxValues_;
    std::vector<Child> scratch_;
    std::vector<int> heights_;
};

}  // namespace

void parseBody(Document& doc, const Document* standard, const ParseLimits& limits)
{
    // The standard template set is attached before parsing starts.
    Builder(doc).setBase(standard);
    if (doc.encoding == Encoding::Binary) {
        Parser<BinaryLexer>(doc, limits).run();
    } else {
        Parser<TextLexer>(doc, limits).run();
    }
}

}  // namespace qx::xfile
