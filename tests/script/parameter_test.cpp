/*
 * Tests how scriplet parameters, named extern values kept as text, move between the host and the
 * script's globals. setParameter stores text, which is held in pendingParameters until a scriplet
 * of that name is compiled. Compilation pushes that text into the globals before initGlobals runs,
 * and later entry calls push changed texts and pull script changes back into text. The
 * ValueTypeSync fixture builds a module directly and drives syncParameters on a hand-filled
 * CompiledScriplet to cover the color and vector3 layouts. Further cases cover enums, detached
 * parameters, sharing between global and import parameters, and globals of a mismatched type.
 */
#include <gtest/gtest.h>

#include <angelscript.h>

#include "scriptlib/script_string.h"
#include "support/test_session.h"
#include "script_test_support.h"

namespace {

TEST(Parameters, PendingValueReachesTheScriptBeforeInitGlobals)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    // No scriplet S exists yet, so both values wait in pendingParameters under "S".
    host.setParameter("S", "speed", "3");
    host.setParameter("S", "extra", "7");
    // Before compilation, the text reads back exactly as it was given.
    EXPECT_EQ(parameterText(host, "S", "speed"), "3");
    compileOrFail(host, "S",
                  crlf("extern float speed = 1;\n"
                       "extern float copy;\n"
                       "void initGlobals() { copy = speed; speed = speed * 2; }\n"
                       "void render(float t) {}\n"));
    // initGlobals saw 3 rather than the source default of 1 and then doubled it. Both results are
    // pulled back as "%f" text: 6.000000 for speed and 3.000000 for copy.
    EXPECT_EQ(parameterText(host, "S", "speed"), "6.000000");
    EXPECT_EQ(parameterText(host, "S", "copy"), "3.000000");
    // Not declared by the source: carried over, detached, kept.
    const CompiledScriplet* record = host.findScriplet("S");
    // speed and copy come from the source in declaration order, and the undeclared extra is
    // appended third.
    ASSERT_EQ(record->parameters.size(), 3u);
    EXPECT_EQ(record->parameters[2].name, "extra");
    EXPECT_TRUE(record->parameters[2].detached);
    // The pending entry for S is consumed by compilation.
    EXPECT_EQ(host.pendingParameters.count("S"), 0u);
}

TEST(Parameters, FloatWithoutGlobalIsDroppedAtItsFirstSync)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S", crlf("extern float v = 1;\nvoid render(float t) {}\n"));
    // ghost has no matching global; until a sync happens, its text reads back as it was set.
    host.setParameter("S", "ghost", "2");
    EXPECT_EQ(parameterText(host, "S", "ghost"), "2");
    // A string parameter in the same situation stays.
    CompiledScriplet* record = host.findScriplet("S");
    // A string parameter with no global is added straight to the record as name, type and value
    // text.
    record->parameters.emplace_back("lost", "string", "text");
    host.setParameter("S", "v", "4");  // sets needsPush
    // The begin call syncs the parameters. The float without a global is removed, the string one
    // is kept, and v reads back as "4".
    host.callEntry("S", ScripletEntry::begin);
    EXPECT_EQ(parameterText(host, "S", "ghost"), "<missing>");
    EXPECT_EQ(parameterText(host, "S", "lost"), "text");
    EXPECT_EQ(parameterText(host, "S", "v"), "4");
}

TEST(Parameters, GlobalOfAnotherTypeIsNeverWritten)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    // count is an int global that is not declared extern.
    compileOrFail(host, "S",
                  crlf("extern float v = 1;\n"
                       "int count = 3;\n"
                       "extern string seen;\n"
                       "void render(float t) { seen = \"\" + count; }\n"));
    host.setParameter("S", "count", "5");
    host.setParameter("S", "v", "2");
    host.callEntry("S", ScripletEntry::render);
    // The parameter set for count must not reach the global, so render still sees 3.
    EXPECT_EQ(parameterText(host, "S", "seen"), "3");
    // After that call the parameter for count has been dropped.
    EXPECT_EQ(parameterText(host, "S", "count"), "<missing>");
}

