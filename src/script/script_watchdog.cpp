/*
 * Keeps one script call within a time limit. attach installs lineCallback on a context, and the
 * owner arms the watchdog before each call. The callback counts statements and aborts the context
 * once the deadline has passed, and report logs that abort afterwards.
 */
#include "script/script_watchdog.h"

#include <angelscript.h>

#include <cstdio>

#include "log/log_sink.h"

namespace {
// Statements between two looks at the clock.
constexpr unsigned clockInterval = 256;
}  // namespace

bool ScriptWatchdog::attach(asIScriptContext* context)
{
    return context->SetLineCallback(asFUNCTION(lineCallback), this, asCALL_CDECL) >= 0;
}

void ScriptWatchdog::lineCallback(asIScriptContext* context, ScriptWatchdog* self)
{
    // The modulo test comes first, so most statements cost one increment and one division. The
    // clock is read only on statements 256, 512 and so on.
    if (++self->lines_ % clockInterval != 0 || self->fired_ || self->limitSeconds_ <= 0.0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!self->started_) {
        self->started_ = true;
        // The deadline counts from the first clock look, not from arm, so the first 256 statements
        // fall outside the limit.
        self->deadline_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(self->limitSeconds_));
        return;
    }
    if (now < self->deadline_)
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
