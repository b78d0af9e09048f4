#include <gtest/gtest.h>

#include "script_test_support.h"
#include "support/test_session.h"

namespace {

TEST(CompileScriplet, BuildErrorGivesDiagnosticExcerptAndCaret)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    LogCapture log;
    std::string error;
    const std::string source = crlf("void render(float t)\n{\n    x = 1;\n}\n");
    EXPECT_FALSE(host.compileScriplet(source, "S", error));
    EXPECT_EQ(error,
              "Syntax error in script\n"
              "section (3, 5) : Error : No matching symbol 'x'\n"
              "    x = 1;\r\n"
              "    ^\r\n");
    EXPECT_EQ(host.findScriplet("S"), nullptr);
    // Every diagnostic also goes to the log, the last one included.
    EXPECT_TRUE(log.contains("section (3, 5) : Error : No matching symbol 'x'\n"));
}

TEST(CompileScriplet, OnlyTheLastDiagnosticSurvives)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    std::string error;
    const std::string source = crlf("void render(float t)\n{\n    x = 1;\n  y = 2;\n}\n");
    EXPECT_FALSE(host.compileScriplet(source, "S", error));
    EXPECT_EQ(error,
              "Syntax error in script\n"
              "section (4, 3) : Error : No matching symbol 'y'\n"
              "  y = 2;\r\n"
              "  ^\r\n");
}

TEST(CompileScriplet, RowsReferToTheRewrittenText)
{
    // The extern line swallows the following one, so the bad statement on
    // input line 3 is row 2 of the text the compiler sees.
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    std::string error;
    const std::string source = crlf("extern float a = 1;\nint b = 2;\nint c = ;\nvoid render(float t) {}\n");
    EXPECT_FALSE(host.compileScriplet(source, "S", error));
    EXPECT_NE(error.find("section (2, "), std::string::npos) << error;
    EXPECT_NE(error.find("\nint c = ;\r\n"), std::string::npos) << error;
}

TEST(CompileScriplet, MissingRenderFails)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    std::string error;
    EXPECT_FALSE(host.compileScriplet(crlf("void init() {}\nvoid render() {}\n"), "S", error));
    EXPECT_EQ(error, "No render() function");
    EXPECT_EQ(host.findScriplet("S"), nullptr);
}

TEST(CompileScriplet, PreprocessorErrorFailsWithItsMessage)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    host.setParameter("S", "x", "1");
    std::string error;
    EXPECT_FALSE(host.compileScriplet(crlf("extern float x\nvoid render(float t) {}\n"), "S", error));
    EXPECT_EQ(error, "Syntax error on extern statement.  Missing semicolon");
    EXPECT_EQ(host.findScriplet("S"), nullptr);
    // The pending values wait for a compilation that succeeds.
    EXPECT_EQ(host.pendingParameters.count("S"), 1u);
}

TEST(CompileScriplet, SuccessStoresRecordWithEntriesAndRunsInitGlobals)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern string calls;\n"
                       "void initGlobals() { calls += \"g\"; }\n"
                       "void render(float t) {}\n"
                       "void begin() {}\n"
                       "void trigger(float t) {}\n"));
    const CompiledScriplet* record = host.findScriplet("S");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->moduleName, "S");
    EXPECT_NE(record->render, nullptr);
    EXPECT_NE(record->begin, nullptr);
    EXPECT_NE(record->trigger, nullptr);
    EXPECT_NE(record->initGlobals, nullptr);
    EXPECT_EQ(record->preRender, nullptr);
    EXPECT_EQ(record->died, nullptr);
    EXPECT_EQ(parameterText(host, "S", "calls"), "g");
}

TEST(CompileScriplet, CompilingANameAgainReplacesTheScriplet)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S", crlf("extern float v = 1;\nvoid render(float t) {}\n"));
    compileOrFail(host, "S", crlf("extern float w = 2;\nvoid render(float t) {}\n"));
    EXPECT_EQ(parameterText(host, "S", "v"), "<missing>");
    EXPECT_EQ(parameterText(host, "S", "w"), "2");
}

TEST(CompileScriplet, EveryScripletHasItsOwnEngine)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    const std::string source = crlf("extern float v = 1;\nvoid render(float t) { v = v + t; }\n");
    compileOrFail(host, "A", source);
    compileOrFail(host, "B", source);
    EXPECT_NE(host.findScriplet("A")->engine, host.findScriplet("B")->engine);
    host.currentTime = 5.0f;
    host.callEntry("A", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "A", "v"), "6.000000");
    EXPECT_EQ(parameterText(host, "B", "v"), "1");
}

}  // namespace
