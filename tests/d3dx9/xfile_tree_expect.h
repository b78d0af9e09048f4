/*
 * Compares two .x documents with gtest: top-level objects pairwise, then each object's template
 * name, name, GUID, members and children in order. Integers and strings must match exactly, and
 * floats within 1e-5. Arrays and records compare element by element, with a slash path such as
 * weights/1 in the failure message. Embedded children recurse, while references compare only by
 * their stored name and GUID, without being resolved.
 */
#pragma once
// Checks that two .x trees hold the same objects, names, members and
// children, whatever encoding they were read from.

#include "platform/d3dx9/xfile/xfile_document.h"

#include <gtest/gtest.h>

#include <string>

namespace xfile_test {

inline void expectSameValue(qx::xfile::ValueRef a, qx::xfile::ValueRef b, const std::string& path)
{
    using qx::xfile::ValueKind;
    // A failed ASSERT in a void helper returns only from this call, so the caller goes on with its
    // other members.
    ASSERT_EQ(a.kind(), b.kind()) << path;
    switch (a.kind()) {
    case ValueKind::Integer: EXPECT_EQ(a.asInteger(), b.asInteger()) << path; break;
    // A tolerance of 1e-5 lets values read as 32-bit floats match the same values read as 64-bit
    // floats.
    case ValueKind::Float: EXPECT_NEAR(a.asDouble(), b.asDouble(), 1e-5) << path; break;
    case ValueKind::String: EXPECT_EQ(a.asString(), b.asString()) << path; break;
    // This branch handles arrays and records, comparing their sizes and then each element in turn.
    default:
        ASSERT_EQ(a.size(), b.size()) << path;
        for (uint32_t i = 0; i < a.size(); ++i) expectSameValue(a[i], b[i], path + "/" + std::to_string(i));
    }
}

inline void expectSameObject(const qx::xfile::DataObject& a, const qx::xfile::DataObject& b)
{
    // Labels every failure inside this object with its template and name.
    SCOPED_TRACE(std::string(a.templateName()) + " " + std::string(a.name()));
    EXPECT_EQ(a.templ().name, b.templ().name);
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.guid(), b.guid());
    ASSERT_EQ(a.memberCount(), b.memberCount());
    for (uint32_t i = 0; i < a.memberCount(); ++i) {
        expectSameValue(a.member(i), b.member(i), std::string(a.templ().members[i].name));
    }
    ASSERT_EQ(a.children().size(), b.children().size());
    for (size_t i = 0; i < a.children().size(); ++i) {
        const qx::xfile::Child& ca = a.children()[i];
        const qx::xfile::Child& cb = b.children()[i];
        ASSERT_EQ(ca.isReference(), cb.isReference());
        if (ca.isReference()) {
            EXPECT_EQ(ca.referenceName, cb.referenceName);
            EXPECT_EQ(ca.referenceGuid, cb.referenceGuid);
        } else {
            // Each object is looked up in its own document, because child indexes differ between
            // the two trees.
            expectSameObject(a.document().object(ca.object), b.document().object(cb.object));
        }
    }
}

inline void expectSameTree(const qx::xfile::Document& a, const qx::xfile::Document& b)
{
    const auto topA = a.topLevel();
    const auto topB = b.topLevel();
    ASSERT_EQ(topA.size(), topB.size());
    for (size_t i = 0; i < topA.size(); ++i) expectSameObject(*topA[i], *topB[i]);
}

}  // namespace xfile_test
