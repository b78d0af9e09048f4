/*
 * Serves loads from one pack unpacked whole into memory, optionally on a worker thread.
 * packContents is the single place that waits for the worker or unpacks inline, and it reports
 * damage once. loadData rebinds registered names first, then hands the found entry's bytes to the
 * handler.
 */
#include "database/database_packed_file.h"

#include <system_error>

#include "database/pack_unpacker.h"
#include "log/log_sink.h"

int QXDatabasePackedFile::uniqueInstanceCounter = 0;

namespace {

// Problems named in the one damage report; the rest are counted.
constexpr size_t reportedProblems = 4;

// Example: six problems give the first four joined by semicolons, then "; and 2 more".
void reportDamage(const std::string& path, const PackContents& contents)
{
    if (contents.problems.empty())
        return;
    std::string line = "QXDatabasePackedFile - Damaged pack " + path + ": ";
    for (size_t i = 0; i < contents.problems.size() && i < reportedProblems; ++i) {
        if (i)
            line += "; ";
        line += contents.problems[i];
    }
    if (contents.problems.size() > reportedProblems)
        line += "; and " + std::to_string(contents.problems.size() - reportedProblems) + " more";
    logToSink(line.c_str());
}

} // namespace

QXDatabasePackedFile::QXDatabasePackedFile() : registry_("QXDatabasePackedFile") {}

bool QXDatabasePackedFile::open(const std::string& path)
{
    if (unpacking_.valid()) {
        // Nothing was looked up yet, so the unpacking done ahead is dropped:
        // the first lookup unpacks the pack opened last, as without it.
        unpacking_.wait();
        // Resetting the future and the contents lets a later unpack start over for the new path.
        unpacking_ = std::future<void>();
        contents_ = PackContents();
    }
    // A failed magic check keeps the previous path.
    if (!packHasMagic(path))
        return false;
    path_ = path;
    return true;
}

void QXDatabasePackedFile::unpackInBackground()
{
    // No worker starts without an opened path, after unpacking has finished, or while a worker is
    // already running.
    if (path_.empty() || contents_.unpacked || unpacking_.valid())
        return;
    try {
        // The worker writes contents_ through this, so contents_ must not be read until the future
        // is waited on, which open and packContents do.
        unpacking_ = std::async(std::launch::async, [this, path = path_] { unpackPack(path, contents_); });
    } catch (const std::system_error&) {
        // No worker thread: the first lookup unpacks.
    }
}

const PackContents& QXDatabasePackedFile::packContents()
{
    // get rethrows any exception the worker threw.
    if (unpacking_.valid())
        unpacking_.get();
    // Covers a pack never unpacked in the background, including when no thread could be started.
    if (!contents_.unpacked)
        unpackPack(path_, contents_);
    if (!damageReported_) {
        damageReported_ = true;
        reportDamage(path_, contents_);
    }
    return contents_;
}

bool QXDatabasePackedFile::loadData(const std::string& name, QXDataHandler& handler, QXSmartPointerAbstract& handle,
                                    unsigned flags, std::string& error)
{
    const auto lookup = registry_.bindRegistered(name, handle, error);
    if (lookup != QXDatabaseRegistry::Lookup::absent)
        return lookup == QXDatabaseRegistry::Lookup::bound;
    if (name.empty()) {
        error = "QXDatabasePackedFile - Cannot open empty filename ";
        return false;
    }
    const PackEntry* entry = packContents().find(name);
    if (!entry) {
        error = "Cannot find packed data: ";
        error += name;
        return false;
    }
    void* object = nullptr;
    if (!handler.load(entry->bytes.get(), entry->size, &object, error))
        return false;
    registry_.add(name, flags, uniqueInstanceCounter, handle, object, entry->size);
    return true;
}

int QXDatabasePackedFile::getDataSize(const std::string& name)
{
    // Sizes come from the registry, so names not yet loaded give 0.
    const RegistryEntry* entry = registry_.find(name);
    return entry ? entry->size : 0;
}

// Writing is accepted and ignored.
bool QXDatabasePackedFile::writeFile(const std::string&, const char*, int, std::string&)
{
    return true;
}

bool QXDatabasePackedFile::isLoaded(const std::string& name)
{
    return registry_.isLoaded(name);
}

bool QXDatabasePackedFile::saveData(const std::string& name, QXDataHandler& handler, std::string& error)
{
    return registry_.saveData(name, handler, error);
}

bool QXDatabasePackedFile::releaseUnused()
{
    return registry_.releaseUnused();
}
