// Writing parameter texts into script globals (push) and reading the
// globals back into the texts (pull).
#include <angelscript.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "script/float_text.h"
#include "script/same_text.h"
#include "script/script_engine_host.h"

namespace {

struct Float3 {
    float x, y, z;
};

ParameterBinding classify(const ScripletParameter& parameter)
{
    if (parameter.name == "script_object")
        return ParameterBinding::scriptObject;
    if (parameter.type == "float")
        return ParameterBinding::floatValue;
    if (parameter.type == "color")
        return ParameterBinding::colorValue;
    if (parameter.type == "vector3")
        return ParameterBinding::vector3Value;
    if (parameter.type == "string")
        return ParameterBinding::stringValue;
    if (parameter.type == "enum")
        return ParameterBinding::enumValue;
    return ParameterBinding::unbound;
}

// The type id a parameter binds to on this engine; negative when it does
// not bind (unknown type word, or the script type is not registered).
int expectedTypeId(asIScriptEngine* engine, const ScripletParameter& parameter)
{
    switch (parameter.binding) {
    case ParameterBinding::floatValue:
        return asTYPEID_FLOAT;
    case ParameterBinding::enumValue:
        return asTYPEID_INT32;
    case ParameterBinding::colorValue:
    case ParameterBinding::vector3Value:
    case ParameterBinding::stringValue:
        return engine->GetTypeIdByDecl(parameter.type.c_str());
    default:
        return -1;
    }
}

// Looks the global up once. A global of another type than the parameter's
// counts as missing, so a value is never written into foreign memory.
void resolveGlobal(ScripletParameter& parameter, CompiledScriplet& record, asIScriptModule* module)
{
    int index = module != nullptr ? module->GetGlobalVarIndexByName(parameter.name.c_str()) : asNO_GLOBAL_VAR;
    if (index >= 0) {
        int typeId = 0;
        module->GetGlobalVar(static_cast<asUINT>(index), nullptr, nullptr, &typeId);
        const int expected = expectedTypeId(record.engine, parameter);
        if (expected < 0 || typeId != expected)
            index = asNO_GLOBAL_VAR;
    }
    // Any negative other than -1 means "looked up, not found".
    parameter.globalVarId = index < 0 ? asNO_GLOBAL_VAR : index;
    if (index < 0 && parameter.binding == ParameterBinding::floatValue)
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
           sameText(parameter.syncedText, parameter.valueText);
}

void pushValue(ScripletParameter& parameter, void* address)
{
    const char* text = parameter.valueText.c_str();
    switch (parameter.binding) {
    case ParameterBinding::floatValue: {
        float value = 0.0f;
        if (parseFloatText(parameter.valueText, value)) {
            *static_cast<float*>(address) = value;
            remember(parameter, value);
        }
        break;
    }
    case ParameterBinding::colorValue:
    case ParameterBinding::vector3Value: {
        // Colour alpha is never written; unparsed components keep their value.
        auto* v = static_cast<Float3*>(address);
        std::sscanf(text, "%f %f %f", &v->x, &v->y, &v->z);
        break;
    }
    case ParameterBinding::stringValue:
        *static_cast<std::string*>(address) = parameter.valueText;
        break;
    case ParameterBinding::enumValue: {
        const auto [entry, added] = parameter.enumValues.try_emplace(parameter.valueText, 0);
        *static_cast<int*>(address) = entry->second;
        break;
    }
    default:
        break;
    }
}

// Returns true when the text changed.
bool pullValue(ScripletParameter& parameter, const void* address)
{
    char formatted[160];
    switch (parameter.binding) {
    case ParameterBinding::floatValue: {
        const float value = *static_cast<const float*>(address);
        if (unchangedSinceSync(parameter, value))
            return false;
        float old = 0.0f;
        const bool parsed = parseFloatText(parameter.valueText, old);
        // 0 -> nonzero divides to infinity (a change); 0 -> 0 gives NaN (none).
        if (parsed && !(std::fabs((static_cast<double>(value) - old) / old) > 1e-8)) {
            remember(parameter, value);
            return false;
        }
        parameter.valueText = formatFloatText(value);
        return true;
    }
    case ParameterBinding::colorValue:
    case ParameterBinding::vector3Value: {
        const Float3 value = *static_cast<const Float3*>(address);
        if (unchangedSinceSync(parameter, value))
            return false;
        const bool isColor = parameter.binding == ParameterBinding::colorValue;
        std::snprintf(formatted, sizeof formatted, isColor ? "%.3f %.3f %.3f" : "%f %f %f",
                      static_cast<double>(value.x), static_cast<double>(value.y), static_cast<double>(value.z));
        const bool changed = parameter.valueText != formatted;
        if (changed)
            parameter.valueText = formatted;
        remember(parameter, value);
        return changed;
    }
    case ParameterBinding::stringValue: {
        const auto& value = *static_cast<const std::string*>(address);
        if (sameText(value, parameter.valueText))
            return false;
        parameter.valueText = value;
        return true;
    }
    case ParameterBinding::enumValue: {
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
    default:
        return false;
    }
}

}  // namespace

void ScriptEngineHost::syncParameters(CompiledScriplet& record, SyncDirection direction)
{
    record.needsPush = false;
    asIScriptModule* module = record.module;
    bool anyUnresolved = false;

    for (ScripletParameter& parameter : record.parameters) {
        if (parameter.binding == ParameterBinding::unknown)
            parameter.binding = classify(parameter);
        if (parameter.detached || parameter.binding == ParameterBinding::scriptObject)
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
        // A module's globals stay where they are for its whole life.
        if (parameter.globalAddress == nullptr && module != nullptr)
            parameter.globalAddress = module->GetAddressOfGlobalVar(static_cast<asUINT>(parameter.globalVarId));
        void* address = parameter.globalAddress;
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
