// vectorN: a list of floats in scripts, which can read and write number files.
#include <new>
#include <string>

#include "script/registration_tally.h"
#include "scriptlib/script_math_registration.h"
#include "scriptlib/vector_n.h"
#include "scriptlib/vector_n_file.h"

namespace {

// Placement new builds the object in memory the script engine has already allocated; with
// asCALL_CDECL_OBJLAST the engine passes that memory as the last argument.
void construct(VectorN* self) { new (self) VectorN(); }
// A count of 0 or less gives an empty list, because the VectorN constructor clamps it.
void constructSized(int count, VectorN* self) { new (self) VectorN(count); }
// Only the destructor runs here; the engine keeps ownership of the memory and frees it itself.
void destruct(VectorN* self) { self->~VectorN(); }

// VectorN declares no assignment of its own, so the implicit one copies every member, including
// the external buffer pointer, and a copy of a vectorN over a caller's buffer refers to that same
// buffer.
VectorN& assign(const VectorN& other, VectorN* self)
{
    *self = other;
    return *self;
}

void set(int index, float value, VectorN* self) { self->set(index, value); }
float get(int index, const VectorN* self) { return self->get(index); }
// The group arrives by const reference because the script declaration is "int &in".
void setVector3(const int& group, const D3DXVECTOR3& v, VectorN* self) { self->setVector3(group, v); }
// The script declares the result as "vector3 &out", so the engine reads it back from out after the
// call.
void getVector3(const int& group, D3DXVECTOR3& out, const VectorN* self) { out = self->getVector3(group); }
void set3(int group, float x, float y, float z, VectorN* self) { self->set3(group, x, y, z); }
void set4(int group, float x, float y, float z, float w, VectorN* self) { self->set4(group, x, y, z, w); }
void copyN(int source, int destination, int count, VectorN* self) { self->copyN(source, destination, count); }
// Fills only the elements the list already has; the list is never resized by a file read.
void readFromFile(std::string name, VectorN* self) { readVectorNFile(*self, name); }
// The success flag from writeVectorNFile is dropped, because the script method returns void.
void writeToFile(std::string path, const VectorN* self) { writeVectorNFile(*self, path); }

} // namespace

// Registers the vectorN value type, its constructors, destructor and methods with the engine and
// returns r.sum from the tally. The declarations name vector3 and string, so AngelScript needs
// those types registered before this runs.
int registerScriptVectorN(asIScriptEngine* engine)
{
    const char* type = "vectorN";
    RegistrationTally r;
    // Holds pointers: the engine must place it on 8-byte boundaries.
    r += engine->RegisterObjectType(type, sizeof(VectorN),
                                    asOBJ_VALUE | asOBJ_APP_CLASS_CDAK | asOBJ_APP_CLASS_ALIGN8);
    r += engine->RegisterObjectBehaviour(type, asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(construct),
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectBehaviour(type, asBEHAVE_CONSTRUCT, "void f(int)", asFUNCTION(constructSized),
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "vectorN &opAssign(const vectorN &in)", asFUNCTION(assign),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void set(int,float)", asFUNCTION(set), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void setVector3(int &in,vector3 &in)", asFUNCTION(setVector3),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void set3(int,float,float,float)", asFUNCTION(set3),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void set4(int,float,float,float,float)", asFUNCTION(set4),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectBehaviour(type, asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destruct),
                                         asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "float get(int)", asFUNCTION(get), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void getVector3(int &in,vector3 &out)", asFUNCTION(getVector3),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void copyN(int,int,int)", asFUNCTION(copyN), asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void readFromFile(string)", asFUNCTION(readFromFile),
                                      asCALL_CDECL_OBJLAST);
    r += engine->RegisterObjectMethod(type, "void writeToFile(string)", asFUNCTION(writeToFile),
                                      asCALL_CDECL_OBJLAST);
    return r.sum;
}
