#pragma once

#include <string>

// Runs a scope in the folder part of a scriplet name and restores the
// previous working folder when the scope ends. Both `\` and `/` separate
// folders; a name without either leaves the working folder alone.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& scripletName);
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    bool changed() const { return changed_; }

private:
    std::string saved_;
    bool changed_ = false;
};
