// Script forms written for the original language version that must still
// compile and behave.
#include <gtest/gtest.h>

#include "script_test_support.h"
#include "support/test_session.h"

namespace {

// Both arguments are passed by &inout reference, so both changes reach the caller: n goes from 1
// to 2 and s from "a" to "a!", which concatenate to "a!2".
TEST(LegacyScripts, InoutReferencesOnPrimitivesAndStrings)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern string result;\n"
                       "void bump(int &inout n, string &inout s) { n++; s += \"!\"; }\n"
                       "void render(float t) { int n = 1; string s = \"a\"; bump(n, s); result = s + n; }\n"));
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "result"), "a!2");
}

TEST(LegacyScripts, AssertWithComparisonCondition)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    LogCapture log;
    compileOrFail(host, "S",
                  crlf("void render(float t)\n"
                       "{\n"
                       "  QX_ASSERT(t < 0.25, \"late\");\n"
                       "  int flag = 0;\n"
                       "  QX_ASSERT(flag, \"flag\");\n"
                       "}\n"));
    // The time is set before the call so that t < 0.25 is false and that assertion logs its
    // message "late".
    host.currentTime = 1.0f;
    host.callEntry("S", ScripletEntry::render);
    // Exactly one log line is expected, so the assertion on the int flag of 0 adds nothing to the
    // log.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"late"});
}

// Traced: b = 0xF0, c = 0xF0 | 0x0F = 0xFF, d = (0xFF & 0x3C) ^ 1 = 0x3D, and u = 61. Shifts give
// 0xF00 and 0xF, and ~b over 32 bits is 0xFFFFFF0F.
TEST(LegacyScripts, BitsVariablesAndOperators)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern string result;\n"
                       "void render(float t)\n"
                       "{\n"
                       "  bits b = 0xF0;\n"
                       "  bits c = b | bits(0x0F);\n"
                       "  bits d = (c & bits(0x3C)) ^ bits(1);\n"
                       "  uint u = d;\n"
                       "  result = \"\" + c + \" \" + d + \" \" + u + \" \" + (b << 4) + \" \" + (b >> 4) + \" \" + ~b;\n"
                       "}\n"));
    host.callEntry("S", ScripletEntry::render);
    // bits values print as lowercase hex without a prefix, while the uint copy of d prints in
    // decimal.
    EXPECT_EQ(parameterText(host, "S", "result"), "ff 3d 61 f00 f ffffff0f");
}

TEST(LegacyScripts, MultilineStringConstant)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    // The literal spans a source line break, and the expected "a\r\nb" shows that the break is
    // kept in the constant as it stands in the source given to the compiler.
    compileOrFail(host, "S",
                  crlf("extern string result;\n"
                       "void render(float t) { result = \"a\nb\"; }\n"));
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "result"), "a\r\nb");
}

TEST(LegacyScripts, ImplicitNumberConversions)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    // int i = 2.7 truncates to 2. The float 3 and the double copied from it print as plain "3"
    // when concatenated into a string.
    compileOrFail(host, "S",
                  crlf("extern string result;\n"
                       "void render(float t)\n"
                       "{\n"
                       "  int i = 2.7;\n"
                       "  float f = 3;\n"
                       "  uint u = 4;\n"
                       "  double d = f;\n"
                       "  result = \"\" + i + \" \" + f + \" \" + u + \" \" + d;\n"
                       "}\n"));
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "result"), "2 3 4 3");
}

}  // namespace

namespace {

// Hexadecimal constants are plain numbers now, no longer `bits`: they print
// in decimal unless the script wraps them in bits(...).
TEST(LegacyScripts, HexConstantsPrintInDecimalUnlessWrapped)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern string result;\n"
                       "void render(float t) { result = \"\" + 0xff + \" \" + bits(0xff); }\n"));
    host.callEntry("S", ScripletEntry::render);
    // 0xff prints as its decimal value 255, while the bits(0xff) copy prints as lowercase hex.
    EXPECT_EQ(parameterText(host, "S", "result"), "255 ff");
}

}  // namespace
