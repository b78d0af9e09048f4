/*
 * Builds a standalone script engine for tests. It registers the string type with the host of a
 * function-local static TestSession, shared by every instance, and then the math family, keeping
 * the math result for tests to inspect. run replaces the one module named "test" on every call, so
 * global and globalAs see only the latest run's variables.
 */
#include "scriptlib/script_test_engine.h"
#include "support/test_session.h"

#include <cmath>
#include <limits>

#include "script/script_engine_host.h"
#include "scriptlib/script_math.h"
#include "scriptlib/script_string.h"

ScriptTestEngine::ScriptTestEngine() : engine_(asCreateScriptEngine())
{
    // The callback is set before any registration, so registration errors land in messages_ too.
    engine_->SetMessageCallback(asFUNCTION(onMessage), this, asCALL_CDECL);
    static TestSession session;
    registerScriptString(engine_, session.host);
    registrationResult_ = initD3DXVector3(engine_);
}

ScriptTestEngine::~ScriptTestEngine()
{
    engine_->ShutDownAndRelease();
}

void ScriptTestEngine::onMessage(const asSMessageInfo* message, void* self)
{
    auto* engine = static_cast<ScriptTestEngine*>(self);
    // Each message becomes one line of the form "section (row, col) : text".
    engine->messages_ += std::string(message->section) + " (" + std::to_string(message->row) + ", " +
                         std::to_string(message->col) + ") : " + message->message + "\n";
}

bool ScriptTestEngine::run(const std::string& code)
{
    module_ = engine_->GetModule("test", asGM_ALWAYS_CREATE);
    module_->AddScriptSection("section", code.c_str(), code.size());
    // Build errors already arrived through onMessage, so nothing is added here.
    if (module_->Build() < 0)
        return false;
    asIScriptFunction* main = module_->GetFunctionByDecl("void main()");
    if (main == nullptr) {
        messages_ += "no main()\n";
        return false;
    }
    asIScriptContext* context = engine_->CreateContext();
    context->Prepare(main);
    const int result = context->Execute();
    // Only an exception adds text. Any other unfinished run returns false silently.
    if (result == asEXECUTION_EXCEPTION)
        messages_ += std::string("exception: ") + context->GetExceptionString() + "\n";
    context->Release();
    return result == asEXECUTION_FINISHED;
}

void* ScriptTestEngine::global(const char* name) const
{
    if (module_ == nullptr)
        return nullptr;
    const int index = module_->GetGlobalVarIndexByName(name);
    return index < 0 ? nullptr : module_->GetAddressOfGlobalVar(static_cast<asUINT>(index));
}

float ScriptTestEngine::evalFloat(const std::string& expression)
{
    if (!run("float result; void main() { result = " + expression + "; }"))
        return std::numeric_limits<float>::quiet_NaN();
    return globalAs<float>("result");
}
