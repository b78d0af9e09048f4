/*
 * Copies loaded bytes verbatim into a new array, and copies a resource back out for saving.
 */
#include "database/data_handler_raw.h"

#include <cstring>

bool QXDataHandler_Raw::load(const void* bytes, int length, void** resource, std::string&)
{
    const size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    // A zero or negative length still allocates an empty array, so lastBuffer is never null after
    // a load; lastLength keeps the raw length.
    lastBuffer = new char[count];
    if (count)
        std::memcpy(lastBuffer, bytes, count);
    lastLength = length;
    *resource = lastBuffer;
    return true;
}

bool QXDataHandler_Raw::save(void* resource, int size, char** bytes, int* length, std::string&)
{
    const size_t count = size > 0 ? static_cast<size_t>(size) : 0;
    *bytes = new char[count];
    if (count)
        std::memcpy(*bytes, resource, count);
    *length = static_cast<int>(count);
    return true;
}
