#pragma once
// Reads a DirectX .x file (text, binary, or MSZIP-compressed; 32- or 64-bit
// floats) into a Document: one tree of data objects that mesh and hierarchy
// loaders walk. Damaged or hostile input is refused with a message.

#include "platform/d3dx9/xfile/xfile_document.h"

#include <cstddef>
#include <memory>
#include <string>

namespace qx::xfile {

struct ReadResult {
    std::unique_ptr<Document> document;  // null on failure
    std::string error;                   // why it failed
    explicit operator bool() const { return document != nullptr; }
};

ReadResult readXFile(const void* data, size_t size);

}  // namespace qx::xfile
