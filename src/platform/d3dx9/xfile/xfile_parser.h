#pragma once
// Parses the body of a .x file (after its 16-byte header, already
// decompressed) into a Document. Throws ParseError with a message that says
// what is wrong and where.

#include "platform/d3dx9/xfile/xfile_document.h"

namespace qx::xfile {

// Limits that keep hostile files from exhausting the stack or memory.
struct ParseLimits {
    uint32_t maxObjectDepth = 128;
    uint32_t maxStructDepth = 16;
    // Stored values may not exceed this many per byte of input (plus a little).
    uint32_t valuesPerByte = 16;
};

// doc.bytes_ must already hold the whole (decompressed) file and doc's
// encoding/floatBits be set; parsing starts at byte 16.
void parseBody(Document& doc, const Document* standard, const ParseLimits& limits = {});

}  // namespace qx::xfile
