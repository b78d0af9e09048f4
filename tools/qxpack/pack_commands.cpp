/*
 * Implements the qxpack subcommands on top of the database's packed-file reader and the pack
 * writer. The reading commands open a pack through openPack, which returns a pointer into the
 * QXDatabasePackedFile each caller keeps on its stack, so the contents live only as long as that
 * object. Errors go through failWith, which prints and returns 1. A command either returns that
 * value directly or stores it in its status and carries on.
 */
#include "pack_commands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "database/database_packed_file.h"
#include "database/pack_format.h"

namespace fs = std::filesystem;

namespace {

int failWith(const std::string& message)
{
    std::fprintf(stderr, "qxpack: %s\n", message.c_str());
    return 1;
}

// Opens and unpacks a pack; null with a message when it is not one.
const PackContents* openPack(QXDatabasePackedFile& database, const std::string& path)
{
    if (!database.open(path)) {
        failWith("not a pack (missing, unreadable or wrong magic): " + path);
        return nullptr;
    }
    return &database.packContents();
}

// A pack name as a relative path below the output folder; false for names
// that would leave it.
bool safeRelativePath(const std::string& name, fs::path& out)
{
    std::string spelled = name;
    // Backslashes become '/' so that names packed with --backslash split into folders:
    // fonts\sans.txt is extracted as fonts/sans.txt.
    for (char& c : spelled)
        if (c == '\\')
            c = '/';
    fs::path path(spelled);
    if (spelled.empty() || path.is_absolute())
        return false;
    // Any ".." component is refused, even one that would stay inside the folder, such as a/../b.
    for (const auto& part : path)
        if (part == "..")
            return false;
    out = path;
    return true;
}

} // namespace

int runCreate(const std::string& outPath, const std::string& folder, bool backslash, const PackWriteOptions& options)
{
    std::vector<PackItem> items;
    std::vector<std::string> skipped;
    std::string error;
    if (!collectFolder(folder, backslash, items, skipped, error, outPath))
        return failWith(error);
    // Empty files found below the folder are reported but not packed.
    for (const auto& name : skipped)
        std::fprintf(stderr, "qxpack: skipping empty file %s (the player refuses empty files)\n", name.c_str());
    if (items.empty())
        return failWith("nothing to pack in " + folder);
    if (!writePack(outPath, items, options, error))
        return failWith(error);
    std::printf("qxpack: wrote %s (%zu entries, %s%s)\n", outPath.c_str(), items.size(),
                options.lzma ? "LZMA" : "stored", options.gzip ? ", gzip" : "");
    return 0;
}

int runList(const std::string& packPath)
{
    QXDatabasePackedFile database;
    const PackContents* contents = openPack(database, packPath);
    if (!contents)
        return 1;
    std::printf("%-6s %12s %12s  %s\n", "kind", "stored", "size", "name");
    for (const auto& name : contents->names) {
        auto it = contents->entries.find(name);
        // A name without an entry is listed as stored with size 0, and an entry without bytes
        // shows as damaged.
        const PackEntry* entry = it == contents->entries.end() ? nullptr : &it->second;
        const bool readable = entry && entry->bytes;
        std::printf("%-6s %12d %12s  %s\n", entry && entry->compression == pack_format::lzma ? "lzma" : "stored",
                    entry ? entry->storedSize : 0, readable ? std::to_string(entry->size).c_str() : "damaged",
                    name.c_str());
    }
    // The listing is printed in full even for a failed pack; only the exit code reports the
    // failure.
    return contents->failed ? 1 : 0;
}

int runExtract(const std::string& packPath, const std::string& outFolder)
{
    QXDatabasePackedFile database;
    const PackContents* contents = openPack(database, packPath);
    if (!contents)
        return 1;
    // A pack that failed to unpack gives status 1, even though its readable entries are still
    // written.
    int status = contents->failed ? 1 : 0;
    for (const auto& [name, entry] : contents->entries) {
        fs::path relative;
        // Entries without bytes, the ones runList shows as damaged, are skipped.
        if (!entry.bytes)
            continue;
        if (!safeRelativePath(name, relative)) {
            status = failWith("not extracting a name that leaves the folder: " + name);
            continue;
        }
        const fs::path target = fs::path(outFolder) / relative;
        std::error_code failure;
        // A directory error is not reported here; it shows up when the write or the close below
        // fails.
        fs::create_directories(target.parent_path(), failure);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(entry.bytes.get()), entry.size);
        out.close();
        // Checking after close also catches errors raised while flushing the data.
        if (!out)
            status = failWith("cannot write " + target.string());
    }
    return status;
}

int runVerify(const std::string& packPath)
{
    QXDatabasePackedFile database;
    const PackContents* contents = openPack(database, packPath);
    if (!contents)
        return 1;
    size_t good = 0;
    for (const auto& name : contents->names)
        good += contents->find(name) ? 1 : 0;
    if (contents->failed) {
        for (const auto& problem : contents->problems)
            std::fprintf(stderr, "qxpack: %s: %s\n", packPath.c_str(), problem.c_str());
        return failWith(packPath + ": " + std::to_string(contents->names.size() - good) + " of " +
                        std::to_string(contents->names.size()) + " entries damaged");
    }
    std::printf("qxpack: %s: all %zu entries decode to their declared size\n", packPath.c_str(), good);
    return 0;
}
