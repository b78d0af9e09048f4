#pragma once

#include <chrono>
#include <string>

class asIScriptContext;

// Aborts one script call that runs longer than a limit. It hooks the
// context's line callback for the call and looks at the clock every few
// hundred statements, so it costs next to nothing while scripts behave.
class ScriptWatchdog {
public:
    // limitSeconds <= 0 turns the watchdog off for this call.
    ScriptWatchdog(asIScriptContext* context, double limitSeconds);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    // True once the call was aborted for running too long.
    bool fired() const { return fired_; }

    // Logs the one line that names the scriplet and the function.
    void report(const std::string& scripletName, const std::string& functionName) const;

private:
    static void lineCallback(asIScriptContext* context, ScriptWatchdog* self);

    asIScriptContext* context_;
    std::chrono::steady_clock::time_point deadline_;
    double limitSeconds_;
    unsigned lines_ = 0;
    bool armed_ = false;
    bool fired_ = false;
};
