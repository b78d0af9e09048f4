// Fuzzes the .x reader: any bytes must parse or be refused with a message;
// a parsed tree is walked whole, references included.
#include "platform/d3dx9/xfile/xfile_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace qx::xfile;

double walkValue(ValueRef v, int depth)
{
    double sum = 0;
    switch (v.kind()) {
    case ValueKind::Integer:
    case ValueKind::Float: return v.asDouble();
    case ValueKind::String: return double(v.asString().size());
    default:
        for (uint32_t i = 0; i < v.size(); ++i) sum += walkValue(v[i], depth + 1);
        if (const Template* t = v.structTemplate()) {
            for (const TemplateMember& m : t->members) sum += v.member(m.name).valid() ? 1 : 0;
        }
        return sum;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadResult r = readXFile(data, size);
    if (!r) {
        if (r.error.empty()) std::abort();  // a refusal must say why
        return 0;
    }
    const Document& doc = *r.document;
    volatile double sink = 0;
    for (uint32_t i = 0; i < doc.objectCount(); ++i) {
        const DataObject& o = doc.object(i);
        for (uint32_t m = 0; m < o.memberCount(); ++m) sink = sink + walkValue(o.member(m), 0);
        for (const Child& c : o.children()) {
            const DataObject* target = doc.resolve(c);
            if (target) sink = sink + double(target->index());
        }
    }
    return 0;
}
