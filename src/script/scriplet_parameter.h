#pragma once

#include <map>
#include <string>

// How a parameter binds, worked out from its name and type on its first
// synchronisation.
enum class ParameterBinding : unsigned char {
    unknown,
    scriptObject,  // "script_object": never synchronised
    floatValue,
    colorValue,
    vector3Value,
    stringValue,
    enumValue,
    unbound,  // any other type
};

// One named parameter of a scriplet, held as text and bound to a global
// variable of the scriplet's module.
//
// Bound types: "float", "color", "vector3", "string" and "enum" (an int
// global whose value comes from enumValues). Any other type is stored but
// never bound.
struct ScripletParameter {
    std::string name;
    std::string type;
    std::string valueText;
    std::map<std::string, int> enumValues;  // only for "enum"
    int globalVarId = -1;                   // -1: not looked up yet; < -1 / negative: not found
    bool dirty = true;                      // next push writes this value into the script
    bool isGlobal = false;                  // declared `global`: provides its value to importers
    bool isImport = false;                  // declared on an `import` line: receives shared values
    bool detached = false;                  // kept with the scriplet but never bound
    bool unresolved = false;                // float without a script global: dropped after sync

    ParameterBinding binding = ParameterBinding::unknown;
    void* globalAddress = nullptr;  // the bound global, once looked up

    // Pull shortcut: the script value (raw bytes) for which a pull is known to
    // leave valueText as it is, valid while valueText still equals syncedText.
    std::string syncedText;
    unsigned char syncedValue[16] = {};
    bool syncedValid = false;

    ScripletParameter() = default;
    ScripletParameter(std::string name_, std::string type_, std::string valueText_)
        : name(std::move(name_)), type(std::move(type_)), valueText(std::move(valueText_))
    {
    }
};

enum class SyncDirection { push, pull };
