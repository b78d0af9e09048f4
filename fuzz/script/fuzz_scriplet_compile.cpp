// Compiles arbitrary scriplet text through the host, with the player's
// whole script interface, and, when it compiles,
// runs its entry functions once, with a short watchdog.
#include <cstdint>
#include <string>

#include "app/script_families.h"
#include "script/demo_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DemoSession session(playerScriptFamilies());
    ScriptEngineHost& host = session.host;
    host.setWatchdogLimit(0.05);
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (host.compileScriplet(source, "fuzz", error)) {
        for (int entry = 0; entry <= static_cast<int>(ScripletEntry::died); ++entry)
            host.callEntry("fuzz", static_cast<ScripletEntry>(entry));
        host.callScriptFunction("fuzz", "render");
    }
    return 0;
}
