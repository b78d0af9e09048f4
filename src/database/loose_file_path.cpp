/*
 * Maps Windows-style loose file names onto this file system and opens or measures the files they
 * name. looseFilePath first tries the name as given, with '/' for '\', and only when that path is
 * missing walks it one component at a time, asking findIgnoringCase for a case-insensitive match
 * in each folder. openLooseFile and looseFileSize both go through that mapping, so a read, a write
 * and a size query of one name reach the same file.
 */
#include "database/loose_file_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as existing and is
    // kept as spelled.
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals component ignoring ASCII case; the
// smallest such name when several do, so the choice is stable.
bool findIgnoringCase(const std::string& folder, const std::string& component, std::string& match)
{
    // An empty folder is the start of a relative path, so the current directory is searched.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, component.c_str()) != 0)
            continue;
        // Byte order decides, so with both "Foo" and "FOO" present "FOO" wins, since 'O' sorts
        // before 'o'.
        if (!found || match > entry->d_name)
            match = entry->d_name;
        found = true;
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::string looseFilePath(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The exact path is returned without any directory scan.
    if (path.empty() || exists(path))
        return path;

    std::string resolved;
    bool missing = false; // once a folder is missing nothing below it exists
    size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    // Using <= lets a trailing '/' produce one last empty component, so "a/" comes back as "a/".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        const std::string folder = resolved;
        std::string candidate = folder + component;
        // Empty components from "//", "." and ".." keep their spelling and are not looked up.
        if (!missing && !component.empty() && component != "." && component != ".." && !exists(candidate)) {
            std::string match;
            if (findIgnoringCase(folder, component, match))
                candidate = folder + match;
            else
                missing = true;
        }
        resolved = candidate;
        if (end == path.size())
            break;
        resolved += '/';
        start = end + 1;
    }
    return resolved;
}

FILE* openLooseFile(const std::string& name, const char* mode)
{
    return std::fopen(looseFilePath(name).c_str(), mode);
}

long long looseFileSize(const std::string& name)
{
    struct stat info;
    // stat follows links, and folders or devices report -1 like a missing file.
    if (::stat(looseFilePath(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long long>(info.st_size);
}
