#pragma once

#include <map>
#include <string>
#include <vector>

// Runs a program to its end (or kills it after timeoutSeconds) and keeps
// what it printed.
struct ProcessResult {
    int exitStatus = -1;   // exit status, or -1 when killed by a signal
    bool timedOut = false;
    std::string output;    // stdout and stderr together
};

// env entries are set (or, with an empty value, removed) on top of this
// process's environment.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workingFolder,
                         const std::map<std::string, std::string>& env, int timeoutSeconds);
