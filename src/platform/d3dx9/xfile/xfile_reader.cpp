/*
 * Checks the 16-byte .x header (magic, two-digit major and minor version, format, float width) and
 * fills a new Document from it. Compressed formats keep the header and append the
 * MSZIP-decompressed body; other formats copy the whole file. parseBody then reads the body
 * against the standard templates. Each failure returns a ReadResult with a message and no
 * document, and ParseError and std::bad_alloc are both turned into messages.
 */
#include "platform/d3dx9/xfile/xfile_reader.h"

#include "platform/d3dx9/xfile/xfile_builder.h"
#include "platform/d3dx9/xfile/xfile_mszip.h"
#include "platform/d3dx9/xfile/xfile_parser.h"
#include "platform/d3dx9/xfile/xfile_token.h"

#include <cstring>
#include <new>

namespace qx::xfile {

namespace {

constexpr size_t kMaxFileSize = 0x7FFFFFFF;  // offsets into the file are 32-bit

bool digits(const char* p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
    }
    return true;
}

}  // namespace

ReadResult readXFile(const void* data, size_t size)
{
    ReadResult result;
    const char* bytes = static_cast<const char*>(data);
    // Header layout: "xof ", 4 version digits, a 4-byte format, then 4 float-size digits.
    if (size < 16 || std::memcmp(bytes, "xof ", 4) != 0) {
        result.error = "not a .x file (no \"xof \" header)";
        return result;
    }
    if (size > kMaxFileSize) {
        result.error = "file too large";
        return result;
    }
    if (!digits(bytes + 4, 4) || !digits(bytes + 12, 4)) {
        result.error = "malformed .x header";
        return result;
    }
    auto doc = std::make_unique<Document>();
    // For example, "0303" gives major 3, minor 3.
    doc->majorVersion = uint16_t((bytes[4] - '0') * 10 + (bytes[5] - '0'));
    doc->minorVersion = uint16_t((bytes[6] - '0') * 10 + (bytes[7] - '0'));
    const std::string_view format(bytes + 8, 4);
    const std::string_view floatSize(bytes + 12, 4);
    if (floatSize == "0032") {
        doc->floatBits = 32;
    } else if (floatSize == "0064") {
        doc->floatBits = 64;
    } else {
        result.error = "unsupported float size \"" + std::string(floatSize) + "\"";
        return result;
    }
    if (format == "txt " || format == "tzip") {
        doc->encoding = Encoding::Text;
    } else if (format == "bin " || format == "bzip") {
        doc->encoding = Encoding::Binary;
    } else {
        result.error = "unknown .x format \"" + std::string(format) + "\"";
        return result;
    }
    doc->compressed = format == "tzip" || format == "bzip";

    try {
        // The stored body keeps the header bytes, because the parser starts reading at byte 16.
        std::string& body = Builder(*doc).bytes();
        if (doc->compressed) {
            body.assign(bytes, 16);
            if (!decompressMszip(static_cast<const unsigned char*>(data), size, body, result.error)) return result;
        } else {
            body.assign(bytes, size);
        }
        parseBody(*doc, &standardTemplates());
    } catch (const ParseError& e) {
        result.error = e.what();
        return result;
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
        return result;
    }
    // A document is handed back only after a full parse.
    result.document = std::move(doc);
    return result;
}

}  // namespace qx::xfile
