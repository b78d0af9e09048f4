// The effect preprocessor: macro expansion, conditionals, line keeping and
// the messages for bad input.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/d3dx9/effect/fx_preprocessor.h"

using namespace qxfx;

namespace {

// The output's tokens separated by single spaces, newlines dropped.
std::string squash(const std::string& text)
{
    // Reading word by word splits on any whitespace, so spacing, tabs and newlines in the output
    // do not affect comparisons.
    std::istringstream in(text);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// name labels a failing case, and expected is compared with the squashed output.
struct Case {
    const char* name;
    const char* source;
    const char* expected;
};

TEST(FxPreprocessor, ExpandsMacrosAndConditionals)
{
    // Expected strings are squashed output, so "float a[ 4];" means whitespace is left between
    // "a[" and the replacement 4. A space before the parameter list makes F an object macro, and a
    // bare F with no call stays as it is. A macro met inside its own expansion, directly or
    // through another macro, is left alone, so "A B" stays "A B". Unknown names in #if count as
    // zero, and 010 is octal 8.
    const Case cases[] = {
        {"object macro", "#define N 4\nfloat a[N];", "float a[ 4];"},
        {"function macro", "#define SQ(x) ((x)*(x))\nSQ(a+1)", "((a+1)*(a+1))"},
        {"nested arguments", "#define F(a, b) a-b\nF((1,2), g(3,4))", "(1,2)-g(3,4)"},
        {"macro in macro", "#define A B+1\n#define B 2\nA", "2+1"},
        {"argument expanded first", "#define ID(x) x\n#define V 7\nID(V)", "7"},
        {"stringize", "#define S(x) #x\nS(a  +  \"q\")", "\"a + \\\"q\\\"\""},
        {"paste", "#define CAT(a, b) a##b\nCAT(float, 4) v;", "float4 v;"},
        {"name without call", "#define F(x) x\nF + 1", "F + 1"},
        {"space makes object macro", "#define F (x) x\nF", "(x) x"},
        {"undef", "#define A 1\n#undef A\nA", "A"},
        {"self reference stops", "#define A A+1\nA", "A+1"},
        {"mutual recursion stops", "#define A B\n#define B A\nA B", "A B"},
        {"ifdef", "#define X\n#ifdef X\nyes\n#else\nno\n#endif", "yes"},
        {"ifndef", "#ifndef X\nyes\n#endif", "yes"},
        {"if arithmetic", "#if (2 + 3) * 4 == 20 && !0\nyes\n#else\nno\n#endif", "yes"},
        {"if shifts and ternary", "#if (1 << 4) - 16 ? 0 : 5 % 3 == 2\nyes\n#endif", "yes"},
        {"if defined", "#define X 0\n#if defined(X) && !defined Y\nyes\n#endif", "yes"},
        {"if macro value", "#define LEVEL 3\n#if LEVEL >= 2\nhigh\n#endif", "high"},
        {"undefined name is zero", "#if UNKNOWN\nno\n#else\nyes\n#endif", "yes"},
        {"elif chain", "#define V 2\n#if V == 1\none\n#elif V == 2\ntwo\n#elif V == 2\nagain\n#else\nother\n#endif", "two"},
        {"skipped nesting", "#if 0\n#if 1\nno\n#else\nno\n#endif\n#error skipped\n#bogus\n#endif\nyes", "yes"},
        {"hex and suffixes", "#if 0x10 == 16u && 010 == 8\nyes\n#endif", "yes"},
        {"line continuation", "#define LONG 1 + \\\n 2\nLONG", "1 + 2"},
        {"comments", "a /* b \n c */ d // e\nf", "a d f"},
        {"comment inside string kept", "\"// not a comment\"", "\"// not a comment\""},
        {"pragma ignored", "#pragma warning(disable: 1)\nx", "x"},
        {"variadic", "#define V(a, ...) a(__VA_ARGS__)\nV(f, 1, 2)", "f(1, 2)"},
    };
    for (const Case& c : cases) {
        FxPreprocessResult r = preprocessEffect(c.source);
        // ASSERT stops at the first case that fails to preprocess and reports that case's name.
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error.format();
        EXPECT_EQ(squash(r.text), c.expected) << c.name;
    }
}

TEST(FxPreprocessor, KeepsOneOutputLinePerSourceLine)
{
    // Eight source lines: a continued #define over two lines, a comment over two lines, an #if 0
    // block of three lines, and "y A".
    const char* source = "#define A \\\n  1\n/* two\nlines */ x\n#if 0\nskipped\n#endif\ny A\n";
    FxPreprocessResult r = preprocessEffect(source);
    ASSERT_TRUE(r.ok) << r.error.format();
    std::vector<std::string> lines;
    std::istringstream in(r.text);
    for (std::string line; std::getline(in, line);) lines.push_back(squash(line));
    // Directives, continuation lines, skipped text and comment-only lines become empty lines, so
    // line numbers still match the source. lines[2] is the comment's first line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "x");  // on the line where the comment closes
    EXPECT_EQ(lines[7], "y 1");
}

TEST(FxPreprocessor, CallerMacrosAreDefined)
{
    // Caller macros are name and value pairs defined before the source is read. QUALITY is 2, so
    // the block is kept and NAME expands to x.
    FxPreprocessResult r = preprocessEffect("#if QUALITY > 1\nhigh NAME\n#endif", {{"QUALITY", "2"}, {"NAME", "x"}});
    ASSERT_TRUE(r.ok) << r.error.format();
    EXPECT_EQ(squash(r.text), "high x");
}

TEST(FxPreprocessor, RejectsBadInputWithLineAndMessage)
{
    struct Bad {
        const char* source;
        int line;
        const char* message;
    };
    const Bad cases[] = {
        {"x\n#error stop here", 2, "#error stop here"},
        {"#include \"common.fxh\"", 1, "#include \"common.fxh\" is not supported"},
        {"#if 1\nx", 1, "#if without #endif"},
        {"#endif", 1, "#endif without #if"},
        {"#if 1\n#else\n#elif 1\n#endif", 3, "#elif after #else"},
        {"#frobnicate", 1, "unknown preprocessor directive #frobnicate"},
        {"a\n/* never closed", 2, "unterminated comment"},
        {"#define F(a, b) a\nF(1)", 2, "macro F takes 2 arguments, given 1"},
        {"#define F(a) a\nF(1", 2, "unterminated argument list for macro F"},
        {"#if 1 / 0\n#endif", 1, "division by zero"},
        {"#if (1\n#endif", 1, "missing ')'"},
        {"#if 1.5\n#endif", 1, "invalid integer"},
        {"#define\n", 1, "#define needs a macro name"},
        {"#ifdef\n#endif", 1, "#ifdef needs a macro name"},
    };
    for (const Bad& c : cases) {
        FxPreprocessResult r = preprocessEffect(c.source);
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_EQ(r.error.line, c.line) << c.source;
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << c.source << " gave: " << r.error.message;
    }
}

TEST(FxPreprocessor, StopsRunawayExpansionAndNesting)
{
    // Each level doubles the output: 2^40 tokens unless the limit stops it.
    std::string doubling;
    // M0 becomes two M1, each M1 becomes two M2, and so on, so forty levels would give 2^40 tokens
    // unless the token limit stops them.
    for (int i = 0; i < 40; ++i) doubling += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + " M" + std::to_string(i + 1) + "\n";
    doubling += "M0\n";
    FxPreprocessResult r = preprocessEffect(doubling);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.message.find("too many tokens"), std::string::npos) << r.error.message;

    // Plain text does not count against the expansion limit.
    std::string large;
    // 100000 lines of four tokens each, 400000 tokens in all, none of them from a macro.
    for (int i = 0; i < 100000; ++i) large += "a b c ;\n";
    r = preprocessEffect(large);
    EXPECT_TRUE(r.ok) << r.error.format();

    std::string deep;
    // A thousand #if lines, never closed. The depth limit must fire before the missing #endif
    // would be reported.
    for (int i = 0; i < 1000; ++i) deep += "#if 1\n";
    r = preprocessEffect(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.message.find("nested more than"), std::string::npos) << r.error.message;

    std::string chain;  // a long chain of distinct macros, each naming the next
    // No level here grows the output, because each of the 1000 macros expands to a single name, so
    // only the expansion depth limit can stop it.
    for (int i = 0; i < 1000; ++i) chain += "#define C" + std::to_string(i) + " C" + std::to_string(i + 1) + "\n";
    chain += "C0\n";
    r = preprocessEffect(chain);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.message.find("nested too deeply"), std::string::npos) << r.error.message;
}

}  // namespace
