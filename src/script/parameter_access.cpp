// Setting, reading, merging and sharing scriplet parameters by name.
#include "script/float_text.h"
#include "script/script_engine_host.h"

namespace {

ScripletParameter* findParameter(std::vector<ScripletParameter>& parameters, const std::string& name)
{
    for (ScripletParameter& parameter : parameters)
        if (parameter.name == name)
            return &parameter;
    return nullptr;
}

const ScripletParameter* findParameter(const std::vector<ScripletParameter>& parameters, const std::string& name)
{
    for (const ScripletParameter& parameter : parameters)
        if (parameter.name == name)
            return &parameter;
    return nullptr;
}

// Sets or appends a value in the pending list of a scriplet not compiled
// yet; returns the parameter.
ScripletParameter& setPending(std::vector<ScripletParameter>& pending, const std::string& parameterName,
                              const std::string& valueText)
{
    if (ScripletParameter* existing = findParameter(pending, parameterName)) {
        existing->valueText = valueText;
        existing->dirty = true;
        return *existing;
    }
    return pending.emplace_back(parameterName, "float", valueText);
}

}  // namespace

void ScriptEngineHost::setParameter(const std::string& name, const std::string& parameterName,
                                    const std::string& valueText)
{
    CompiledScriplet* record = findScriplet(name);
    if (record == nullptr) {
        setPending(pendingParameters[name], parameterName, valueText);
        return;
    }
    if (ScripletParameter* existing = findParameter(record->parameters, parameterName)) {
        existing->valueText = valueText;
        existing->dirty = true;
        record->needsPush = true;
        return;
    }
    record->parameters.emplace_back(parameterName, "float", valueText);
}

void ScriptEngineHost::setDetachedParameter(const std::string& name, const std::string& parameterName,
                                            const std::string& type, const std::string& valueText)
{
    CompiledScriplet* record = findScriplet(name);
    if (record == nullptr) {
        std::vector<ScripletParameter>& pending = pendingParameters[name];
        const bool existed = findParameter(pending, parameterName) != nullptr;
        ScripletParameter& parameter = setPending(pending, parameterName, valueText);
        if (existed)
            parameter.detached = true;
        return;
    }
    if (ScripletParameter* existing = findParameter(record->parameters, parameterName)) {
        existing->valueText = valueText;
        return;
    }
    ScripletParameter& added = record->parameters.emplace_back(parameterName, type, valueText);
    added.detached = true;
}

bool ScriptEngineHost::getParameterText(const std::string& name, const std::string& parameterName,
                                        std::string& text) const
{
    const std::vector<ScripletParameter>* parameters = nullptr;
    if (const CompiledScriplet* record = findScriplet(name)) {
        parameters = &record->parameters;
    } else {
        const auto pending = pendingParameters.find(name);
        if (pending == pendingParameters.end())
            return false;
        parameters = &pending->second;
    }
    const ScripletParameter* parameter = findParameter(*parameters, parameterName);
    if (parameter == nullptr)
        return false;
    text = parameter->valueText;
    return true;
}

bool ScriptEngineHost::getParameterFloat(const std::string& name, const std::string& parameterName,
                                         float& value) const
{
    std::string text;
    if (!getParameterText(name, parameterName, text))
        return false;
    float parsed = 0.0f;
    if (parseFloatText(text, parsed))
        value = parsed;
    return true;
}

void ScriptEngineHost::mergePendingParameters(CompiledScriplet& record, const std::string& name)
{
    const auto pending = pendingParameters.find(name);
    if (pending == pendingParameters.end())
        return;
    for (ScripletParameter& parameter : pending->second) {
        if (ScripletParameter* declared = findParameter(record.parameters, parameter.name)) {
            declared->valueText = parameter.valueText;
        } else {
            parameter.detached = true;
            record.parameters.push_back(std::move(parameter));
        }
    }
    pendingParameters.erase(pending);
    for (ScripletParameter& parameter : record.parameters)
        parameter.dirty = true;
    record.needsPush = true;
}

void ScriptEngineHost::shareGlobalParameters(const std::vector<std::string>& names)
{
    std::map<std::string, const ScripletParameter*> providers;
    std::map<std::string, std::vector<ScripletParameter*>> consumers;
    for (const std::string& name : names) {
        CompiledScriplet* record = findScriplet(name);
        if (record == nullptr)
            continue;
        for (ScripletParameter& parameter : record->parameters) {
            if (parameter.isGlobal) {
                providers[parameter.name] = &parameter;
            } else if (parameter.isImport) {
                consumers[parameter.name].push_back(&parameter);
                record->needsPush = true;
            }
        }
    }
    for (const auto& [parameterName, provider] : providers) {
        const auto found = consumers.find(parameterName);
        if (found == consumers.end())
            continue;
        for (ScripletParameter* consumer : found->second) {
            consumer->valueText = provider->valueText;
            consumer->dirty = true;
        }
    }
}
