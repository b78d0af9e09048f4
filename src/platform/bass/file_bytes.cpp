/*
 * Opens the file in binary mode, seeks to `offset`, reads the rest and trims it to `length` when
 * non-zero; a failed open or seek, or no bytes left, gives false.
 */
#include "platform/bass/file_bytes.h"

#include <fstream>
#include <iterator>

namespace qxbass {

bool readFileBytes(const char* path, std::uint64_t offset, std::uint64_t length, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (length != 0 && out.size() > length)
        out.resize(static_cast<std::size_t>(length));
    return !out.empty();
}

} // namespace qxbass
