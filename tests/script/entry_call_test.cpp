#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "log/log_sink.h"
#include "support/test_session.h"
#include "script/script_device.h"
#include "script/script_trace.h"
#include "script_test_support.h"

namespace {

// Every entry appends its letter (and the time it received) to `calls`.
const std::string entryScript = crlf(
    "extern string calls;\n"
    "void initGlobals() { calls = \"\"; }\n"
    "void init() { calls += \"i\"; }\n"
    "void begin() { calls += \"b\"; }\n"
    "void preRender(float t) { calls += \"<\" + t; }\n"
    "void render(float t) { calls += \"R\" + t; }\n"
    "void postRender(float t) { calls += \">\" + t; }\n"
    "void end() { calls += \"e\"; }\n"
    "void died() { calls += \"d\"; }\n"
    "void bump() { calls += \"x\"; }\n"
    "void twice(int a) { calls += \"2\"; }\n"
    "void twice(float a) { calls += \"2\"; }\n"
    "void cell(int a, int b, string &in s) { calls += s + a + \",\" + b; }\n");

TEST(CallEntry, RunsEachEntryWithTheTimeWherePromised)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S", entryScript);
    host.currentTime = 1.5f;
    for (ScripletEntry entry : {ScripletEntry::init, ScripletEntry::begin, ScripletEntry::preRender,
                                ScripletEntry::postRender, ScripletEntry::end, ScripletEntry::died})
        host.callEntry("S", entry);
    host.currentTime = 2.0f;
    host.callEntry("S", ScripletEntry::render);  // render ends with a pull
    EXPECT_EQ(parameterText(host, "S", "calls"), "ib<1.5>1.5edR2");
}

TEST(CallEntry, MissingScripletOrEntryDoesNothing)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S", crlf("extern string calls;\nvoid render(float t) { calls += \"R\"; }\n"));
    host.callEntry("nope", ScripletEntry::render);
    host.callEntry("S", ScripletEntry::preRender);
    host.callEntry("S", ScripletEntry::died);
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "calls"), "R");
}

TEST(CallScriptFunction, ByBareNameSkippingOverloadsAndUnknownNames)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S", entryScript);
    host.callScriptFunction("S", "bump");
    host.callScriptFunction("S", "twice");    // two overloads: ambiguous
    host.callScriptFunction("S", "missing");
    host.callScriptFunction("nope", "bump");
    std::string prefix = "at ";
    host.callScriptFunctionWithGrid("S", "cell", 3, -4, &prefix);
    host.currentTime = 0.0f;
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "calls"), "xat 3,-4R0");
}

TEST(CallScriptFunction, KeepsTheTraceStateOfTheCaller)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    host.traceEnabled = true;
    compileOrFail(host, "S", crlf("void f()\n{\n  int a = 1;\n}\nvoid render(float t)\n{\n}\n"));
    traceScriptName = "outer";
    traceScriptLine = 7;
    host.callScriptFunction("S", "f");
    EXPECT_EQ(traceScriptName, "outer");
    EXPECT_EQ(traceScriptLine, 7);
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(traceScriptName, "");
    EXPECT_EQ(traceScriptLine, -1);
}

TEST(Assertions, FailingAssertionAbortsRenderButPostRenderRuns)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    LogCapture log;
    compileOrFail(host, "S",
                  crlf("extern string calls;\n"
                       "void render(float t)\n"
                       "{\n"
                       "  calls += \"r\";\n"
                       "  QX_ASSERT(t < 0.25, \"too late\");\n"
                       "  calls += \"!\";\n"
                       "}\n"
                       "void postRender(float t) { calls += \"p\"; }\n"));
    host.currentTime = 0.1f;
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "calls"), "r!");
    host.currentTime = 1.0f;
    host.callEntry("S", ScripletEntry::render);
    host.callEntry("S", ScripletEntry::postRender);
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "calls"), "r!rpr");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "too late");
    EXPECT_EQ(host.activeContext, nullptr);
}

TEST(Assertions, OutsideAnEntryCallOnlyLogs)
{
    TestSession scriptSession;
    LogCapture log;
    testDebug(0, "no call running", "S", 3);
    testDebug(true, "fine", "S", 4);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"no call running"});
}

// The working folder seen while a script runs, recorded when it logs.
std::vector<std::string> foldersAtLog;
void recordFolder(const char*)
{
    foldersAtLog.push_back(std::filesystem::current_path().string());
}

TEST(CallEntry, RunsInTheFolderOfTheScripletNameAndRestoresIt)
{
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const fs::path root = fs::temp_directory_path() / ("qx_script_folder_" + std::to_string(::getpid()));
    fs::create_directories(root / "a" / "b");
    fs::current_path(root);
    const fs::path real = fs::current_path();

    TestSession scriptSession;

    ScriptEngineHost& host = scriptSession.host;
    const std::string source = crlf("void render(float t) { testDebug(0, \"here\", \"\", 0); }\n");
    compileOrFail(host, "a\\b\\scene", source);
    compileOrFail(host, "a/scene", source);
    compileOrFail(host, "plain", source);
    foldersAtLog.clear();
    logSink = &recordFolder;
    host.callEntry("a\\b\\scene", ScripletEntry::render);
    host.callEntry("a/scene", ScripletEntry::render);
    host.callEntry("plain", ScripletEntry::render);
    host.callEntry("a\\b\\scene", ScripletEntry::preRender);  // no such entry
    host.callEntry("x\\missing", ScripletEntry::render);      // no such scriplet
    logSink = nullptr;
    const fs::path after = fs::current_path();
    fs::current_path(before);
    fs::remove_all(root);

    ASSERT_EQ(foldersAtLog.size(), 3u);
    EXPECT_EQ(fs::path(foldersAtLog[0]), real / "a" / "b");
    EXPECT_EQ(fs::path(foldersAtLog[1]), real / "a");
    EXPECT_EQ(fs::path(foldersAtLog[2]), real);
    EXPECT_EQ(after, real);
}

TEST(Watchdog, AbortsAnEndlessEntryCallAndTheNextCallRuns)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    host.setWatchdogLimit(0.2);
    LogCapture log;
    compileOrFail(host, "loop",
                  crlf("extern string calls;\n"
                       "void render(float t) { calls += \"r\"; if (t > 0) { while (true) {} } }\n"
                       "void postRender(float t) { calls += \"p\"; }\n"
                       "void spin() { while (true) {} }\n"));
    host.currentTime = 1.0f;
    host.callEntry("loop", ScripletEntry::render);
    host.callEntry("loop", ScripletEntry::postRender);
    host.callScriptFunction("loop", "spin");
    host.currentTime = 0.0f;
    host.callEntry("loop", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "loop", "calls"), "rpr");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "Script watchdog: render() of scriplet \"loop\" ran longer than 0.2 s and was aborted");
    EXPECT_EQ(log.lines()[1], "Script watchdog: spin() of scriplet \"loop\" ran longer than 0.2 s and was aborted");
}

TEST(CallEntry, EndlessRecursionEndsTheCallWithoutCrashing)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern string calls;\n"
                       "void down(int n) { down(n + 1); }\n"
                       "void render(float t) { calls += \"r\"; if (t > 0) down(0); }\n"));
    host.currentTime = 1.0f;
    host.callEntry("S", ScripletEntry::render);
    host.currentTime = 0.0f;
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "calls"), "rr");
}

TEST(ScriptDevice, SetDeviceStoresThePointer)
{
    auto* fake = reinterpret_cast<IDirect3DDevice9*>(0x1234);
    gQXScript_setDevice(fake);
    EXPECT_EQ(device, fake);
    gQXScript_setDevice(nullptr);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
