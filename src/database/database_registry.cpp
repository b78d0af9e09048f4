#include "database/database_registry.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "database/loose_file_path.h"
#include "database/qx_database.h"

namespace {

// Counts still referenced by handles when their database went away; kept
// here, reachable, until the process ends. The list itself is never
// destroyed, so handles in static storage may still drop their counts while
// the process exits.
std::vector<std::unique_ptr<RegistryEntry>>& orphanedEntries()
{
    static auto* entries = new std::vector<std::unique_ptr<RegistryEntry>>;
    return *entries;
}

} // namespace

QXDatabaseRegistry::QXDatabaseRegistry(std::string className) : className_(std::move(className)) {}

QXDatabaseRegistry::~QXDatabaseRegistry()
{
    for (auto& [key, entry] : entries_) {
        delete entry->handle;
        entry->handle = nullptr;
        // Handles outside the registry still point at this count; leave it
        // allocated for them rather than leave them pointing at freed memory.
        if (entry->refCount > 0)
            orphanedEntries().push_back(std::move(entry));
    }
}

QXDatabaseRegistry::Lookup QXDatabaseRegistry::bindRegistered(const std::string& name, QXSmartPointerAbstract& handle,
                                                              std::string& error) const
{
    auto found = entries_.find(name);
    if (found == entries_.end())
        return Lookup::absent;
    const RegistryEntry& entry = *found->second;
    if (!entry.handle) {
        error = className_ + " - Name is taken by a unique instance: ";
        error += name;
        return Lookup::refused;
    }
    handle.assign(*entry.handle);
    return Lookup::bound;
}

void QXDatabaseRegistry::add(const std::string& name, unsigned flags, int& uniqueCounter,
                             QXSmartPointerAbstract& handle, void* object, int size)
{
    const bool unique = (flags & uniqueInstance) != 0;
    std::string key = name;
    if (unique) {
        // Skip numbers whose key is already taken, so a new entry never
        // replaces one that handles are bound to.
        do {
            key = name + "_" + std::to_string(uniqueCounter);
            ++uniqueCounter;
        } while (entries_.count(key));
    }
    auto entry = std::make_unique<RegistryEntry>();
    handle.init(object, &entry->refCount, true);
    if (!unique)
        entry->handle = handle.clone();
    entry->size = size;
    entry->object = object;
    entries_[key] = std::move(entry);
}

bool QXDatabaseRegistry::isLoaded(const std::string& name) const
{
    return entries_.count(name) != 0;
}

const RegistryEntry* QXDatabaseRegistry::find(const std::string& name) const
{
    auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second.get();
}

bool QXDatabaseRegistry::saveData(const std::string& name, QXDataHandler& handler, std::string& error) const
{
    const RegistryEntry* entry = find(name);
    if (!entry) {
        error = className_ + "::saveData - no such registered filename: ";
        error += name;
        return false;
    }
    char* bytes = nullptr;
    int length = 0;
    if (!handler.save(entry->object, entry->size, &bytes, &length, error)) {
        delete[] bytes;
        error = "Error saving object to memory : ";
        error += name;
        return false;
    }
    std::unique_ptr<char[]> owned(bytes);
    FILE* file = openLooseFile(name, "wb");
    if (!file) {
        error = className_ + " - Cannot create file: ";
        error += name;
        return false;
    }
    const size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    const bool written = std::fwrite(owned.get(), 1, count, file) == count;
    if (std::fclose(file) != 0 || !written) {
        error = className_ + " - Cannot write file: ";
        error += name;
        return false;
    }
    return true;
}

bool QXDatabaseRegistry::releaseUnused()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        RegistryEntry& entry = *it->second;
        // A shared entry at count 1 is held only by the registry's clone;
        // deleting the clone ends the resource. A unique entry has no clone:
        // at count 0 its last handle already ended it; above 0 a caller
        // still holds it and the count must stay.
        const bool unused = entry.handle ? entry.refCount <= 1 : entry.refCount <= 0;
        if (unused) {
            delete entry.handle;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}
