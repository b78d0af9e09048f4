#pragma once
// A bare script engine with the string type and the math family registered,
// for running small scripts in tests. Compiler and run-time messages are
// collected so that a failing test can show them.

#include <angelscript.h>

#include <string>

class ScriptTestEngine {
public:
    ScriptTestEngine();
    ~ScriptTestEngine();
    ScriptTestEngine(const ScriptTestEngine&) = delete;
    ScriptTestEngine& operator=(const ScriptTestEngine&) = delete;

    asIScriptEngine* engine() const { return engine_; }
    int registrationResult() const { return registrationResult_; }

    // Builds code as the one module and runs its "void main()"; false on a
    // build error or when main does not finish (messages() says why).
    bool run(const std::string& code);

    // The address of a global variable of the last module run; null if absent.
    void* global(const char* name) const;
    template <typename T>
    T& globalAs(const char* name) const { return *static_cast<T*>(global(name)); }

    // "float result;" plus main() assigning the expression to it, run; the
    // value of result (NaN when the script failed).
    float evalFloat(const std::string& expression);

    const std::string& messages() const { return messages_; }

private:
    static void onMessage(const asSMessageInfo* message, void* self);

    asIScriptEngine* engine_ = nullptr;
    asIScriptModule* module_ = nullptr;
    int registrationResult_ = 0;
    std::string messages_;
};