TEST(Parameters, FloatPullIgnoresTinyChangesAndFormatsRealOnes)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern float v;\n"
                       "extern float z;\n"
                       "void render(float t) { if (t > 0) { v = 1.0000001; z = 0.5; } }\n"));
    // The float 1.0f parsed from "1.0000000001" already matches what the script holds at t = 0.
    host.setParameter("S", "v", "1.0000000001");
    host.setParameter("S", "z", "0");
    host.currentTime = 0.0f;
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "v"), "1.0000000001");
    // At t = 0 render writes nothing, so both texts stay exactly as they were set.
    EXPECT_EQ(parameterText(host, "S", "z"), "0");
    host.currentTime = 1.0f;
    host.callEntry("S", ScripletEntry::render);
    // At t = 1 both globals changed, so both are pulled and formatted with six decimals, which
    // also sets needsPush.
    EXPECT_EQ(parameterText(host, "S", "v"), "1.000000");
    EXPECT_EQ(parameterText(host, "S", "z"), "0.500000");
    EXPECT_TRUE(host.findScriplet("S")->needsPush);
}

TEST(Parameters, EnumPushAndPull)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern enum mode = off:0,on:1,loud:1;\n"
                       "extern float seen;\n"
                       "void render(float t) { seen = mode; if (t > 1) mode = 7; else if (t > 0) mode = 0; }\n"));
    EXPECT_EQ(parameterText(host, "S", "mode"), "loud");
    host.currentTime = 0.0f;
    host.callEntry("S", ScripletEntry::render);
    // The push turned the text loud into its number 1, which the script copies into seen.
    EXPECT_EQ(parameterText(host, "S", "seen"), "1.000000");
    // The script's value is looked up in name order.
    EXPECT_EQ(parameterText(host, "S", "mode"), "loud");
    host.currentTime = 0.5f;
    host.callEntry("S", ScripletEntry::render);
    // At t = 0.5 the script stores 0, which is pulled back as off.
    EXPECT_EQ(parameterText(host, "S", "mode"), "off");
    host.currentTime = 2.0f;
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "mode"), "off");  // 7 has no name
    // An unknown name is added to the table with 0.
    host.setParameter("S", "mode", "weird");
    host.currentTime = 0.0f;
    host.callEntry("S", ScripletEntry::render);
    // The unknown name is pushed as 0 after being added to the enum table.
    EXPECT_EQ(host.findScriplet("S")->parameters[0].enumValues.at("weird"), 0);
    EXPECT_EQ(parameterText(host, "S", "mode"), "off");  // 0 is "off" first in name order
}

TEST(Parameters, GlobalFeedsImportAtTheConsumersNextCall)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "A", crlf("extern global float level = 1;\nvoid render(float t) { level = t * 2; }\n"));
    compileOrFail(host, "B",
                  crlf("import extern float level;\n"
                       "extern float seen;\n"
                       "void render(float t) { seen = level; }\n"));
    host.currentTime = 2.0f;
    host.callEntry("A", ScripletEntry::render);
    // A's render set level to 2 * 2 = 4. Sharing among the listed scriplets copies this into B's
    // import parameter text, and B's next render receives it.
    host.shareGlobalParameters({"A", "B"});
    EXPECT_EQ(parameterText(host, "B", "level"), "4.000000");
    host.callEntry("B", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "B", "seen"), "4.000000");
    // Scriplets not in the list take no part.
    host.currentTime = 3.0f;
    host.callEntry("A", ScripletEntry::render);
    // A has since set level to 3 * 2 = 6, but with only B listed, B keeps 4.
    host.shareGlobalParameters({"B"});
    EXPECT_EQ(parameterText(host, "B", "level"), "4.000000");
}

TEST(Parameters, DetachedSetOnDeclaredNameOnlyChangesTheText)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S", crlf("extern float v = 1;\nvoid render(float t) {}\nvoid begin() {}\n"));
    // On a name the source declares, only the text changes. The global keeps 1, and the later
    // syncs pull 1.000000 back over the 9.
    host.setDetachedParameter("S", "v", "float", "9");
    EXPECT_EQ(parameterText(host, "S", "v"), "9");
    host.callEntry("S", ScripletEntry::begin);
    host.callEntry("S", ScripletEntry::render);
    EXPECT_EQ(parameterText(host, "S", "v"), "1.000000");
    // A new name becomes a detached parameter of the given type.
    host.setDetachedParameter("S", "script_tag_start", "string", "intro");
    const ScripletParameter& added = host.findScriplet("S")->parameters.back();
    EXPECT_EQ(added.type, "string");
    EXPECT_TRUE(added.detached);
}

