#pragma once

#include <string>
#include <vector>

#include "fixture_session.h"
#include "support/test_session.h"
#include "script/script_engine_host.h"
#include "support/test_session.h"
#include "timeline/demo_timeline.h"

// Loads and plays a fixture demo folder from tests/data. Log messages and,
// when asked, the device-state brackets ("sync", "push", "pop") are recorded
// in one list, so tests can check exact call sequences.
class DemoRun {
public:
    explicit DemoRun(const std::string& fixture, bool recordBrackets = false);
    ~DemoRun();

    bool load(const std::string& description = "main.demo") { return timeline.loadDescription(description); }
    void prepare();
    void frame(float seconds);

    std::vector<std::string> takeLog() { return session.takeLog(); }
    Scene& scene(const std::string& name) { return timeline.sceneAt(timeline.findScene(name)); }

    FixtureSession session;
    TestSession demo;
    ScriptEngineHost& host;
    DemoTimeline& timeline;
};
