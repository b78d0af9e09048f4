#pragma once
// A copy of a fixture demo folder in a temporary folder, made the working
// folder and read through a filesystem database, played by a session of
// its own; log messages are recorded. Files can be changed under it.

#include <filesystem>
#include <string>
#include <vector>

#include "database/database_filesystem.h"
#include "support/test_session.h"
#include "timeline/demo_timeline.h"

class StudioFixture {
public:
    // `fixture` relative to tests/data.
    explicit StudioFixture(const std::string& fixture);
    ~StudioFixture();
    StudioFixture(const StudioFixture&) = delete;
    StudioFixture& operator=(const StudioFixture&) = delete;

    bool load() { return timeline.loadDescription("main.demo"); }
    void frame(float seconds);
    void write(const std::string& name, const std::string& text);
    std::vector<std::string> takeLog();

    std::filesystem::path folder;
    QXDatabaseFilesystem database;
    TestSession demo;
    DemoTimeline& timeline;

private:
    std::filesystem::path previousFolder_;
};
