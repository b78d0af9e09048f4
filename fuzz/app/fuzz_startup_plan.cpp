// The player's command line: database choice and folder split.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/startup_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string commandLine(reinterpret_cast<const char*>(data), size);
    const StartupPlan plan = planStartup(commandLine);
    if (!plan.usePackedFile && plan.descriptionFolder.size() + plan.descriptionName.size() > commandLine.size())
        std::abort();
    return 0;
}
