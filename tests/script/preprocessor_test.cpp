#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "script/script_engine_host.h"
#include "script/script_preprocessor.h"

namespace {

// These are the expected fields of one recorded parameter. The defaults fit a plain parameter that
// is neither global nor import and has no enum names.
struct ExpectedParameter {
    std::string name;
    std::string type;
    std::string value;
    bool isGlobal = false;
    bool isImport = false;
    std::map<std::string, int> enumValues = {};
};

struct LineCase {
    const char* what;
    std::string input;   // one line, given as line 12 of the source
    std::string output;  // what that line becomes
    std::vector<ExpectedParameter> parameters;
};


std::string twelfthLine(const std::string& line)
{
    std::string source;
    for (int i = 0; i < 11; ++i)
        source += "\r\n";
    return source + line;
}

class PreprocessorLine : public testing::TestWithParam<LineCase> {};

TEST_P(PreprocessorLine, RewritesLineAndRecordsParameters)
{
    const LineCase& c = GetParam();
    CompiledScriplet record;
    std::string error;
    std::string source = twelfthLine(c.input);
    // Assertions are rewritten and tracing is off.
    ASSERT_TRUE(preprocessScriplet(record, error, true, false, "N", source)) << error;
    EXPECT_EQ(source, twelfthLine(c.output));
    EXPECT_EQ(error, "");
    ASSERT_EQ(record.parameters.size(), c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const ScripletParameter& got = record.parameters[i];
        const ExpectedParameter& want = c.parameters[i];
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.valueText, want.value);
        EXPECT_EQ(got.isGlobal, want.isGlobal);
        EXPECT_EQ(got.isImport, want.isImport);
        EXPECT_EQ(got.enumValues, want.enumValues);
        // A freshly recorded parameter is unbound, dirty and not detached.
        EXPECT_EQ(got.globalVarId, -1);
        EXPECT_TRUE(got.dirty);
        EXPECT_FALSE(got.detached);
    }
}

