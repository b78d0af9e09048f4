/*
 * Compiles scriplets into modules of their own engines and runs their functions. compileScriplet
 * makes an engine with the session and the families registered, preprocesses and builds the
 * source, finds the entry functions, merges pending parameter values, stores the record in
 * `scriplets` and runs initGlobals. callEntry finds the record, switches the working folder if
 * needed, pushes parameters, executes under the watchdog, reports exceptions and aborts to the
 * observer, and pulls parameters after render and initGlobals. `recentLookups` and `scripletIndex`
 * point into `scriplets`, so every removal or replacement clears them first. replaceScriplet reads
 * the old module's values back into `pendingParameters` before compiling, so the new module starts
 * from them.
 */
#include "script/script_engine_host.h"

#include <angelscript.h>

#include <optional>

#include "script/demo_session.h"
#include "script/log_parse_error.h"
#include "script/same_text.h"
#include "script/scoped_working_folder.h"
#include "script/script_preprocessor.h"
#include "script/trace_state.h"
#include "script/script_watchdog.h"

namespace {

// Scripts that recurse without end get a stack-overflow exception instead of
// eating all memory. Deep script recursion also slows down more than
// linearly in the engine, so the depth is capped well before that matters.
constexpr asPWORD maxScriptStackBytes = 8 * 1024 * 1024;
constexpr asPWORD maxScriptCallDepth = 2000;

// Gives the entry's name with parentheses for watchdog reports and script events; a value outside
// the enum gives "?".
const char* entryName(ScripletEntry entry)
{
    switch (entry) {
    case ScripletEntry::initGlobals:
        return "initGlobals()";
    case ScripletEntry::init:
        return "init()";
    case ScripletEntry::begin:
        return "begin()";
    case ScripletEntry::preRender:
        return "preRender()";
    case ScripletEntry::render:
        return "render()";
    case ScripletEntry::postRender:
        return "postRender()";
    case ScripletEntry::end:
        return "end()";
    case ScripletEntry::died:
        return "died()";
    }
    return "?";
}

// Only the three per-frame entries take a float argument; callEntry sets argument 0 to currentTime
// just for these.
bool takesTime(ScripletEntry entry)
{
    return entry == ScripletEntry::preRender || entry == ScripletEntry::render ||
           entry == ScripletEntry::postRender;
}

// Returns an engine with the shared properties but no registered interface, or null if creation
// fails; createEngine adds the session and the families.
asIScriptEngine* createBareEngine()
{
    asIScriptEngine* engine = asCreateScriptEngine();
    if (engine == nullptr)
        return nullptr;
    // Registered declarations and scripts use &inout on primitives and value
    // types, as the original language version allowed.
    engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, true);
    // String constants may span lines, as they could originally.
    engine->SetEngineProperty(asEP_ALLOW_MULTILINE_STRINGS, true);
    engine->SetEngineProperty(asEP_MAX_STACK_SIZE, maxScriptStackBytes);
    engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, maxScriptCallDepth);
    // Statement cues only in loops: the watchdog's line callback then runs
    // once per loop iteration instead of once per statement.
    engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, true);
    return engine;
}

// The context is released before the engine it was created from is shut down. Both pointers are
// then nulled, so releasing the same record again does nothing.
void releaseScriplet(CompiledScriplet& record)
{
    if (record.context != nullptr)
        record.context->Release();
    if (record.engine != nullptr)
        record.engine->ShutDownAndRelease();
    record.context = nullptr;
    record.engine = nullptr;
}

// Each entry is looked up by its exact declaration: a begin that takes arguments or returns a
// value is not found and stays null. render is looked up in compileScriplet, where its absence is
// an error.
void findEntryFunctions(CompiledScriplet& record, asIScriptModule* module)
{
    record.begin = module->GetFunctionByDecl("void begin()");
    record.preRender = module->GetFunctionByDecl("void preRender(float)");
    record.postRender = module->GetFunctionByDecl("void postRender(float)");
    record.end = module->GetFunctionByDecl("void end()");
    record.init = module->GetFunctionByDecl("void init()");
    record.initGlobals = module->GetFunctionByDecl("void initGlobals()");
    record.died = module->GetFunctionByDecl("void died()");
    record.trigger = module->GetFunctionByDecl("void trigger(float)");
}

}  // namespace

