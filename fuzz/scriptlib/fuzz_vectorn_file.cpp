// Fuzzes the vectorN number-file reader. The first byte sizes the list (as a
// script must before reading); the rest is the file text, which the text
// loader ends at its first zero byte. Checks that the reader stays inside
// the list and that whatever it read writes back as a file that reads again
// completely.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "scriptlib/number_list_text.h"
#include "scriptlib/vector_n.h"
#include "scriptlib/vector_n_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int count = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::string_view fileText(text, strnlen(text, size - 1));

    VectorN vector(count);
    readVectorNText(vector, fileText);
    if (vector.values().size() != static_cast<size_t>(count))
        std::abort();

    const size_t read = readNumberList(fileText, vector.values().data(), vector.values().size());
    const std::string written = formatNumberList(vector.values().data(), read);
    VectorN again(static_cast<int>(read));
    if (readNumberList(written, again.values().data(), again.values().size()) != read)
        std::abort();
    return 0;
}
