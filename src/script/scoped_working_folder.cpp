#include "script/scoped_working_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

bool currentFolder(std::string& folder)
{
    std::vector<char> buffer(2048);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return false;
        buffer.resize(buffer.size() * 2);
    }
    folder = buffer.data();
    return true;
}

}  // namespace

ScopedWorkingFolder::ScopedWorkingFolder(const std::string& scripletName)
{
    const size_t separator = scripletName.find_last_of("\\/");
    if (separator == std::string::npos)
        return;
    if (!currentFolder(saved_))
        return;
    std::string folder = scripletName.substr(0, separator + 1);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // A missing folder leaves the working folder where it was; it is still
    // restored below in case the change half-happened.
    changed_ = true;
    (void)::chdir(folder.c_str());
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    if (changed_)
        (void)::chdir(saved_.c_str());
}