// trigger has no ScripletEntry value, so it is never returned here.
asIScriptFunction* CompiledScriplet::entryFunction(ScripletEntry entry) const
{
    switch (entry) {
    case ScripletEntry::initGlobals:
        return initGlobals;
    case ScripletEntry::init:
        return init;
    case ScripletEntry::begin:
        return begin;
    case ScripletEntry::preRender:
        return preRender;
    case ScripletEntry::render:
        return render;
    case ScripletEntry::postRender:
        return postRender;
    case ScripletEntry::end:
        return end;
    case ScripletEntry::died:
        return died;
    }
    return nullptr;
}

// The families are copied, so the span need not outlive the host; every engine made later uses
// this copy, in this order.
ScriptEngineHost::ScriptEngineHost(DemoSession& session, std::span<const ScriptFamilyRegistration> families)
    : session_(session), families_(families.begin(), families.end())
{
}

ScriptEngineHost::~ScriptEngineHost()
{
    releaseAllScriplets();
}

// The session is stored in the engine's user data before the families run, so registration steps
// can already read it.
asIScriptEngine* ScriptEngineHost::createEngine()
{
    asIScriptEngine* engine = createBareEngine();
    if (engine == nullptr)
        return nullptr;
    engine->SetUserData(&session_, kSessionUserDataType);
    for (ScriptFamilyRegistration family : families_)
        family(engine, *this);
    return engine;
}

// Both caches hold pointers into `scriplets`. A record that is erased or replaced would leave them
// dangling, so every removal calls this first.
void ScriptEngineHost::forgetLookups()
{
    scripletIndex.clear();
    for (RecentLookup& recent : recentLookups)
        recent = {};
}

// An unknown name does nothing.
void ScriptEngineHost::removeScriplet(const std::string& name)
{
    const auto found = scriplets.find(name);
    if (found == scriplets.end())
        return;
    forgetLookups();
    releaseScriplet(found->second);
    scriplets.erase(found);
}

void ScriptEngineHost::releaseAllScriplets()
{
    forgetLookups();
    for (auto& [name, record] : scriplets)
        releaseScriplet(record);
    scriplets.clear();
}

// Only exceptions and aborts reach the observer; calls that finish normally, and every call made
// while no observer is set, are dropped. When the context cannot name the running function, the
// name the caller passed is used.
void ScriptEngineHost::reportEnd(asIScriptContext* context, int result, const std::string& scriplet,
                                 const char* function, bool watchdogFired)
{
    if (!eventObserver || (result != asEXECUTION_EXCEPTION && result != asEXECUTION_ABORTED))
        return;
    ScriptEvent event;
    event.scriplet = scriplet;
    if (result == asEXECUTION_EXCEPTION) {
        event.kind = ScriptEvent::Kind::exception;
        const char* text = context->GetExceptionString();
        event.message = text ? text : "";
        event.line = context->GetExceptionLineNumber();
        asIScriptFunction* where = context->GetExceptionFunction();
        event.function = where ? where->GetDeclaration() : function;
    } else {
        event.kind = ScriptEvent::Kind::aborted;
        // watchdogFired separates a timeout from any other abort, such as a failed assertion.
        event.message = watchdogFired ? "the call ran too long" : "the call was aborted";
        event.line = context->GetLineNumber();
        asIScriptFunction* where = context->GetFunction();
        event.function = where ? where->GetDeclaration() : function;
    }
    eventObserver(event);
}

// Three levels: a 64-slot cache keyed by the address of the caller's string, then the hash index,
// then the map, which also fills the index. For example, a string at address 0x1040 uses slot
// (0x1040 >> 5) % 64 = 130 % 64 = 2. Misses are not cached, so a missing name searches the map on
// every call.
CompiledScriplet* ScriptEngineHost::findScriplet(const std::string& name)
{
    RecentLookup& recent = recentLookups[(reinterpret_cast<uintptr_t>(&name) >> 5) % std::size(recentLookups)];
    // The address alone is not enough, because another string can later occupy a freed string's
    // address, so the names are compared as well.
    if (recent.caller == &name && sameText(recent.record->moduleName, name))
        return recent.record;

    CompiledScriplet* record = nullptr;
    const auto indexed = scripletIndex.find(name);
    if (indexed != scripletIndex.end()) {
        record = indexed->second;
    } else {
        const auto found = scriplets.find(name);
        if (found == scriplets.end())
            return nullptr;
        record = &found->second;
        scripletIndex.emplace(name, record);
    }
    recent = {&name, record};
    return record;
}

