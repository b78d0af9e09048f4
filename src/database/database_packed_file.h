#pragma once

#include <future>

#include "database/database_registry.h"
#include "database/pack_contents.h"
#include "database/qx_database.h"

// The database over a packed data file. The whole pack is unpacked into
// memory at the first lookup (or, when asked, on a worker thread from
// then on, which the first lookup waits for) and every load is served from
// there.
class QXDatabasePackedFile : public QXDatabase {
public:
    QXDatabasePackedFile();

    // Checks that path opens and starts with the pack's magic; remembers it.
    bool open(const std::string& path);

    // Starts unpacking the opened pack on a worker thread, so that it
    // overlaps the caller's other start-up work. Damage is still reported
    // at the first lookup, on the caller's thread. Without a thread to run
    // on, the first lookup unpacks as usual.
    void unpackInBackground();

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
    bool damageReported_ = false;
    // Last, so that it is waited for before contents_ goes.
    std::future<void> unpacking_;
};
