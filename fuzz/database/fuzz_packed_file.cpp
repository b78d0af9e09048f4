// Fuzzes the packed database: any bytes, taken as a pack file (gzip-wrapped
// or plain), must unpack without crashing, hanging or allocating without
// bound, and every entry it keeps must load byte-identical: as a private
// copy, and shared as loaders use it (a second load binds the first
// resource, the size is known while it is loaded, and it goes once unused),
// with the pack unpacked on a worker thread as the player starts it.
//
//   scripts/fuzz-smoke 60        (builds with clang and runs every target)
//   build-fuzz/bin/fuzz_packed_file fuzz/database/corpus

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/data_handler_raw.h"
#include "database/database_packed_file.h"
#include "database/null_destruct.h"
#include "database/smart_pointer.h"

namespace {

// The pack file the database reads; removed when the process ends.
struct ScratchFile {
    std::string path = "/tmp/fuzz_packed_file_" + std::to_string(::getpid()) + ".dat";
    ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string& scratchPath()
{
    static const ScratchFile file;
    return file.path;
}

bool writeInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(scratchPath().c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// Every entry loaded shared, twice, from a second database over the pack,
// unpacked in the background as at the player's start.
void loadShared(const PackContents& contents)
{
    QXDatabasePackedFile database;
    if (!database.open(scratchPath()))
        std::abort();
    database.unpackInBackground();
    const std::set<std::string> names(contents.names.begin(), contents.names.end());
    std::vector<std::unique_ptr<QXDataHandler_Raw>> handlers;
    {
        std::vector<std::unique_ptr<QXSmartPointer<void, NullDestruct>>> handles;
        for (const std::string& name : names) {
            const PackEntry* entry = contents.find(name);
            if (entry == nullptr || name.empty())
                continue;
            std::string error;
            handlers.push_back(std::make_unique<QXDataHandler_Raw>());
            handles.push_back(std::make_unique<QXSmartPointer<void, NullDestruct>>());
            if (!database.loadData(name, *handlers.back(), *handles.back(), 0, error) || !database.isLoaded(name) ||
                database.getDataSize(name) != entry->size)
                std::abort();
            QXDataHandler_Raw again;
            QXSmartPointer<void, NullDestruct> second;
            if (!database.loadData(name, again, second, 0, error) || second.object != handles.back()->object ||
                again.lastBuffer != nullptr)
                std::abort();
        }
    }
    database.releaseUnused();
    for (const std::string& name : names) {
        if (database.isLoaded(name))
            std::abort();
    }
    for (const auto& handler : handlers)
        delete[] handler->lastBuffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!writeInput(data, size))
        return 0;
    QXDatabasePackedFile database;
    if (!database.open(scratchPath()))
        return 0;
    const PackContents& contents = database.packContents();
    for (const std::string& name : contents.names) {
        const PackEntry* entry = contents.find(name);
        QXDataHandler_Raw handler;
        QXSmartPointer<void, NullDestruct> handle;
        std::string error;
        const bool loaded = database.loadData(name, handler, handle, uniqueInstance, error);
        if (loaded != (entry != nullptr && !name.empty()))
            std::abort();
        if (loaded) {
            if (handler.lastLength != entry->size ||
                std::memcmp(handler.lastBuffer, entry->bytes.get(), static_cast<size_t>(entry->size)) != 0)
                std::abort();
            delete[] handler.lastBuffer;
        }
    }
    loadShared(contents);
    return 0;
}
