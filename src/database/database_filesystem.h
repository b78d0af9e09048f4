#pragma once

#include "database/database_registry.h"
#include "database/qx_database.h"

// The database over loose files, named relative to the working folder.
class QXDatabaseFilesystem : public QXDatabase {
public:
    QXDatabaseFilesystem();

    bool writeFile(const std::string& name, const char* bytes, int length, std::string& error) override;
    bool isLoaded(const std::string& name) override;
    bool loadData(const std::string& name, QXDataHandler& handler, QXSmartPointerAbstract& handle, unsigned flags,
                  std::string& error) override;
    int getDataSize(const std::string& name) override;
    bool saveData(const std::string& name, QXDataHandler& handler, std::string& error) override;
    bool releaseUnused() override;

    // The number the next unique instance of this class will take.
    static int nextUniqueInstance() { return uniqueInstanceCounter; }

private:
    static int uniqueInstanceCounter;
    QXDatabaseRegistry registry_;
};
