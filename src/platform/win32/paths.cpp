#include "platform/win32/paths.h"

#include <unistd.h>

#include <algorithm>

std::string toNativePath(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool isFolderSeparator(char c)
{
    return c == '\\' || c == '/';
}

int _chdir(const char* folder)
{
    if (folder == nullptr)
        return -1;
    return chdir(toNativePath(folder).c_str()) == 0 ? 0 : -1;
}
