// The scene, log, random, math and string-conversion functions scripts call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "log/log_sink.h"
#include "scriptlib/log_functions.h"
#include "scriptlib/math_functions.h"
#include "scriptlib/scene_functions.h"
#include "scriptlib/scene_values.h"
#include "scriptlib/string_conversion_functions.h"

namespace {

TEST(ScriptMath, EdgeCases)
{
    struct Case {
        float actual;
        float expected;
        const char* what;
    };
    const Case cases[] = {
        {scriptStep(1.0f, 1.0f), 0.0f, "step with equal arguments"},
        {scriptStep(0.0f, 1.0f), 1.0f, "step below"},
        {scriptSmoothstep(0.0f, 1.0f, 0.5f), 0.5f, "smoothstep midway"},
        {scriptSmoothstep(0.0f, 1.0f, 2.0f), 1.0f, "smoothstep above"},
        {scriptSmoothstep(0.0f, 1.0f, -2.0f), 0.0f, "smoothstep below"},
        {scriptSmoothstep(0.0f, 1.0f, 0.25f), 0.15625f, "smoothstep quarter"},
        {scriptClamp(5.0f, 0.0f, 1.0f), 1.0f, "clamp above"},
        {scriptClamp(-1.0f, 0.0f, 1.0f), 0.0f, "clamp below"},
        {scriptClamp(0.5f, 0.0f, 1.0f), 0.5f, "clamp inside"},
        {scriptFract(-0.25f), 0.75f, "fract of a negative"},
        {scriptFract(2.5f), 0.5f, "fract"},
        {scriptMod(-1.0f, 3.0f), -1.0f, "mod keeps the sign of x"},
        {scriptMix(2.0f, 4.0f, 0.25f), 2.5f, "mix"},
        {scriptMin(1.0f, 2.0f), 1.0f, "min"},
        {scriptMax(1.0f, 2.0f), 2.0f, "max"},
        {scriptDegrees(3.14159265f), 180.0f, "degrees"},
        {scriptRadians(180.0f), 3.14159265f, "radians"},
        {scriptPow(2.0f, 10.0f), 1024.0f, "pow"},
        {scriptSqrt(2.25f), 1.5f, "sqrt"},
        {scriptAbs(-3.0f), 3.0f, "abs"},
        {scriptFloor(-1.5f), -2.0f, "floor"},
        {scriptCeil(-1.5f), -1.0f, "ceil"},
        {scriptAtan(1.0f), 0.78539816f, "atan"},
        {scriptIntToFloat(7), 7.0f, "intToFloat"},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.actual, c.expected) << c.what;

    // Equal arguments give the second one; -0 and +0 tell them apart.
    EXPECT_TRUE(std::signbit(scriptMin(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(scriptMax(-0.0f, 0.0f)));
}

TEST(ScriptMath, FractStaysBelowOne)
{
    EXPECT_LT(scriptFract(-1e-9f), 1.0f);
    EXPECT_GE(scriptFract(-1e-9f), 0.0f);
}

TEST(ScriptMath, FloatToIntTruncatesAndSaturates)
{
    EXPECT_EQ(scriptFloatToInt(-1.7f), -1);
    EXPECT_EQ(scriptFloatToInt(1.7f), 1);
    EXPECT_EQ(scriptFloatToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(scriptFloatToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(scriptFloatToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(ScriptRandom, RangesAndNonPositiveModulus)
{
    std::srand(1);
    for (int i = 0; i < 2000; ++i) {
        const float r = scriptRandf();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        const int n = scriptRand(6);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
    }
    EXPECT_EQ(scriptRand(0), 0);
    EXPECT_EQ(scriptRand(-5), 0);
}

TEST(SceneFunctions, TagsCurvesAndQualitySettings)
{
    sceneValues().timeTagTable = {{"drop", 12.5f}};
    EXPECT_FLOAT_EQ(getTimeTag("drop"), 12.5f);
    EXPECT_FLOAT_EQ(getTimeTag("none"), -1.0f);

    sceneValues().curveValue.clear();
    sceneValues().curveByName.clear();
    EXPECT_FLOAT_EQ(getCurveData("absent"), 0.0f);
    ASSERT_EQ(sceneValues().curveValue.count("absent"), 1u);
    EXPECT_FLOAT_EQ(sceneValues().curveValue["absent"], 0.0f);
    EXPECT_FLOAT_EQ(getCurveDataValue("absent", 0.5f), 0.0f);
    sceneValues().curveByName["ramp"].keys = {{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}};
    EXPECT_FLOAT_EQ(getCurveDataValue("ramp", 0.5f), 1.0f);

    sceneValues().qualitySetting0 = 0;
    sceneValues().qualitySetting1 = 1;
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {-1, 0}};
    for (const auto& e : expected)
        EXPECT_EQ(engineGetQualitySettings(e[0]), e[1]) << e[0];
    EXPECT_EQ(engineGetQualitySettings_ReduceLOD(), 0);
    EXPECT_EQ(engineGetQualitySettings_PixShaders(), 1);

    sceneValues().demoEndRequested = 0;
    endDemo();
    EXPECT_EQ(sceneValues().demoEndRequested, 1);
    sceneValues().demoEndRequested = 0;
}

TEST(StringConversions, Table)
{
    std::string s = "unchanged";
    intToChar(65, s);
    EXPECT_EQ(s, "A");
    intToChar(0x141, s); // the low byte only
    EXPECT_EQ(s, "A");
    intToChar(256, s);
    EXPECT_EQ(s, "");
    intToString(-42, s);
    EXPECT_EQ(s, "-42");
    floatToString(2.5f, s);
    EXPECT_EQ(s, "2.500000");
    floatToString(-3.0e38f, s); // the longest fixed-point form still fits
    EXPECT_EQ(s.substr(s.size() - 7), ".000000");
    EXPECT_EQ(scriptStrlen("seven!!"), 7);

    struct Case {
        int position, length;
        const char* expected;
    };
    const Case cases[] = {
        {2, -1, "ven!!"}, {0, 3, "sev"}, {5, 10, "!!"}, {7, 1, ""}, {8, 1, ""}, {-1, 2, ""},
    };
    for (const Case& c : cases) {
        scriptSubstr("seven!!", c.position, c.length, s);
        EXPECT_EQ(s, c.expected) << c.position << ", " << c.length;
    }
}

std::string lastMessage;

TEST(LogFunctions, FormatsAndSink)
{
    EXPECT_EQ(formatLogFloat("speed", 2.5f), "speed 2.500000");
    EXPECT_EQ(formatLogVector("pos", D3DXVECTOR3(1.0f, -2.0f, 0.5f)), "pos 1.000000 -2.000000 0.500000");
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(formatLogMatrix("world", m), "world\n1.000000 0.000000 0.000000 0.000000\n"
                                           "0.000000 1.000000 0.000000 0.000000\n"
                                           "0.000000 0.000000 1.000000 0.000000\n"
                                           "1.000000 2.000000 3.000000 1.000000");
    // Longer than the 128-byte buffers of the log functions: kept whole.
    const std::string longText(300, 'x');
    EXPECT_EQ(formatLogFloat(longText, 1.0f), longText + " 1.000000");

    logSink = [](const char* text) { lastMessage = text; };
    logPrint("plain");
    EXPECT_EQ(lastMessage, "plain");
    logPrint1f("value", 1.0f);
    EXPECT_EQ(lastMessage, "value 1.000000");
    logSink = nullptr;
    logPrint1f("dropped", 1.0f); // no sink: nothing happens
    EXPECT_EQ(lastMessage, "value 1.000000");
}

} // namespace