const CompiledScriplet* ScriptEngineHost::findScriplet(const std::string& name) const
{
    // Delegates to the non-const version because a lookup updates the caches even when nothing is
    // changed.
    return const_cast<ScriptEngineHost*>(this)->findScriplet(name);
}

// errorText must be empty on entry: any text in it after the build counts as a failure at the
// check below.
bool ScriptEngineHost::compileScriplet(const std::string& source, const std::string& name, std::string& errorText)
{
    CompiledScriplet record;
    record.engine = createEngine();
    if (record.engine == nullptr)
        return false;
    record.moduleName = name;

    // The copy is what gets preprocessed, so the caller's source is not rewritten.
    std::string code = source;
    if (!preprocessScriplet(record, errorText, assertionsEnabled, traceEnabled, name, code)) {
        releaseScriplet(record);
        return false;
    }

    // `log` collects the build messages. The callback is set only around Build and cleared right
    // after, so later messages never reach this stack object.
    LogParseError log(code);
    asIScriptModule* module = record.engine->GetModule(name.c_str(), asGM_ALWAYS_CREATE);
    if (module == nullptr || module->AddScriptSection("section", code.c_str(), code.size(), 0) < 0) {
        releaseScriplet(record);
        return false;
    }
    record.engine->SetMessageCallback(asFUNCTION(LogParseError::messageCallback), &log, asCALL_CDECL);
    const int built = module->Build();
    record.engine->ClearMessageCallback();
    if (built < 0) {
        errorText = "Syntax error in script\n" + log.text;
        releaseScriplet(record);
        return false;
    }

    record.module = module;
    // Computed once here, so callEntry does not search the name on every call.
    record.nameHasFolder = name.find_first_of("\\/") != std::string::npos;
    record.context = record.engine->CreateContext();
    // render is the one required entry: without it the message is appended and the check below
    // fails, as it also does when no context could be made.
    record.render = module->GetFunctionByDecl("void render(float)");
    if (record.render == nullptr)
        errorText += "No render() function";
    findEntryFunctions(record, module);

    if (!errorText.empty() || record.context == nullptr) {
        releaseScriplet(record);
        return false;
    }
    // Pending values, such as those carried over by replaceScriplet, are merged into the
    // parameters the source declares.
    if (pendingParameters.count(name) != 0)
        mergePendingParameters(record, name);

    // Compiling a name again replaces the earlier scriplet and frees it.
    const auto [slot, inserted] = scriplets.try_emplace(name);
    // The old engine and context are released before the move overwrites their pointers; otherwise
    // nothing would release them.
    if (!inserted) {
        forgetLookups();
        releaseScriplet(slot->second);
    }
    slot->second = std::move(record);
    // The watchdog is attached to the stored record's context only after the move, once the record
    // has its place in the map.
    slot->second.watchdog.attach(slot->second.context);
    // initGlobals runs only after the record is stored, because callEntry finds scriplets by name.
    callEntry(name, ScripletEntry::initGlobals);
    return true;
}

