#include "platform/d3dx9/xfile/xfile_document.h"

#include "platform/d3dx9/xfile/xfile_builder.h"

#include <cstring>

namespace qx::xfile {

// ---- ValueRef ----

std::string_view ValueRef::asString() const
{
    if (!doc_ || value().kind != ValueKind::String) return {};
    const Value& v = value();
    return doc_->stringAt(v.node.first, v.count);
}

const Template* ValueRef::structTemplate() const
{
    if (!doc_ || value().kind != ValueKind::Struct) return nullptr;
    return &doc_->templateAt(value().node.templ);
}

ValueRef ValueRef::member(std::string_view name) const
{
    const Template* t = structTemplate();
    if (!t) return {};
    int i = t->memberIndex(name);
    return i < 0 ? ValueRef() : (*this)[uint32_t(i)];
}

// ---- DataObject ----

const Template& DataObject::templ() const { return doc_->templateAt(templ_); }

ValueRef DataObject::member(uint32_t i) const
{
    if (i >= memberCount_) return {};
    return ValueRef(doc_, firstMember_ + i);
}

ValueRef DataObject::member(std::string_view name) const
{
    int i = templ().memberIndex(name);
    return i < 0 ? ValueRef() : member(uint32_t(i));
}

std::span<const Child> DataObject::children() const
{
    return std::span<const Child>(doc_->children_.data() + firstChild_, childCount_);
}

// ---- Document ----

std::vector<const DataObject*> Document::topLevel() const
{
    std::vector<const DataObject*> result;
    result.reserve(topLevel_.size());
    for (uint32_t i : topLevel_) result.push_back(&objects_[i]);
    return result;
}

namespace {

std::string guidKey(const Guid& g)
{
    std::string key(16, '\0');
    std::memcpy(key.data(), &g.data1, 4);
    std::memcpy(key.data() + 4, &g.data2, 2);
    std::memcpy(key.data() + 6, &g.data3, 2);
    std::memcpy(key.data() + 8, g.data4, 8);
    return key;
}

}  // namespace

void Document::buildIndex() const
{
    // The first object with a name or GUID wins.
    for (const DataObject& o : objects_) {
        if (!o.name_.empty()) objectsByName_.emplace(o.name_, o.index_);
        if (o.guid_) objectsByGuid_.emplace(guidKey(*o.guid_), o.index_);
    }
    indexBuilt_ = true;
}

const DataObject* Document::findByName(std::string_view name) const
{
    if (name.empty()) return nullptr;
    if (!indexBuilt_) buildIndex();
    auto it = objectsByName_.find(name);
    return it == objectsByName_.end() ? nullptr : &objects_[it->second];
}

const DataObject* Document::findByGuid(const Guid& guid) const
{
    if (!indexBuilt_) buildIndex();
    auto it = objectsByGuid_.find(guidKey(guid));
    return it == objectsByGuid_.end() ? nullptr : &objects_[it->second];
}

const DataObject* Document::resolve(const Child& child) const
{
    if (!child.isReference()) return child.object < objects_.size() ? &objects_[child.object] : nullptr;
    if (const DataObject* o = findByName(child.referenceName)) return o;
    if (child.referenceGuid) return findByGuid(*child.referenceGuid);
    return nullptr;
}

std::vector<const DataObject*> Document::resolvedChildren(const DataObject& parent) const
{
    std::vector<const DataObject*> result;
    result.reserve(parent.childCount_);
    for (const Child& c : parent.children()) {
        if (const DataObject* o = resolve(c)) result.push_back(o);
    }
    return result;
}

int Document::templateIndex(std::string_view name) const
{
    const uint32_t baseCount = base_ ? uint32_t(base_->declared_.size()) : 0;
    auto it = declaredByName_.find(name);
    if (it != declaredByName_.end()) return int(baseCount + it->second);
    if (base_) {
        auto bit = base_->declaredByName_.find(name);
        if (bit != base_->declaredByName_.end()) return int(bit->second);
    }
    return -1;
}

const Template* Document::findTemplate(std::string_view name) const
{
    int i = templateIndex(name);
    return i < 0 ? nullptr : &templateAt(uint32_t(i));
}

// ---- Builder ----

uint32_t Builder::addObject(std::string_view templateName, uint32_t templ, std::string_view name)
{
    DataObject o;
    o.doc_ = &doc_;
    o.index_ = uint32_t(doc_.objects_.size());
    o.templ_ = templ;
    o.templateName_ = templateName;
    o.name_ = name;
    doc_.objects_.push_back(o);
    return o.index_;
}

void Builder::setMembers(uint32_t object, uint32_t first, uint32_t count)
{
    doc_.objects_[object].firstMember_ = first;
    doc_.objects_[object].memberCount_ = count;
}

void Builder::setChildren(uint32_t object, uint32_t first, uint32_t count)
{
    doc_.objects_[object].firstChild_ = first;
    doc_.objects_[object].childCount_ = count;
}

void Builder::declareTemplate(Template templ)
{
    std::string_view name = templ.name;
    doc_.declared_.push_back(std::move(templ));
    doc_.declaredByName_[name] = uint32_t(doc_.declared_.size() - 1);
}

}  // namespace qx::xfile
