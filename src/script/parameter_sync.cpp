// Writing parameter texts into script globals (push) and reading the
// globals back into the texts (pull).
#include <angelscript.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "script/script_engine_host.h"

namespace {

struct Float3 {
    float x, y, z;
};

// The type id a parameter type binds to on this engine; negative when the
// type does not bind (unknown word, or the script type is not registered).
int expectedTypeId(asIScriptEngine* engine, const std::string& type)
{
    if (type == "float")
        return asTYPEID_FLOAT;
    if (type == "enum")
        return asTYPEID_INT32;
    if (type == "color" || type == "vector3" || type == "string")
        return engine->GetTypeIdByDecl(type.c_str());
    return -1;
}

// Looks the global up once. A global of another type than the parameter's
// counts as missing, so a value is never written into foreign memory.
void resolveGlobal(ScripletParameter& parameter, CompiledScriplet& record, asIScriptModule* module)
{
    int index = module != nullptr ? module->GetGlobalVarIndexByName(parameter.name.c_str()) : asNO_GLOBAL_VAR;
    if (index >= 0) {
        int typeId = 0;
        module->GetGlobalVar(static_cast<asUINT>(index), nullptr, nullptr, &typeId);
        const int expected = expectedTypeId(record.engine, parameter.type);
        if (expected < 0 || typeId != expected)
            index = asNO_GLOBAL_VAR;
    }
    // Any negative other than -1 means "looked up, not found".
    parameter.globalVarId = index < 0 ? asNO_GLOBAL_VAR : index;
    if (index < 0 && parameter.type == "float")
        parameter.unresolved = true;
}

template <typename T>
void remember(ScripletParameter& parameter, const T& value)
{
    static_assert(sizeof(T) <= sizeof(parameter.syncedValue));
    std::memcpy(parameter.syncedValue, &value, sizeof(T));
    parameter.syncedText = parameter.valueText;
    parameter.syncedValid = true;
}

// True when the script value is the one a previous sync saw for the
// current text, so a pull would leave the text as it is.
template <typename T>
bool unchangedSinceSync(const ScripletParameter& parameter, const T& value)
{
    return parameter.syncedValid && std::memcmp(parameter.syncedValue, &value, sizeof(T)) == 0 &&
           parameter.syncedText == parameter.valueText;
}

void pushValue(ScripletParameter& parameter, void* address)
{
    const char* text = parameter.valueText.c_str();
    if (parameter.type == "float") {
        float value = 0.0f;
        if (std::sscanf(text, "%f", &value) == 1) {
            *static_cast<float*>(address) = value;
            remember(parameter, value);
        }
    } else if (parameter.type == "color" || parameter.type == "vector3") {
        // Colour alpha is never written; unparsed components keep their value.
        auto* v = static_cast<Float3*>(address);
        std::sscanf(text, "%f %f %f", &v->x, &v->y, &v->z);
    } else if (parameter.type == "string") {
        *static_cast<std::string*>(address) = parameter.valueText;
    } else if (parameter.type == "enum") {
        const auto [entry, added] = parameter.enumValues.try_emplace(parameter.valueText, 0);
        *static_cast<int*>(address) = entry->second;
    }
}

// Returns true when the text changed.
bool pullValue(ScripletParameter& parameter, const void* address)
{
    char formatted[160];
    if (parameter.type == "float") {
        const float value = *static_cast<const float*>(address);
        if (unchangedSinceSync(parameter, value))
            return false;
        float old = 0.0f;
        const bool parsed = std::sscanf(parameter.valueText.c_str(), "%f", &old) == 1;
        // 0 -> nonzero divides to infinity (a change); 0 -> 0 gives NaN (none).
        if (parsed && !(std::fabs((static_cast<double>(value) - old) / old) > 1e-8)) {
            remember(parameter, value);
            return false;
        }
        std::snprintf(formatted, sizeof formatted, "%f", static_cast<double>(value));
        parameter.valueText = formatted;
        return true;
    }
    if (parameter.type == "color" || parameter.type == "vector3") {
        const Float3 value = *static_cast<const Float3*>(address);
        if (unchangedSinceSync(parameter, value))
            return false;
        std::snprintf(formatted, sizeof formatted, parameter.type == "color" ? "%.3f %.3f %.3f" : "%f %f %f",
                      static_cast<double>(value.x), static_cast<double>(value.y), static_cast<double>(value.z));
        const bool changed = parameter.valueText != formatted;
        if (changed)
            parameter.valueText = formatted;
        remember(parameter, value);
        return changed;
    }
    if (parameter.type == "string") {
        const auto& value = *static_cast<const std::string*>(address);
        if (value == parameter.valueText)
            return false;
        parameter.valueText = value;
        return true;
    }
    if (parameter.type == "enum") {
        const int value = *static_cast<const int*>(address);
        if (unchangedSinceSync(parameter, value))
            return false;
        const auto match = std::find_if(parameter.enumValues.begin(), parameter.enumValues.end(),
                                        [value](const auto& entry) { return entry.second == value; });
        if (match == parameter.enumValues.end())
            return false;
        const bool changed = match->first != parameter.valueText;
        if (changed)
            parameter.valueText = match->first;
        remember(parameter, value);
        return changed;
    }
    return false;
}

}  // namespace

void ScriptEngineHost::syncParameters(CompiledScriplet& record, SyncDirection direction)
{
    record.needsPush = false;
    asIScriptModule* module = record.module;
    bool anyUnresolved = false;

    for (ScripletParameter& parameter : record.parameters) {
        if (parameter.detached || parameter.name == "script_object")
            continue;
        if (direction == SyncDirection::push && !parameter.dirty)
            continue;
        parameter.dirty = false;

        if (parameter.globalVarId == -1) {
            resolveGlobal(parameter, record, module);
            anyUnresolved |= parameter.unresolved;
        }
        if (parameter.globalVarId < 0)
            continue;
        void* address = module != nullptr ? module->GetAddressOfGlobalVar(static_cast<asUINT>(parameter.globalVarId))
                                          : nullptr;
        if (address == nullptr)
            continue;

        if (direction == SyncDirection::push) {
            pushValue(parameter, address);
        } else if (pullValue(parameter, address)) {
            parameter.dirty = true;
            record.needsPush = true;
        }
    }

    if (anyUnresolved)
        std::erase_if(record.parameters, [](const ScripletParameter& parameter) { return parameter.unresolved; });
}
