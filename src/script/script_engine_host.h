#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/registration_steps.h"
#include "script/scriplet_parameter.h"
#include "script/script_watchdog.h"

class asIScriptEngine;
class asIScriptContext;
class asIScriptModule;
class asIScriptFunction;
class DemoSession;

// The engine user-data slot that holds the engine's DemoSession.
inline constexpr unsigned long kSessionUserDataType = 0x51584453;  // 'QXDS'

// A script call that ended early: an exception in the script, or an abort
// (the watchdog, a failed assertion). The player ignores these, as before;
// authoring tools and tests observe them.
struct ScriptEvent {
    enum class Kind { exception, aborted };
    Kind kind = Kind::exception;
    std::string scriplet;
    std::string function;  // declaration of the function that was running
    int line = 0;          // script line, 0 when unknown
    std::string message;
};
using ScriptEventObserver = std::function<void(const ScriptEvent&)>;

// The entry functions that callEntry can call, in their fixed order.
enum class ScripletEntry : int {
    initGlobals = 0,
    init = 1,
    begin = 2,
    preRender = 3,
    render = 4,
    postRender = 5,
    end = 6,
    died = 7,
};

// One compiled scriplet: its own engine, one reusable context, the module
// name, the entry functions found in it (null when the script has none) and
// its parameters.
struct CompiledScriplet {
    // Fields read on every entry call come first, so a call touches few
    // cache lines of the record.
    asIScriptContext* context = nullptr;
    bool needsPush = true;
    // The name has a folder part: entry calls run in that folder.
    bool nameHasFolder = false;
    std::string moduleName;

    asIScriptFunction* initGlobals = nullptr;
    asIScriptFunction* init = nullptr;
    asIScriptFunction* begin = nullptr;
    asIScriptFunction* preRender = nullptr;
    asIScriptFunction* render = nullptr;
    asIScriptFunction* postRender = nullptr;
    asIScriptFunction* end = nullptr;
    asIScriptFunction* died = nullptr;
    asIScriptFunction* trigger = nullptr;

    // Guards every entry call on `context`; attached once the record has its
    // final place in the host's map.
    ScriptWatchdog watchdog;

    asIScriptEngine* engine = nullptr;
    asIScriptModule* module = nullptr;  // the module named moduleName

    // Declared parameters in source order, then values carried over from
    // the pending list that the source does not declare.
    std::vector<ScripletParameter> parameters;

    asIScriptFunction* entryFunction(ScripletEntry entry) const;
};

// Compiles scriplets into modules of their own engines and is the only way
// the player calls into scripts. Each demo session has one; every engine it
// makes gets the session's families registered, in the session's order.
class ScriptEngineHost {
public:
    ScriptEngineHost(DemoSession& session, std::span<const ScriptFamilyRegistration> families);
    ~ScriptEngineHost();
    ScriptEngineHost(const ScriptEngineHost&) = delete;
    ScriptEngineHost& operator=(const ScriptEngineHost&) = delete;

    // Preprocesses and builds source as module `name` on a new engine with
    // the whole script interface registered, then runs its initGlobals.
    // On failure errorText says why and nothing is stored.
    bool compileScriplet(const std::string& source, const std::string& name, std::string& errorText);

    // Compiles source as the new module of an existing scriplet. On success
    // the scriplet switches to it, keeping its parameters' current values,
    // and runs initGlobals and init again; on failure the old module keeps
    // running and errorText says why. A name not compiled yet is compiled.
    bool replaceScriplet(const std::string& source, const std::string& name, std::string& errorText);

    // Releases one scriplet (its engine and what its globals hold), or all.
    void removeScriplet(const std::string& name);
    void releaseAllScriplets();

    DemoSession& session() const { return session_; }

    // Sees every script call that ends with an exception or an abort.
    void setEventObserver(ScriptEventObserver observer) { eventObserver = std::move(observer); }

    // Runs one entry function of a compiled scriplet; preRender, render and
    // postRender receive currentTime. Missing scriplets and missing optional
    // entries do nothing. A name with folders runs the call in that folder.
    void callEntry(const std::string& name, ScripletEntry entry);

    // Runs a function of a scriplet by bare name on a fresh context; a name
    // the module lacks or that several overloads share does nothing.
    void callScriptFunction(const std::string& name, const std::string& functionName);
    void callScriptFunctionWithGrid(const std::string& name, const std::string& functionName, int a, int b,
                                    void* object);

    // Parameters.
    void setParameter(const std::string& name, const std::string& parameterName, const std::string& valueText);
    void setDetachedParameter(const std::string& name, const std::string& parameterName, const std::string& type,
                              const std::string& valueText);
    bool getParameterText(const std::string& name, const std::string& parameterName, std::string& text) const;
    bool getParameterFloat(const std::string& name, const std::string& parameterName, float& value) const;
    void shareGlobalParameters(const std::vector<std::string>& names);
    void syncParameters(CompiledScriplet& record, SyncDirection direction);
    void mergePendingParameters(CompiledScriplet& record, const std::string& name);

    // The record compiled under `name`, or null.
    CompiledScriplet* findScriplet(const std::string& name);
    const CompiledScriplet* findScriplet(const std::string& name) const;

    // Entry calls running longer than this are aborted (seconds; <= 0 turns
    // the watchdog off).
    void setWatchdogLimit(double seconds) { watchdogLimitSeconds = seconds; }
    double watchdogLimit() const { return watchdogLimitSeconds; }

    std::map<std::string, CompiledScriplet> scriplets;
    std::map<std::string, std::vector<ScripletParameter>> pendingParameters;
    float currentTime = 0.0f;
    asIScriptContext* activeContext = nullptr;
    bool traceEnabled = false;
    bool assertionsEnabled = true;

private:
    asIScriptEngine* createEngine();
    void reportEnd(asIScriptContext* context, int result, const std::string& scriplet, const char* function,
                   bool watchdogFired);
    void forgetLookups();
    void executeNamedFunction(const std::string& name, const std::string& functionName, bool withGrid, int a, int b,
                              void* object);

    DemoSession& session_;
    std::vector<ScriptFamilyRegistration> families_;
    ScriptEventObserver eventObserver;
    double watchdogLimitSeconds = 5.0;
    // Scriplet names are short: a plain FNV-1a hash beats the library's.
    struct NameHash {
        size_t operator()(const std::string& name) const noexcept
        {
            size_t hash = 14695981039346656037ull;
            for (unsigned char c : name)
                hash = (hash ^ c) * 1099511628211ull;
            return hash;
        }
    };
    // Callers pass the same name strings frame after frame: a small cache
    // keyed by the string object's address answers most lookups with one
    // comparison of the name.
    struct RecentLookup {
        const std::string* caller = nullptr;
        CompiledScriplet* record = nullptr;
    };
    RecentLookup recentLookups[64];

    // Hash index over `scriplets` for the per-frame lookups; filled on
    // demand and cleared whenever a record is removed.
    std::unordered_map<std::string, CompiledScriplet*, NameHash> scripletIndex;
};
