#pragma once
// Watches a demo folder and its subfolders with inotify and reports files
// that were written (closed after writing, or renamed into place) once they
// have stayed quiet for a short while, so an editor that writes in several
// steps or through a temporary file is seen once, complete. Reading the
// notifications never blocks and never touches the files themselves.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class FileWatcher {
public:
    explicit FileWatcher(const std::filesystem::path& folder, std::uint32_t quietMilliseconds = 40);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // False when the folder cannot be watched; `error` says why.
    bool watching() const { return descriptor_ >= 0; }
    const std::string& error() const { return error_; }

    // Names, relative to the folder with '/' separators, of the files whose
    // last change is at least the quiet time before nowMilliseconds.
    std::vector<std::string> takeSettled(std::uint32_t nowMilliseconds);

private:
    void watchTree(const std::filesystem::path& folder);
    void readEvents(std::uint32_t nowMilliseconds);

    std::filesystem::path root_;
    std::uint32_t quiet_;
    int descriptor_ = -1;
    std::string error_;
    std::map<int, std::filesystem::path> folders_;   // watch descriptor -> folder
    std::map<std::string, std::uint32_t> pending_;    // name -> time of its last change
};
