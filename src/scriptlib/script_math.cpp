/*
 * Registers the script math value types. Each part registers itself and reports a sum of results.
 * The D3DX-backed float types share one helper that declares the type, its two constructors and
 * its float fields at consecutive 4-byte offsets. The family goes in a fixed order because later
 * types name earlier ones in their declarations.
 */
#include "scriptlib/script_math.h"

#include "log/log_sink.h"
#include "script/registration_tally.h"
#include "scriptlib/script_math_registration.h"

// Does nothing, so a default-constructed value keeps whatever bytes its storage already held.
void constructUnset(void*) {}

int registerFloatValueType(asIScriptEngine* engine, const FloatValueType& type)
{
    // Returned in float registers where the ABI does so.
    const asDWORD flags = asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS | asOBJ_APP_CLASS_ALLFLOATS;
    RegistrationTally r;
    r += engine->RegisterObjectType(type.name, type.size, flags);
    r += engine->RegisterObjectBehaviour(type.name, asBEHAVE_CONSTRUCT, "void f()", type.defaultConstructor,
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectBehaviour(type.name, asBEHAVE_CONSTRUCT, type.fieldConstructorDeclaration,
                                         type.fieldConstructor, asCALL_CDECL_OBJLAST);
    // Field i sits at byte 4 * i, so the names must follow the C++ member order: x, y, z land at
    // 0, 4 and 8.
    for (size_t i = 0; i < type.fields.size(); ++i) {
        const std::string declaration = "float " + type.fields[i];
        r += engine->RegisterObjectProperty(type.name, declaration.c_str(), static_cast<int>(4 * i));
    }
    return r.sum;
}

int initD3DXVector3(asIScriptEngine* engine)
{
    int sum = 0;
    sum += registerScriptVector3(engine);
    sum += registerScriptQuaternion(engine);
    sum += registerScriptColor(engine);
    sum += registerScriptMatrix4(engine);
    sum += registerScriptMatrixStack(engine);
    sum += registerScriptVectorN(engine);
    if (sum != 0)
        logToSink("QXScrip - initD3DXVector3 failed");
    return sum;
}

void registerScriptMath(asIScriptEngine* engine, ScriptEngineHost&)
{
    // The sum is dropped here, so a failure shows only in the log.
    initD3DXVector3(engine);
}
