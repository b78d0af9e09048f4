#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "database/database_filesystem.h"

// Works inside one fixture folder of tests/data: makes it the working folder,
// reads it through a fresh filesystem database, and records every log message
// in order. Restores all of that on destruction.
class FixtureSession {
public:
    explicit FixtureSession(const std::string& fixture);
    ~FixtureSession();
    FixtureSession(const FixtureSession&) = delete;
    FixtureSession& operator=(const FixtureSession&) = delete;

    // The messages since the last call.
    std::vector<std::string> takeLog();

    // Adds a message to the record (for services that log what they do).
    static void record(const char* text);

    QXDatabaseFilesystem database;

private:
    std::filesystem::path previousFolder_;
};