void ScriptEngineHost::callEntry(const std::string& name, ScripletEntry entry)
{
    // Without a scriplet nothing runs, so the working folder needs no change.
    CompiledScriplet* found = findScriplet(name);
    if (found == nullptr)
        return;
    CompiledScriplet& record = *found;
    // The folder is restored when the scope ends, so every return below, early or not, leaves the
    // previous working folder in place.
    std::optional<ScopedWorkingFolder> folder;
    if (record.nameHasFolder)
        folder.emplace(name);

    if (record.needsPush)
        syncParameters(record, SyncDirection::push);

    asIScriptFunction* function = record.entryFunction(entry);
    // A script without initGlobals still has its parameters pulled, so the initial values of its
    // globals are read back.
    if (function == nullptr) {
        if (entry == ScripletEntry::initGlobals)
            syncParameters(record, SyncDirection::pull);
        return;
    }

    asIScriptContext* context = record.context;
    // A failed Prepare returns silently, and no event is reported.
    if (context->Prepare(function) < 0)
        return;
    if (takesTime(entry))
        context->SetArgFloat(0, currentTime);

    record.watchdog.arm(watchdogLimitSeconds);
    // The previous active context is saved and restored, so a nested call leaves the outer context
    // active when it returns.
    asIScriptContext* outer = activeContext;
    activeContext = context;
    const int result = context->Execute();
    activeContext = outer;
    const bool watchdogFired = record.watchdog.fired();
    if (watchdogFired)
        record.watchdog.report(name, entryName(entry));
    reportEnd(context, result, name, entryName(entry), watchdogFired);
    resetTraceState();

    // Values are read back only after render and initGlobals; other entries leave the parameter
    // text as it was.
    if (entry == ScripletEntry::render || entry == ScripletEntry::initGlobals)
        syncParameters(record, SyncDirection::pull);
}

void ScriptEngineHost::callScriptFunction(const std::string& name, const std::string& functionName)
{
    executeNamedFunction(name, functionName, false, 0, 0, nullptr);
}

void ScriptEngineHost::callScriptFunctionWithGrid(const std::string& name, const std::string& functionName, int a,
                                                  int b, void* object)
{
    executeNamedFunction(name, functionName, true, a, b, object);
}

// A fresh context per call leaves the record's reusable context untouched, and each call gets its
// own watchdog. With a grid, a and b go in as arguments 0 and 1 and the object as argument 2.
void ScriptEngineHost::executeNamedFunction(const std::string& name, const std::string& functionName, bool withGrid,
                                            int a, int b, void* object)
{
    const CompiledScriplet* record = findScriplet(name);
    if (record == nullptr)
        return;
    // Lookup by bare name: a name that several overloads share is ambiguous
    // and yields nothing.
    asIScriptFunction* function = record->module->GetFunctionByName(functionName.c_str());
    if (function == nullptr)
        return;
    asIScriptContext* context = record->engine->CreateContext();
    if (context == nullptr)
        return;
    if (context->Prepare(function) >= 0) {
        if (withGrid) {
            context->SetArgDWord(0, static_cast<asDWORD>(a));
            context->SetArgDWord(1, static_cast<asDWORD>(b));
            context->SetArgObject(2, object);
        }
        // The trace position is saved and restored rather than reset, so any trace in progress
        // before the call resumes where it was.
        const std::string savedName = traceScriptName;
        const int savedLine = traceScriptLine;
        ScriptWatchdog watchdog;
        watchdog.attach(context);
        watchdog.arm(watchdogLimitSeconds);
        const int result = context->Execute();
        if (watchdog.fired())
            watchdog.report(name, functionName + "()");
        // The temporary string lives until the end of this statement, and reportEnd copies it
        // before then.
        reportEnd(context, result, name, (functionName + "()").c_str(), watchdog.fired());
        traceScriptName = savedName;
        traceScriptLine = savedLine;
    }
    // The context is released whether or not Prepare succeeded.
    context->Release();
}

// An existing scriplet's current values are pulled into `pendingParameters` before the build, so
// the new module starts from them. On failure they are erased, so a later compile does not pick
// them up. After success initGlobals has already run inside compileScriplet, and init follows.
bool ScriptEngineHost::replaceScriplet(const std::string& source, const std::string& name, std::string& errorText)
{
    CompiledScriplet* old = findScriplet(name);
    if (old == nullptr)
        return compileScriplet(source, name, errorText);

    // The new module starts from the old one's current parameter values:
    // they become its pending values, which a successful build merges in.
    // compileScriplet only replaces the record once the source has built.
    syncParameters(*old, SyncDirection::pull);
    pendingParameters[name] = old->parameters;
    if (!compileScriplet(source, name, errorText)) {
        pendingParameters.erase(name);
        return false;
    }
    callEntry(name, ScripletEntry::init);
    return true;
}
