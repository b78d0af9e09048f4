#include "app/startup_plan.h"

#include "platform/win32/paths.h"

StartupPlan planStartup(const std::string& commandLine)
{
    StartupPlan plan;
    if (commandLine.find(".dat") != std::string::npos || commandLine.empty()) {
        plan.usePackedFile = true;
        plan.packedFileName = commandLine.empty() ? "demo.dat" : commandLine;
        plan.descriptionName = "main.demo";
        return plan;
    }

    plan.descriptionName = commandLine;
    for (std::size_t i = commandLine.size() - 1; i >= 1; --i) {
        if (isFolderSeparator(commandLine[i])) {
            plan.descriptionFolder = commandLine.substr(0, i);
            plan.descriptionName = commandLine.substr(i + 1);
            break;
        }
    }
    return plan;
}
