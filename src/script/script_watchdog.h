#pragma once

#include <chrono>
#include <string>

class asIScriptContext;

// Aborts a script call that runs longer than a limit. It is attached to a
// context once (as its line callback) and armed before every call. It looks
// at the clock only every few hundred statements: the first look starts the
// clock and later ones compare against the deadline, so a call that behaves
// costs next to nothing.
class ScriptWatchdog {
public:
    // Installs the line callback; this object must outlive the context's use.
    bool attach(asIScriptContext* context);

    // Prepares for one call; limitSeconds <= 0 turns the watchdog off for it.
    void arm(double limitSeconds)
    {
        limitSeconds_ = limitSeconds;
        lines_ = 0;
        started_ = false;
        fired_ = false;
    }

    // True once the call was aborted for running too long.
    bool fired() const { return fired_; }

    // Logs the one line that names the scriplet and the function.
    void report(const std::string& scripletName, const std::string& functionName) const;

private:
    static void lineCallback(asIScriptContext* context, ScriptWatchdog* self);

    std::chrono::steady_clock::time_point deadline_;
    double limitSeconds_ = 0.0;
    unsigned lines_ = 0;
    bool started_ = false;
    bool fired_ = false;
};
