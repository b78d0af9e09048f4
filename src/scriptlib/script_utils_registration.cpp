/*
 * Registers the last group of global script functions: logging, scene queries, time tags, curves,
 * quality settings, random numbers, float math and string conversion. Each table entry pairs a
 * script declaration with a native function. All entries are registered in one loop as cdecl
 * globals with tallied results, so one failure logs a single message while the rest still
 * register. The declarations name string, vector3 and matrix4, so those types must be registered
 * first.
 */
#include "scriptlib/script_utils_registration.h"

#include <angelscript.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "log/log_sink.h"
#include "script/registration_tally.h"
#include "scriptlib/log_functions.h"
#include "scriptlib/math_functions.h"
#include "scriptlib/scene_functions.h"
#include "scriptlib/string_conversion_functions.h"

namespace {

// Script strings passed by value arrive as copies.
void logPrintByValue(std::string text)
{
    // Each of these four adapters serves a declaration that takes string by value; declarations
    // using string &in bind the native function directly.
    logPrint(text);
}

float getTimeTagByValue(std::string name)
{
    return getTimeTag(name);
}

float getCurveDataByValue(std::string name)
{
    return getCurveData(name);
}

float getCurveDataValueByValue(std::string name, float position)
{
    return getCurveDataValue(name, position);
}

// One table row: the script-side signature and the native function it binds to.
struct Declaration {
    const char* declaration;
    asSFuncPtr function;
};

} // namespace

void registerScriptUtils(asIScriptEngine* engine, ScriptEngineHost& /*host*/)
{
    // Seeded from the clock in whole seconds on every call of this function, so two registrations
    // within the same second get the same seed.
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Table order is registration order. A declaration that names an unregistered type fails on
    // its own and only adds to the tally.
    const Declaration declarations[] = {
        {"void logPrint(string)", asFUNCTION(logPrintByValue)},
        {"void logPrint1f(string &in,float &in)", asFUNCTION(logPrint1f)},
        {"void logPrint1v(string &in,vector3 &in)", asFUNCTION(logPrint1v)},
        {"void logPrint1m(string &in,matrix4 &in)", asFUNCTION(logPrint1m)},
        {"float getSceneStart()", asFUNCTION(getSceneStart)},
        {"float getSceneEnd()", asFUNCTION(getSceneEnd)},
        {"float getSceneProgress()", asFUNCTION(getSceneProgress)},
        {"vector3 getScenePos()", asFUNCTION(getScenePos)},
        {"vector3 getSceneScale()", asFUNCTION(getSceneScale)},
        {"vector3 getSceneRot()", asFUNCTION(getSceneRot)},
        {"vector3 getSceneDir()", asFUNCTION(getSceneDir)},
        {"vector3 getSceneUp()", asFUNCTION(getSceneUp)},
        {"float getTimeTag(string)", asFUNCTION(getTimeTagByValue)},
        {"void endDemo()", asFUNCTION(endDemo)},
        {"float getCurveData(string)", asFUNCTION(getCurveDataByValue)},
        {"float getCurveDataValue(string,float)", asFUNCTION(getCurveDataValueByValue)},
        {"int engineGetQualitySettings(int)", asFUNCTION(engineGetQualitySettings)},
        {"int engineGetQualitySettings_ReduceLOD()", asFUNCTION(engineGetQualitySettings_ReduceLOD)},
        {"int engineGetQualitySettings_PixShaders()", asFUNCTION(engineGetQualitySettings_PixShaders)},
        {"float randf()", asFUNCTION(scriptRandf)},
        {"int rand(int)", asFUNCTION(scriptRand)},
        {"float sin(float &in)", asFUNCTION(scriptSin)},
        {"float cos(float &in)", asFUNCTION(scriptCos)},
        {"float tan(float &in)", asFUNCTION(scriptTan)},
        {"float asin(float &in)", asFUNCTION(scriptAsin)},
        {"float acos(float &in)", asFUNCTION(scriptAcos)},
        {"float atan(float &in)", asFUNCTION(scriptAtan)},
        {"float degrees(float &in)", asFUNCTION(scriptDegrees)},
        {"float radians(float &in)", asFUNCTION(scriptRadians)},
        {"float pow(float &in,float &in)", asFUNCTION(scriptPow)},
        {"float sqrt(float &in)", asFUNCTION(scriptSqrt)},
        {"float abs(float &in)", asFUNCTION(scriptAbs)},
        {"float floor(float &in)", asFUNCTION(scriptFloor)},
        {"float ceil(float &in)", asFUNCTION(scriptCeil)},
        {"float mod(float &in,float &in)", asFUNCTION(scriptMod)},
        {"float fract(float &in)", asFUNCTION(scriptFract)},
        {"float min(float &in,float &in)", asFUNCTION(scriptMin)},
        {"float max(float &in,float &in)", asFUNCTION(scriptMax)},
        {"float clamp(float &in,float &in,float &in)", asFUNCTION(scriptClamp)},
        {"float mix(float &in,float &in,float &in)", asFUNCTION(scriptMix)},
        {"float step(float &in,float &in)", asFUNCTION(scriptStep)},
        {"float smoothstep(float &in,float &in,float &in)", asFUNCTION(scriptSmoothstep)},
        {"int floatToInt(float &in)", asFUNCTION(scriptFloatToInt)},
        {"float intToFloat(int &in)", asFUNCTION(scriptIntToFloat)},
        {"void intToChar(int,string &inout)", asFUNCTION(intToChar)},
        {"void intToString(int,string &inout)", asFUNCTION(intToString)},
        {"void floatToString(float,string &inout)", asFUNCTION(floatToString)},
        {"int strlen(string &in)", asFUNCTION(scriptStrlen)},
        {"void substr(string &in,int,int,string &inout)", asFUNCTION(scriptSubstr)},
    };

    RegistrationTally tally;
    for (const Declaration& d : declarations)
        tally += engine->RegisterGlobalFunction(d.declaration, d.function, asCALL_CDECL);
    // The message is logged once however many entries failed, and nothing is returned to the
    // caller.
    if (tally.failed())
        logToSink("QXScript - initQXScriptUtils failed");
}
