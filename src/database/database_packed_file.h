#pragma once

#include "database/database_registry.h"
#include "database/pack_contents.h"
#include "database/qx_database.h"

// The database over a packed data file. The whole pack is unpacked into
// memory at the first lookup and every load is served from there.
class QXDatabasePackedFile : public QXDatabase {
public:
    QXDatabasePackedFile();

    // Checks that path opens and starts with the pack's magic; remembers it.
    bool open(const std::string& path);

    bool writeFile(const std::string& name, const char* bytes, int length, std::string& error) override;
    bool isLoaded(const std::string& name) override;
    bool loadData(const std::string& name, QXDataHandler& handler, QXSmartPointerAbstract& handle, unsigned flags,
                  std::string& error) override;
    int getDataSize(const std::string& name) override;
    bool saveData(const std::string& name, QXDataHandler& handler, std::string& error) override;
    bool releaseUnused() override;

    // The unpacked pack (unpacking it on first use), for tools that list it.
    const PackContents& packContents();

    static int nextUniqueInstance() { return uniqueInstanceCounter; }

private:
    static int uniqueInstanceCounter;
    QXDatabaseRegistry registry_;
    std::string path_;
    // Each database holds the pack it opened.
    PackContents contents_;
};
