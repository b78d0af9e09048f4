#pragma once

// Shared fixtures of the database tests: a scratch working folder, a
// resource type that counts its instances, and a handler that builds it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/data_handler.h"
#include "database/delete_destruct.h"
#include "database/smart_pointer.h"
#include "log/log_sink.h"

namespace dbtest {

namespace fs = std::filesystem;

// Makes a fresh folder the working folder for the test's lifetime.
class ScratchFolder {
public:
    ScratchFolder()
    {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qxdb-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        fs::current_path(path_);
    }
    ~ScratchFolder()
    {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path previous_;
    fs::path path_;
};

inline void writeBytes(const fs::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A resource that knows how many of its kind are alive.
struct Tracked {
    static inline int alive = 0;
    std::string text;
    explicit Tracked(std::string t) : text(std::move(t)) { ++alive; }
    ~Tracked() { --alive; }
};

using TrackedHandle = QXSmartPointer<Tracked, DeleteDestruct>;

// Builds a Tracked from the bytes; counts its loads; can be told to fail.
class TrackedHandler : public QXDataHandler {
public:
    int loads = 0;
    bool failLoad = false;
    bool failSave = false;

    bool load(const void* bytes, int length, void** resource, std::string& error) override
    {
        ++loads;
        if (failLoad) {
            error = "tracked handler refused";
            return false;
        }
        *resource = new Tracked(std::string(static_cast<const char*>(bytes), static_cast<size_t>(length)));
        return true;
    }
    bool save(void* resource, int, char** bytes, int* length, std::string&) override
    {
        if (failSave)
            return false;
        const std::string& text = static_cast<Tracked*>(resource)->text;
        *bytes = new char[text.size()];
        std::copy(text.begin(), text.end(), *bytes);
        *length = static_cast<int>(text.size());
        return true;
    }
};

// Collects what reaches logSink during a test.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        logSink = [](const char* text) { lines().push_back(text); };
    }
    ~LogCapture() { logSink = nullptr; }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> captured;
        return captured;
    }
};

} // namespace dbtest