// Extern lines in the first column lose their keywords, any value after =, and their CR LF. A
// trailing f is cut from any value, so "leaf" becomes "lea". An enum defaults to its last name,
// and a repeated name keeps its last number. QX_ASSERT becomes testDebug with the name and line
// appended, but only after whitespace or after "//" plus a space. @name becomes a name pair and
// stops at a digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, PreprocessorLine,
    testing::Values(
        LineCase{"float with f suffix", "extern float speed = 2.5f;\r\n", "float speed ;", {{"speed", "float", "2.5"}}},
        LineCase{"global vector3 default", "extern global vector3 pos;\r\n", "vector3 pos;",
                 {{"pos", "vector3", "0 0 0", true}}},
        LineCase{"import line", "import extern float pos = 1;\r\n", "float pos ;", {{"pos", "float", "1", false, true}}},
        LineCase{"enum", "extern enum mode = off:0,on:1;\r\n", "int mode;",
                 {{"mode", "enum", "on", false, false, {{"off", 0}, {"on", 1}}}}},
        LineCase{"enum names keep spaces", "extern enum m = a:0, b:1;\r\n", "int m;",
                 {{"m", "enum", " b", false, false, {{"a", 0}, {" b", 1}}}}},
        LineCase{"enum repeated name and missing number", "extern enum m = a:4,b:,a:2;\r\n", "int m;",
                 {{"m", "enum", "a", false, false, {{"a", 2}, {"b", 0}}}}},
        LineCase{"assertion after a tab", "\tQX_ASSERT(x > 0, \"a message\");\r\n",
                 "testDebug(x > 0, \"a message\",\"N\",12);\r\n", {}},
        LineCase{"assertion after one space", " QX_ASSERT(x, \"m\");\r\n", "testDebug(x, \"m\",\"N\",12);\r\n", {}},
        LineCase{"assertion in first column", "QX_ASSERT(x, \"m\");\r\n", "QX_ASSERT(x, \"m\");\r\n", {}},
        LineCase{"assertion right after a slash", "//QX_ASSERT(x, \"m\");\r\n", "//QX_ASSERT(x, \"m\");\r\n", {}},
        LineCase{"assertion behind comment and space", "// QX_ASSERT(x, \"m\");\r\n",
                 "testDebug(x, \"m\",\"N\",12);\r\n", {}},
        LineCase{"assertion without closing parenthesis", "\tQX_ASSERT(x\r\n", "testDebug(x\r\n,\"N\",12);\r\n", {}},
        LineCase{"function reference", "tex.fill(@wave);\r\n", "tex.fill(\"N\",\"wave\");\r\n", {}},
        LineCase{"reference stops at digit", "f(@w2);\r\n", "f(\"N\",\"w\"2);\r\n", {}},
        LineCase{"reference with no name", "f(@);\r\n", "f(\"N\",\"\");\r\n", {}},
        LineCase{"indented extern untouched", " extern float x;\r\n", " extern float x;\r\n", {}},
        LineCase{"float default", "extern float x;\r\n", "float x;", {{"x", "float", "0"}}},
        LineCase{"string default empty", "extern string s;\r\n", "string s;", {{"s", "string", ""}}},
        LineCase{"color default", "extern color c;\r\n", "color c;", {{"c", "color", "0 0 0 0"}}},
        LineCase{"vector3 value kept", "extern vector3 v = 1 2 3;\r\n", "vector3 v ;", {{"v", "vector3", "1 2 3"}}},
        LineCase{"f dropped from any type", "extern string s = leaf;\r\n", "string s ;", {{"s", "string", "lea"}}},
        LineCase{"text after semicolon dropped", "extern float a = 1; // note\r\n", "float a ;", {{"a", "float", "1"}}},
        LineCase{"import without extern", "import int y;\r\n", "int y;\r\n", {}}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // Turns the description into a valid test name by replacing every non-alphanumeric
        // character with an underscore.
        std::string name;
        for (const char* p = info.param.what; *p != '\0'; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(Preprocessor, AssertionsOffLeavesMarker)
{
    CompiledScriplet record;
    std::string error;
    std::string source = "\tQX_ASSERT(x, \"m\");\r\n";
    // With the third argument false, the assertion is left as written.
    ASSERT_TRUE(preprocessScriplet(record, error, false, false, "N", source));
    EXPECT_EQ(source, "\tQX_ASSERT(x, \"m\");\r\n");
}

TEST(Preprocessor, ExternLineRunsIntoTheNextOne)
{
    CompiledScriplet record;
    std::string error;
    std::string source = "extern float a;\r\nint b;\r\nint c;";
    ASSERT_TRUE(preprocessScriplet(record, error, true, false, "N", source));
    // Because the extern line loses its CR LF, the line after it is joined directly onto it.
    EXPECT_EQ(source, "float a;int b;\r\nint c;");
}

struct ErrorCase {
    const char* source;
    const char* error;
    size_t parametersLeft;
};

TEST(Preprocessor, ExternErrorsStopWithMessageAndKeepSource)
{
    // parametersLeft counts the parameters recorded before the failing statement.
    const ErrorCase cases[] = {
        {"extern float x\r\n", "Syntax error on extern statement.  Missing semicolon", 0},
        {"extern float;\r\n", "Syntax error on extern statement.  No type/name", 0},
        {"extern float ;\r\n", "Syntax error on extern statement.  No type/name", 0},
        {"extern enum m = a:0,b;\r\n", "Syntax error in extern enum statement", 0},
        {"extern enum m;\r\n", "Syntax error in extern enum statement", 0},
        {"extern float a;\r\nextern float b = 2\r\n", "Syntax error on extern statement.  Missing semicolon", 1},
    };
    for (const ErrorCase& c : cases) {
        CompiledScriplet record;
        std::string error;
        std::string source = c.source;
        EXPECT_FALSE(preprocessScriplet(record, error, true, false, "N", source)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
        // On error the source is left as it was, even when an earlier extern line had already been
        // processed.
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(record.parameters.size(), c.parametersLeft) << c.source;
    }
}

TEST(Preprocessor, TraceInstrumentsFunctionBodies)
{
    CompiledScriplet record;
    std::string error;
    // The opening line gets traceScriptInit with the name, each line inside gets traceScript with
    // its line number, and the closing brace gets traceScriptEnd. The line after the body is
    // unchanged.
    std::string source = "void f() {\r\n  x = 1;\r\n}\r\nint y;\r\n";
    ASSERT_TRUE(preprocessScriplet(record, error, true, true, "N", source));
    // The opening line ends in LF only after the inserted call, while the inner lines keep CR LF.
    // Two spaces are also added before each original line's text.
    EXPECT_EQ(source,
              "void f() {traceScriptInit(\"N\");\n"
              "traceScript(2);    x = 1;\r\n"
              "traceScriptEnd();  }\r\n"
              "int y;\r\n");
}

TEST(Preprocessor, TraceWithLfLineEndsKeepsTheBrace)
{
    CompiledScriplet record;
    std::string error;
    // Braces nested in the body are traced like any other line; only the function's closing brace
    // gets traceScriptEnd.
    std::string source = "void f() {\n  if (a) {\n    b();\n  }\n}\n";
    ASSERT_TRUE(preprocessScriplet(record, error, true, true, "N", source));
    EXPECT_EQ(source,
              "void f() {traceScriptInit(\"N\");\n"
              "traceScript(2);    if (a) {\n"
              "traceScript(3);      b();\n"
              "traceScript(4);    }\n"
              "traceScriptEnd();  }\n");
}

}  // namespace