TEST(Parameters, DetachedBeforeCompilation)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    host.setDetachedParameter("S", "v", "string", "5");        // new: type float, not detached yet
    host.setDetachedParameter("S", "script_pos_x", "float", "1");
    host.setDetachedParameter("S", "script_pos_x", "float", "2");  // existing: detached
    const auto& pending = host.pendingParameters.at("S");
    EXPECT_EQ(pending[0].type, "float");
    EXPECT_FALSE(pending[0].detached);
    EXPECT_TRUE(pending[1].detached);
    // At compilation, v's text is pushed into the float global, while script_pos_x has no global
    // and stays detached.
    compileOrFail(host, "S", crlf("extern float v = 1;\nextern float seen;\nvoid initGlobals() { seen = v; }\n"
                                  "void render(float t) {}\n"));
    // seen receives 5 in initGlobals, so the pending text reached the float global before it ran.
    EXPECT_EQ(parameterText(host, "S", "seen"), "5.000000");
    EXPECT_EQ(parameterText(host, "S", "script_pos_x"), "2");
}

TEST(Parameters, GetParameterFloat)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    float value = -1.0f;
    // Nothing has been set for S yet, so the lookup fails.
    EXPECT_FALSE(host.getParameterFloat("S", "v", value));
    host.setParameter("S", "v", "2.5");
    host.setParameter("S", "w", "soon");
    EXPECT_TRUE(host.getParameterFloat("S", "v", value));
    EXPECT_EQ(value, 2.5f);
    // The text "soon" does not parse as a number. The call still returns true, and value keeps the
    // 2.5 from the call before.
    EXPECT_TRUE(host.getParameterFloat("S", "w", value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_FALSE(host.getParameterFloat("S", "nope", value));
}

// color and vector3 synchronisation on a module built here, with stand-in
// value types of the same layouts.
struct Color4 {
    float r, g, b, a;
};
struct Vector3 {
    float x, y, z;
};

// Each test gets a fresh engine with color and vector3 registered as all-float POD value types,
// plus a module holding the globals c, v and stamp. The record is filled in by hand, so
// syncParameters can be driven without compiling a scriplet.
class ValueTypeSync : public testing::Test {
protected:
    void SetUp() override
    {
        record.engine = asCreateScriptEngine();
        registerScriptString(record.engine, host);
        // Because the types are POD and all floats, the globals can be read and written in place
        // through the Color4 and Vector3 pointers.
        const asDWORD flags = asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS | asOBJ_APP_CLASS_ALLFLOATS;
        ASSERT_GE(record.engine->RegisterObjectType("color", sizeof(Color4), flags), 0);
        ASSERT_GE(record.engine->RegisterObjectType("vector3", sizeof(Vector3), flags), 0);
        record.moduleName = "M";
        record.module = record.engine->GetModule("M", asGM_ALWAYS_CREATE);
        // The section declares globals only; the tests call syncParameters themselves instead of
        // running script functions.
        record.module->AddScriptSection("section", "color c; vector3 v; float stamp;");
        ASSERT_GE(record.module->Build(), 0);
        color = static_cast<Color4*>(global("c"));
        vector = static_cast<Vector3*>(global("v"));
        *color = {0, 0, 0, 0.75f};
        *vector = {0, 0, 0};
    }
    // Shutting the engine down releases the module whose globals color and vector point into.
    void TearDown() override { record.engine->ShutDownAndRelease(); }

    // Looks the global up by name and returns the address of its storage inside the module.
    void* global(const char* name)
    {
        return record.module->GetAddressOfGlobalVar(
            static_cast<asUINT>(record.module->GetGlobalVarIndexByName(name)));
    }

    TestSession scriptSession;

    ScriptEngineHost& host = scriptSession.host;
    // Only engine, moduleName and module are set here; each test adds its own parameters.
    CompiledScriplet record;
    Color4* color = nullptr;
    Vector3* vector = nullptr;
};

TEST_F(ValueTypeSync, ColorKeepsAlphaAndPullsThreeDecimals)
{
    record.parameters.emplace_back("c", "color", "0.1 0.2 0.3 0.4");
    // The push writes r, g and b from the text. Alpha keeps 0.75 even though the text ends in 0.4.
    host.syncParameters(record, SyncDirection::push);
    EXPECT_EQ(color->r, 0.1f);
    EXPECT_EQ(color->b, 0.3f);
    EXPECT_EQ(color->a, 0.75f);
    host.syncParameters(record, SyncDirection::pull);
    // The pull writes three components with three decimals. Because the text changed, both
    // needsPush and dirty are set.
    EXPECT_EQ(record.parameters[0].valueText, "0.100 0.200 0.300");
    EXPECT_TRUE(record.needsPush);
    EXPECT_TRUE(record.parameters[0].dirty);
    // Same value again: nothing to take.
    host.syncParameters(record, SyncDirection::push);
    host.syncParameters(record, SyncDirection::pull);
    // A pull against an unchanged value leaves needsPush false.
    EXPECT_FALSE(record.needsPush);
    color->g = 0.5f;
    host.syncParameters(record, SyncDirection::pull);
    // Changing a single component is enough to produce a new text.
    EXPECT_EQ(record.parameters[0].valueText, "0.100 0.500 0.300");
}

TEST_F(ValueTypeSync, Vector3PullsSixDecimalsAndIgnoresBadText)
{
    record.parameters.emplace_back("v", "vector3", "1 2 3");
    host.syncParameters(record, SyncDirection::push);
    EXPECT_EQ(vector->y, 2.0f);
    host.syncParameters(record, SyncDirection::pull);
    EXPECT_EQ(record.parameters[0].valueText, "1.000000 2.000000 3.000000");
    // "junk" cannot be read as three floats, so pushing it leaves the vector at 1 2 3.
    record.parameters[0].valueText = "junk";
    record.parameters[0].dirty = true;
    host.syncParameters(record, SyncDirection::push);
    EXPECT_EQ(vector->x, 1.0f);
    EXPECT_EQ(vector->z, 3.0f);
}

TEST_F(ValueTypeSync, SkipsDetachedCleanAndScriptObject)
{
    record.parameters.emplace_back("v", "vector3", "4 5 6");
    record.parameters.emplace_back("script_object", "float", "9");
    record.parameters.emplace_back("stamp", "float", "3");
    record.parameters[0].detached = true;
    record.parameters[2].dirty = false;
    // Nothing is pushed, for three reasons: v is detached, script_object is skipped by its name,
    // and stamp is not dirty.
    host.syncParameters(record, SyncDirection::push);
    EXPECT_EQ(vector->x, 0.0f);
    EXPECT_EQ(*static_cast<float*>(global("stamp")), 0.0f);
    // No parameter is removed, not even script_object, which has no global and stays unbound with
    // id -1.
    EXPECT_EQ(record.parameters.size(), 3u);
    EXPECT_EQ(record.parameters[1].globalVarId, -1);
}

}  // namespace

namespace {

TEST(Parameters, ColorAndVector3ThroughTheHost)
{
    TestSession scriptSession;
    ScriptEngineHost& host = scriptSession.host;
    compileOrFail(host, "S",
                  crlf("extern color tint = 0.1 0.2 0.3 0.4;\n"
                       "extern vector3 at = 1 2 3;\n"
                       "extern string alpha;\n"
                       "void render(float t) { alpha = \"\" + tint.a; at.y = t; }\n"));
    // The values are pulled back at compilation: color drops alpha and uses three decimals, while
    // vector3 uses six.
    EXPECT_EQ(parameterText(host, "S", "tint"), "0.100 0.200 0.300");
    EXPECT_EQ(parameterText(host, "S", "at"), "1.000000 2.000000 3.000000");
    host.currentTime = 0.5f;
    host.callEntry("S", ScripletEntry::render);
    // Alpha is not pushed from the text, so the script's tint.a does not read 0.4.
    EXPECT_NE(parameterText(host, "S", "alpha"), "0.4");
    // at.y = t = 0.5 is pulled into the middle component.
    EXPECT_EQ(parameterText(host, "S", "at"), "1.000000 0.500000 3.000000");
}

}  // namespace
