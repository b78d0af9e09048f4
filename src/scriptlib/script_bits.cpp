/*
 * Implements the script type bits as an AngelScript plain value around a 32-bit word. Free
 * functions that take the object as their last argument serve as constructors and operators.
 * registerScriptBits binds them under the script names, and formatBits gives the hex text.
 */
#include "scriptlib/script_bits.h"

#include <angelscript.h>

#include <cstdio>
#include <new>

#include "script/registration_tally.h"

namespace {

void constructDefault(ScriptBits* self)
{
    // Placement new builds the object in memory the engine provides; the default form sets value
    // to zero.
    new (self) ScriptBits{};
}

void constructFromUint(uint32_t value, ScriptBits* self)
{
    new (self) ScriptBits{value};
}

// Returns the object itself so that script assignments can be chained.
ScriptBits& assignUint(uint32_t value, ScriptBits* self)
{
    self->value = value;
    return *self;
}

// Registered as opImplConv, so a bits value can be used wherever a uint is expected without a
// cast.
uint32_t toUint(const ScriptBits* self)
{
    return self->value;
}

bool equals(const ScriptBits& other, const ScriptBits* self)
{
    return self->value == other.value;
}

ScriptBits bitAnd(const ScriptBits& other, const ScriptBits* self)
{
    return {self->value & other.value};
}

ScriptBits bitOr(const ScriptBits& other, const ScriptBits* self)
{
    return {self->value | other.value};
}

ScriptBits bitXor(const ScriptBits& other, const ScriptBits* self)
{
    return {self->value ^ other.value};
}

ScriptBits complement(const ScriptBits* self)
{
    return {~self->value};
}

ScriptBits shiftLeft(uint32_t count, const ScriptBits* self)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such counts give 0. For value
    // 1, a count of 31 gives 0x80000000 and a count of 32 gives 0.
    return {count >= 32 ? 0u : self->value << count};
}

ScriptBits shiftRight(uint32_t count, const ScriptBits* self)
{
    return {count >= 32 ? 0u : self->value >> count};
}

}  // namespace

std::string formatBits(ScriptBits bits)
{
    // At most eight hex digits plus the terminator, which fits easily in 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(bits.value));
    return text;
}

int registerScriptBits(asIScriptEngine* engine)
{
    // Every registration result goes into the tally, whose sum is returned. A failure does not
    // stop the registrations that follow.
    RegistrationTally sum;
    // asOBJ_POD lets the engine copy and destroy bits without behaviours. asOBJ_APP_PRIMITIVE
    // tells it the C++ type is passed like a primitive in native calls.
    sum += engine->RegisterObjectType("bits", sizeof(ScriptBits),
                                      asOBJ_VALUE | asOBJ_POD | asOBJ_APP_PRIMITIVE);
    sum += engine->RegisterObjectBehaviour("bits", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructDefault),
                                           asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectBehaviour("bits", asBEHAVE_CONSTRUCT, "void f(uint)",
                                           asFUNCTION(constructFromUint), asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bits &opAssign(uint)", asFUNCTION(assignUint),
                                        asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "uint opImplConv() const", asFUNCTION(toUint), asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bool opEquals(const bits &in) const", asFUNCTION(equals),
                                        asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bits opAnd(const bits &in) const", asFUNCTION(bitAnd),
                                        asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bits opOr(const bits &in) const", asFUNCTION(bitOr),
                                        asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bits opXor(const bits &in) const", asFUNCTION(bitXor),
                                        asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bits opCom() const", asFUNCTION(complement), asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bits opShl(uint) const", asFUNCTION(shiftLeft),
                                        asCALL_CDECL_OBJLAST);
    sum += engine->RegisterObjectMethod("bits", "bits opShr(uint) const", asFUNCTION(shiftRight),
                                        asCALL_CDECL_OBJLAST);
    return sum.sum;
}
