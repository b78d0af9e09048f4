#pragma once
// The parts of the math family, in registration order. Each makes its
// registration calls and returns the sum of the failed results (0 on success).

#include <angelscript.h>

#include <string>
#include <vector>

int registerScriptVector3(asIScriptEngine* engine);
int registerScriptQuaternion(asIScriptEngine* engine);
int registerScriptColor(asIScriptEngine* engine);
int registerScriptMatrix4(asIScriptEngine* engine);
int registerScriptMatrixStack(asIScriptEngine* engine);
int registerScriptVectorN(asIScriptEngine* engine);

// A value type that keeps a D3DX layout: plain floats, copied bitwise.
struct FloatValueType {
    const char* name;
    int size;
    asSFuncPtr defaultConstructor;      // "void f()"
    const char* fieldConstructorDeclaration;
    asSFuncPtr fieldConstructor;        // every field from an argument
    std::vector<std::string> fields;    // "float <field>" at 4-byte steps from 0
};

// Registers the type, its two constructors and its fields, in that order.
int registerFloatValueType(asIScriptEngine* engine, const FloatValueType& type);

// The constructor that leaves a value unset, as the D3DX types do.
void constructUnset(void* memory);
