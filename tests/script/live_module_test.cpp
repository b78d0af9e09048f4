// Replacing and removing one scriplet while the others keep running, and
// the observer that sees every script call ending early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_test_support.h"
#include "support/test_session.h"

namespace {

// Each entry appends its own tag to the extern string calls, so the order of calls can be read
// back afterwards; render also doubles speed from its default of 1.
const std::string version1 = crlf(
    "extern string calls;\n"
    "extern float speed = 1;\n"
    "void initGlobals() { calls += \"g1\"; }\n"
    "void init() { calls += \"i1\"; }\n"
    "void render(float t) { calls += \"r1\"; speed = speed * 2; }\n");

// This version has the same shape but different tags and a speed default of 100. A replacement
// that reset values to the source default would therefore read 100.
const std::string version2 = crlf(
    "extern string calls;\n"
    "extern float speed = 100;\n"
    "void initGlobals() { calls += \"g2\"; }\n"
    "void init() { calls += \"i2\"; }\n"
    "void render(float t) { calls += \"r2\"; }\n");

TEST(ReplaceScriplet, NewModuleKeepsParameterValuesAndRunsItsStartAgain)
{
    TestSession session;
    ScriptEngineHost& host = session.host;
    compileOrFail(host, "S", version1);
    compileOrFail(host, "Other", version1);
    const std::string name = "S";  // one name object, so the lookup cache is used
    host.callEntry(name, ScripletEntry::init);
    host.callEntry(name, ScripletEntry::render);
    // After init and one render, speed is 1 * 2 = 2, pulled back as "%f" text.
    ASSERT_EQ(parameterText(host, "S", "speed"), "2.000000");

    std::string error;
    // Only S is rebuilt, and its current parameter values are carried into the new module in place
    // of version2's default.
    ASSERT_TRUE(host.replaceScriplet(version2, "S", error)) << error;
    EXPECT_EQ(parameterText(host, "S", "speed"), "2.000000") << "the value outlives the source's default";
    host.callEntry(name, ScripletEntry::render);  // render pulls what init wrote
    // g1 comes from the first compilation and i1r1 from the explicit calls. The replacement adds
    // g2i2, and the render call afterwards adds r2.
    EXPECT_EQ(parameterText(host, "S", "calls"), "g1i1r1g2i2r2") << "initGlobals and init run again";
    // Other was compiled but never called, so it holds only the g1 written during its own
    // compilation.
    EXPECT_EQ(parameterText(host, "Other", "calls"), "g1") << "other scriplets are untouched";
}

TEST(ReplaceScriplet, ASourceThatDoesNotBuildLeavesTheOldModuleRunning)
{
    TestSession session;
    ScriptEngineHost& host = session.host;
    compileOrFail(host, "S", version1);
    // The module pointer is saved to prove that the failed replace keeps the very same module.
    const asIScriptModule* before = host.findScriplet("S")->module;
    std::string error;
    EXPECT_FALSE(host.replaceScriplet(crlf("void render(float t) { nonsense }\n"), "S", error));
    EXPECT_NE(error.find("Syntax error in script"), std::string::npos) << error;
    EXPECT_EQ(host.findScriplet("S")->module, before);
    // The failed build leaves no parameters waiting for S.
    EXPECT_TRUE(host.pendingParameters.empty());
    host.callEntry("S", ScripletEntry::render);
    // g1 comes from compilation and r1 from this render; the old module is still the one running,
    // and init was never called.
    EXPECT_EQ(parameterText(host, "S", "calls"), "g1r1");
}

TEST(RemoveScriplet, ItsCallsDoNothingAndTheNameCanBeCompiledAgain)
{
    TestSession session;
    ScriptEngineHost& host = session.host;
    const std::string name = "S";
    compileOrFail(host, name, version1);
    host.callEntry(name, ScripletEntry::render);
    // After removal, a call by the same name finds nothing to run and must not fail. Removing a
    // name that was never compiled is accepted as well.
    host.removeScriplet(name);
    EXPECT_EQ(host.findScriplet(name), nullptr);
    host.callEntry(name, ScripletEntry::render);  // nothing to run
    host.removeScriplet("never compiled");
    compileOrFail(host, name, version2);
    host.callEntry(name, ScripletEntry::render);
    // Only "g2r2" appears: the recompiled scriplet starts afresh, and nothing from the removed
    // module's calls text survives.
    EXPECT_EQ(parameterText(host, name, "calls"), "g2r2");
}

TEST(ScriptEvents, ExceptionsAndAbortsReachTheObserverAndNothingElse)
{
    TestSession session;
    ScriptEngineHost& host = session.host;
    std::vector<ScriptEvent> events;
    // The observer collects every event, so each step can check how many have arrived.
    host.setEventObserver([&events](const ScriptEvent& event) { events.push_back(event); });
    compileOrFail(host, "S", crlf("int zero = 0;\n"
                                  "void init() { }\n"
                                  "void render(float t)\n"
                                  "{\n"
                                  "    int x = 1 / zero;\n"
                                  "}\n"
                                  "void check() { testDebug(false, \"stop here\", \"S\", 9); }\n"
                                  "void spin() { while (true) {} }\n"));
    LogCapture log;
    host.callEntry("S", ScripletEntry::init);
    EXPECT_TRUE(events.empty()) << "a call that returns is no event";

    host.callEntry("S", ScripletEntry::render);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::exception);
    EXPECT_EQ(events[0].scriplet, "S");
    EXPECT_EQ(events[0].function, "void render(float)");
    EXPECT_EQ(events[0].line, 5);
    EXPECT_EQ(events[0].message, "Divide by zero");
    // The log capture was started before these calls, and the exception goes only to the observer.
    EXPECT_TRUE(log.lines().empty()) << "the player itself stays silent";

    // check is called by name rather than as an entry, so its failing testDebug only logs and
    // produces no event.
    host.callScriptFunction("S", "check");
    ASSERT_EQ(events.size(), 1u) << "testDebug outside an entry call only logs";
    host.setWatchdogLimit(0.05);
    host.callScriptFunction("S", "spin");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::aborted);
    EXPECT_EQ(events[1].function, "void spin()");
    EXPECT_EQ(events[1].line, 8);
}

}  // namespace
