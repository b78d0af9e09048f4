// Fuzzes the vectorN number-file loader as a script uses it. The first byte
// sizes the list (as a script must before reading); the rest is the file,
// loaded through the database (loose files) as text, which ends at its first
// zero byte. Checks that the loader reads what the text reader reads from
// the same text, stays inside the list, and that the list written back as a
// file loads again completely.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "database/database_filesystem.h"
#include "scriptlib/number_list_text.h"
#include "scriptlib/vector_n.h"
#include "scriptlib/vector_n_file.h"

namespace {

// A scratch folder of this process for the files, and the loose-file
// database the loader reads through; the folder goes when the process ends.
struct Scratch {
    std::string folder;
    QXDatabaseFilesystem database;
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-fuzz-vectorn-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        currentDatabase = &database;
    }
    ~Scratch()
    {
        currentDatabase = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

bool writeFile(const std::string& path, const char* bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static Scratch scratch;
    const int count = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::string input = scratch.folder + "/numbers.txt";
    if (!writeFile(input, text, size - 1))
        return 0;

    VectorN vector(count);
    readVectorNFile(vector, input);
    if (vector.values().size() != static_cast<size_t>(count))
        std::abort();
    VectorN expected(count);
    readVectorNText(expected, std::string_view(text, strnlen(text, size - 1)));
    if (!sameBits(vector.values(), expected.values()))
        std::abort();

    const std::string output = scratch.folder + "/written.txt";
    if (!writeVectorNFile(vector, output))
        std::abort();
    VectorN again(count);
    readVectorNFile(again, output);
    const std::string written = formatNumberList(vector.values().data(), vector.values().size());
    std::vector<float> reread(static_cast<size_t>(count));
    if (readNumberList(written, reread.data(), reread.size()) != reread.size() || !sameBits(again.values(), reread))
        std::abort();
    currentDatabase->releaseUnused();
    return 0;
}
