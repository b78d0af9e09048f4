#pragma once
// The tree a .x file parses into: data objects (template, optional name,
// optional GUID, member values, child objects and references to other
// objects), plus the templates the file declared. Member values follow the
// object's template: integers, floats, strings, arrays and nested records.
//
// Everything lives in flat arrays owned by the Document; DataObject and
// ValueRef are light views that stay valid as long as the Document does.

#include "platform/d3dx9/xfile/xfile_template.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qx::xfile {

class Document;

enum class ValueKind : uint8_t { Integer, Float, String, Array, Struct };

// One stored value. Arrays and structs point at a run of `count` further
// values (their elements or members) elsewhere in the document's value array.
struct Value {
    ValueKind kind = ValueKind::Integer;
    Primitive primitive = Primitive::Dword;  // declared type of a scalar
    uint32_t count = 0;                      // elements, members, or string length
    union {
        int64_t integer;
        double real;
        struct {
            uint32_t first;     // index of the first element/member, or string offset
            uint32_t templ;     // struct: template index in the document
        } node;
    };
    Value() : integer(0) {}
};

// A view of one member value.
class ValueRef {
public:
    ValueRef() = default;
    ValueRef(const Document* doc, uint32_t index) : doc_(doc), index_(index) {}

    bool valid() const { return doc_ != nullptr; }
    ValueKind kind() const;
    Primitive primitive() const;
    bool isNumber() const { return valid() && (kind() == ValueKind::Integer || kind() == ValueKind::Float); }

    // Numbers convert between integer and float; other kinds give 0.
    int64_t asInteger() const;
    uint32_t asUInt() const { return uint32_t(asInteger()); }
    double asDouble() const;
    float asFloat() const { return float(asDouble()); }
    std::string_view asString() const;  // empty unless a string

    // Arrays: number of elements; structs: number of members; else 0.
    uint32_t size() const;
    // Element of an array or member of a struct by position; invalid when out of range.
    ValueRef operator[](uint32_t i) const;
    // Struct member by name; invalid when there is none.
    ValueRef member(std::string_view name) const;
    // The template of a struct value, else null.
    const Template* structTemplate() const;

private:
    const Value& value() const;
    const Document* doc_ = nullptr;
    uint32_t index_ = 0;
};

// A child entry of a data object: an object nested in it, or a reference
// ({ Name } or { <GUID> }) to an object elsewhere in the file.
struct Child {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t object = kNone;           // nested object's index; kNone for a reference
    std::string_view referenceName;    // reference by name (may be empty)
    std::optional<Guid> referenceGuid; // reference by GUID
    bool isReference() const { return object == kNone; }
};

class DataObject {
public:
    std::string_view templateName() const { return templateName_; }
    const Template& templ() const;
    // True when the object's template has this name (ignoring case).
    bool is(std::string_view name) const { return equalsIgnoreCase(templateName_, name); }
    std::string_view name() const { return name_; }
    const std::optional<Guid>& guid() const { return guid_; }

    // Members in template order.
    uint32_t memberCount() const { return memberCount_; }
    ValueRef member(uint32_t i) const;
    ValueRef member(std::string_view name) const;

    std::span<const Child> children() const;
    const Document& document() const { return *doc_; }
    uint32_t index() const { return index_; }

private:
    friend class Document;
    friend class Builder;
    const Document* doc_ = nullptr;
    uint32_t index_ = 0;
    uint32_t templ_ = 0;
    std::string_view templateName_;
    std::string_view name_;
    std::optional<Guid> guid_;
    uint32_t firstMember_ = 0;
    uint32_t memberCount_ = 0;
    uint32_t firstChild_ = 0;
    uint32_t childCount_ = 0;
};

enum class Encoding : uint8_t { Text, Binary };

class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // How the file was stored.
    uint16_t majorVersion = 0;
    uint16_t minorVersion = 0;
    Encoding encoding = Encoding::Text;
    bool compressed = false;
    uint32_t floatBits = 32;
    // Objects left out because their template is unknown (or nests itself).
    uint32_t skippedObjects = 0;

    // Objects at the top of the file, in file order.
    std::vector<const DataObject*> topLevel() const;
    const DataObject& object(uint32_t index) const { return objects_[index]; }
    uint32_t objectCount() const { return uint32_t(objects_.size()); }

    // The object a child stands for: the nested object itself, or the target
    // of a reference (by name first, then by GUID). Files whose references
    // name nothing are refused when read, so this is null only for a Child
    // that does not belong to this document's objects.
    const DataObject* resolve(const Child& child) const;
    // Children in order, references resolved.
    std::vector<const DataObject*> resolvedChildren(const DataObject& parent) const;
    // First object with this name anywhere in the file.
    const DataObject* findByName(std::string_view name) const;
    const DataObject* findByGuid(const Guid& guid) const;

    // Templates: the standard ones, then those the file declared. Lookups
    // ignore case; a file's own declaration wins over a standard one.
    const Template* findTemplate(std::string_view name) const;
    int templateIndex(std::string_view name) const;
    const Template& templateAt(uint32_t index) const
    {
        const uint32_t baseCount = base_ ? uint32_t(base_->declared_.size()) : 0;
        return index < baseCount ? base_->declared_[index] : declared_[index - baseCount];
    }
    std::span<const Template> declaredTemplates() const { return declared_; }

    const Value& valueAt(uint32_t index) const { return values_[index]; }
    std::string_view stringAt(uint32_t offset, uint32_t length) const
    {
        return std::string_view(bytes_).substr(offset, length);
    }

private:
    friend class Builder;
    friend class DataObject;
    std::string bytes_;  // the file (decompressed); names and strings point into it
    std::vector<DataObject> objects_;
    std::vector<uint32_t> topLevel_;
    std::vector<Value> values_;
    std::vector<Child> children_;
    std::vector<Template> declared_;
    std::unordered_map<std::string_view, uint32_t, CaseInsensitiveHash, CaseInsensitiveEqual> declaredByName_;
    mutable std::unordered_map<std::string_view, uint32_t> objectsByName_;
    mutable std::unordered_map<std::string, uint32_t> objectsByGuid_;  // key: the 16 GUID bytes
    mutable bool indexBuilt_ = false;
    void buildIndex() const;
    const Document* base_ = nullptr;  // the standard templates
};

// Hot accessors, inline: loaders call them once per vertex component.
inline const Value& ValueRef::value() const { return doc_->valueAt(index_); }
inline ValueKind ValueRef::kind() const { return value().kind; }
inline Primitive ValueRef::primitive() const { return value().primitive; }

inline int64_t ValueRef::asInteger() const
{
    if (!doc_) return 0;
    const Value& v = value();
    if (v.kind == ValueKind::Integer) return v.integer;
    if (v.kind == ValueKind::Float) return (v.real > -9.2e18 && v.real < 9.2e18) ? int64_t(v.real) : 0;
    return 0;
}

inline double ValueRef::asDouble() const
{
    if (!doc_) return 0;
    const Value& v = value();
    if (v.kind == ValueKind::Float) return v.real;
    if (v.kind == ValueKind::Integer) return double(v.integer);
    return 0;
}

inline uint32_t ValueRef::size() const
{
    if (!doc_) return 0;
    const Value& v = value();
    return (v.kind == ValueKind::Array || v.kind == ValueKind::Struct) ? v.count : 0;
}

inline ValueRef ValueRef::operator[](uint32_t i) const
{
    if (i >= size()) return {};
    return ValueRef(doc_, value().node.first + i);
}

// The standard templates (Header, Mesh, Frame, SkinWeights, ...), parsed once.
const Document& standardTemplates();

}  // namespace qx::xfile
