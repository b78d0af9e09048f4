#include "database/data_handler_text.h"

#include <cstring>

bool QXDataHandler_Text::load(const void* bytes, int length, void** resource, std::string&)
{
    const size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    // Example: 100 bytes get 65536 and 70000 get 140000. Either way capacity exceeds count, so the
    // terminator at text[count] fits.
    const size_t capacity = count >= minimumBufferSize ? 2 * count : minimumBufferSize;
    char* text = new char[capacity];
    if (count)
        std::memcpy(text, bytes, count);
    text[count] = '\0';
    *resource = text;
    return true;
}

bool QXDataHandler_Text::save(void* resource, int, char** bytes, int* length, std::string&)
{
    const char* text = static_cast<const char*>(resource);
    // The saved length stops at the first zero byte and excludes the terminator.
    const size_t count = std::strlen(text);
    *bytes = new char[count];
    std::memcpy(*bytes, text, count);
    *length = static_cast<int>(count);
    return true;
}
