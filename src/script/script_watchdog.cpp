#include "script/script_watchdog.h"

#include <angelscript.h>

#include <cstdio>

#include "script/log_sink.h"

namespace {
// Statements between two looks at the clock.
constexpr unsigned clockInterval = 256;
}  // namespace

ScriptWatchdog::ScriptWatchdog(asIScriptContext* context, double limitSeconds)
    : context_(context), limitSeconds_(limitSeconds)
{
    if (limitSeconds <= 0.0)
        return;
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(limitSeconds));
    armed_ = context->SetLineCallback(asFUNCTION(lineCallback), this, asCALL_CDECL) >= 0;
}

ScriptWatchdog::~ScriptWatchdog()
{
    if (armed_)
        context_->ClearLineCallback();
}

void ScriptWatchdog::lineCallback(asIScriptContext* context, ScriptWatchdog* self)
{
    if (++self->lines_ % clockInterval != 0 || self->fired_)
        return;
    if (std::chrono::steady_clock::now() < self->deadline_)
        return;
    self->fired_ = true;
    context->Abort();
}

void ScriptWatchdog::report(const std::string& scripletName, const std::string& functionName) const
{
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", limitSeconds_);
    const std::string line = "Script watchdog: " + functionName + " of scriplet \"" + scripletName +
                             "\" ran longer than " + limit + " s and was aborted";
    logToSink(line.c_str());
}
