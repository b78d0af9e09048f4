#pragma once

#include <string>

#include "database/data_handler.h"
#include "database/smart_pointer_abstract.h"

// Load flag: build a private copy registered under a fresh key.
constexpr unsigned uniqueInstance = 2;

// A named-content store: turns a name into bytes, has a data handler build
// the resource, remembers it under the name and binds the caller's handle.
// Every operation reports failure by returning false and replacing the
// caller's error text with a message that ends with the offending name.
class QXDatabase {
public:
    virtual ~QXDatabase();

    // Writes raw bytes to a file; a length of -1 means up to the first zero.
    virtual bool writeFile(const std::string& name, const char* bytes, int length, std::string& error) = 0;

    // True when a resource is registered under exactly this key.
    virtual bool isLoaded(const std::string& name) = 0;

    // Fetches, builds, registers and binds. A registered name only binds.
    virtual bool loadData(const std::string& name, QXDataHandler& handler, QXSmartPointerAbstract& handle,
                          unsigned flags, std::string& error) = 0;

    // Byte size of a named item; 0 when unknown.
    virtual int getDataSize(const std::string& name) = 0;

    // Serialises a registered resource into the loose file of that name.
    virtual bool saveData(const std::string& name, QXDataHandler& handler, std::string& error) = 0;

    // Drops registry entries that nothing outside the registry holds.
    virtual bool releaseUnused() = 0;
};

// The database every loader reads through.
extern QXDatabase* currentDatabase;
