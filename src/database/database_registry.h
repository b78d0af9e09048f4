#pragma once

#include <map>
#include <memory>
#include <string>

#include "database/data_handler.h"
#include "database/registry_entry.h"
#include "database/smart_pointer_abstract.h"

// The registry a database keeps: key (exact bytes, case-sensitive) to the
// resource built for it. Shared by both database classes; className is the
// prefix of their messages.
class QXDatabaseRegistry {
public:
    explicit QXDatabaseRegistry(std::string className);
    ~QXDatabaseRegistry();
    QXDatabaseRegistry(const QXDatabaseRegistry&) = delete;
    QXDatabaseRegistry& operator=(const QXDatabaseRegistry&) = delete;

    enum class Lookup { absent, bound, refused };

    // The first step of every load: binds handle to the resource registered
    // under the plain name. A key that belongs to a unique instance is
    // refused with a message, as sharing it would break its privacy.
    Lookup bindRegistered(const std::string& name, QXSmartPointerAbstract& handle, std::string& error) const;

    // Registers a freshly built resource and binds handle to it: under the
    // name, with a registry clone of the handle; or, with uniqueInstance,
    // under "name_N" with N taken from uniqueCounter, and no clone.
    void add(const std::string& name, unsigned flags, int& uniqueCounter, QXSmartPointerAbstract& handle,
             void* object, int size);

    bool isLoaded(const std::string& name) const;
    const RegistryEntry* find(const std::string& name) const;

    // Serialises a registered resource through handler into a loose file.
    bool saveData(const std::string& name, QXDataHandler& handler, std::string& error) const;

    bool releaseUnused();

private:
    std::string className_;
    // Entries live on the heap so the counts handles point at never move.
    std::map<std::string, std::unique_ptr<RegistryEntry>> entries_;
};
