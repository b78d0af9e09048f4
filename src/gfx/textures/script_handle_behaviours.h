#pragma once
// Constructor, destructor and assignment of handle-based script value types,
// and their registration.

#include <angelscript.h>

#include <new>

#include "script/registration_tally.h"

template <typename Handle>
void constructHandle(void* memory)
{
    new (memory) Handle();
}

template <typename Handle>
void destructHandle(Handle* handle)
{
    handle->~Handle();
}

template <typename Handle>
Handle& assignHandle(const Handle& source, Handle* handle)
{
    *handle = source;
    return *handle;
}

// Registers `name` as a value type holding a Handle, with its default
// constructor (an empty handle), the given assignment and the destructor.
template <typename Handle>
void registerHandleType(asIScriptEngine* engine, const char* name, const char* assignment, RegistrationTally& r)
{
    r += engine->RegisterObjectType(name, sizeof(Handle), asOBJ_VALUE | asOBJ_APP_CLASS_CDAK);
    r += engine->RegisterObjectBehaviour(name, asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(constructHandle<Handle>),
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(name, assignment, asFUNCTION(assignHandle<Handle>), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectBehaviour(name, asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destructHandle<Handle>),
                                         asCALL_CDECL_OBJLAST);
}
