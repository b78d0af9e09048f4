/*
 * Checks the string family of the script host in two ways. A table of expressions becomes one
 * scriplet whose render entry assigns each result to an extern string parameter r0, r1 and so on.
 * The scriplet is compiled through a test session's host and each result is read back by name.
 * Then the C++ helpers scriptLetter and formatBits are called directly.
 */
#include <gtest/gtest.h>

#include "scriptlib/script_bits.h"
#include "support/test_session.h"
#include "scriptlib/script_string.h"
#include "script_test_support.h"

namespace {

struct StringCase {
    const char* expression;  // a script expression of type string
    const char* expected;
};

// Evaluates every expression in one scriplet and reads the results back
// through string parameters.
TEST(ScriptString, OperatorsAndNumberFormats)
{
    // bits prints lowercase hex without padding. Numbers use six significant digits and switch to
    // exponent form for 0.00001 and 1234567. A literal is cut at its embedded \0, and letter with
    // an index past the end gives an empty string.
    const StringCase cases[] = {
        {"\"s\" + bits(255)", "sff"},
        {"\"s\" + bits(0)", "s0"},
        {"bits(0xDEADBEEF) + \"\"", "deadbeef"},
        {"\"s\" + (-5)", "s-5"},
        {"\"s\" + uint(5)", "s5"},
        {"\"s\" + uint(4294967295)", "s4294967295"},
        {"\"s\" + 0.1", "s0.1"},
        {"\"s\" + 1234567.0", "s1.23457e+06"},
        {"\"s\" + 0.0001", "s0.0001"},
        {"\"s\" + 0.00001", "s1e-05"},
        {"\"s\" + 100000.0", "s100000"},
        {"\"s\" + 2.5f", "s2.5"},
        {"1.5 + \"x\"", "1.5x"},
        {"(-7) + \"x\"", "-7x"},
        {"uint(7) + \"x\"", "7x"},
        {"\"a\" + \"b\"", "ab"},
        {"\"a\\0b\"", "a"},
        {"assigned()", "12ff-3"},
        {"yn(\"B\" < \"a\") + yn(\"a\" < \"b\") + yn(\"ab\" < \"a\") + yn(\"x\" == \"x\") + yn(\"x\" != \"x\")",
         "11010"},
        {"yn(\"b\" >= \"a\") + yn(\"a\" <= \"a\") + yn(\"a\" > \"b\") + yn(\"\\xff\" > \"a\")", "1101"},
        {"\"\" + \"hello\".length()", "5"},
        {"\"abc\".letter(1)", "b"},
        {"\"\".letter(0)", ""},
        {"\"abc\".letter(7)", ""},
        {"twoLetters()", "yy"},
    };
    // These helpers are defined ahead of render so the table can call them. assigned exercises
    // construction, += and assignment from values that are not strings, and yn turns a comparison
    // into "1" or "0".
    std::string source =
        "string assigned() { string s = 1; s += uint(2); string h; h = bits(255); return s + h + (\"\" + (-3)); }\n"
        "string yn(bool v) { if (v) return \"1\"; return \"0\"; }\n"
        "string twoLetters() { string a = \"xy\"; return a.letter(0) + a.letter(1); }\n";
    std::string render = "void render(float t) {\n";
    // Case i becomes parameter ri: the first case yields "extern string r0;" and "r0 = "s" +
    // bits(255);" inside render.
    for (size_t i = 0; i < std::size(cases); ++i) {
        source += "extern string r" + std::to_string(i) + ";\n";
        render += "r" + std::to_string(i) + " = " + cases[i].expression + ";\n";
    }
    source += render + "}\n";

    TestSession scriptSession;

    ScriptEngineHost& host = scriptSession.host;
    // crlf turns every newline into CR LF before compiling.
    compileOrFail(host, "S", crlf(source));
    host.callEntry("S", ScripletEntry::render);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(parameterText(host, "S", "r" + std::to_string(i)), cases[i].expected) << cases[i].expression;
}

TEST(ScriptString, LetterSharesOneString)
{
    const std::string source = "abc";
    // Both calls return a reference to the same string, so after the second call first also reads
    // "c". The address check proves that they share it.
    std::string& first = scriptLetter(source, 0);
    std::string& second = scriptLetter(source, 2);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first, "c");
    EXPECT_EQ(scriptLetter(source, -1), "");
    EXPECT_EQ(formatBits({255}), "ff");
}

}  // namespace
