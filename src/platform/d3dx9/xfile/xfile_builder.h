#pragma once
// Write access to a Document's storage for the parser. Only the parser and
// the standard-template set build documents.

#include "platform/d3dx9/xfile/xfile_document.h"

namespace qx::xfile {

class Builder {
public:
    explicit Builder(Document& doc) : doc_(doc) {}

    Document& doc() { return doc_; }
    std::string& bytes() { return doc_.bytes_; }
    std::vector<Value>& values() { return doc_.values_; }
    std::vector<Child>& children() { return doc_.children_; }
    std::vector<uint32_t>& topLevel() { return doc_.topLevel_; }
    void setBase(const Document* base) { doc_.base_ = base; }

    // Appends an object (members and children are filled in later).
    uint32_t addObject(std::string_view templateName, uint32_t templ, std::string_view name);
    DataObject& object(uint32_t index) { return doc_.objects_[index]; }
    void setMembers(uint32_t object, uint32_t first, uint32_t count);
    void setChildren(uint32_t object, uint32_t first, uint32_t count);
    void setGuid(uint32_t object, const Guid& guid) { doc_.objects_[object].guid_ = guid; }

    // Declares a template; a later declaration of the same name replaces it.
    void declareTemplate(Template templ);

private:
    Document& doc_;
};

}  // namespace qx::xfile
