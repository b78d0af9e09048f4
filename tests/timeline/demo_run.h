#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/database_filesystem.h"
#include "script/script_engine_host.h"
#include "timeline/demo_timeline.h"

// Loads a fixture demo folder from tests/data through a filesystem database,
// with a log sink and render-state services that record every message and
// push/pop in one list, so tests can check exact call sequences.
class DemoRun {
public:
    // recordBrackets: also log "push" and "pop" for the device-state
    // brackets, and "sync" for their synchronisation.
    explicit DemoRun(const std::string& fixture, bool recordBrackets = false);
    ~DemoRun();

    bool load(const std::string& description = "main.demo");
    void prepare();
    void frame(float seconds);

    // The messages since the last call.
    std::vector<std::string> takeLog();

    Scene& scene(const std::string& name) { return timeline.sceneAt(timeline.findScene(name)); }

    QXDatabaseFilesystem database;
    ScriptEngineHost host;
    DemoTimeline timeline;

private:
    std::filesystem::path previousFolder_;
};
