/*
 * Wraps a non-blocking inotify descriptor. The constructor opens it and watches the folder and
 * every non-link subfolder, recording each watch in folders_ so event names can be joined back to
 * full paths. readEvents drains the notifications into pending_, keyed by the name relative to
 * root_ and stamped with the time of the last change. takeSettled hands out the names that stayed
 * unchanged for quiet_ ms. A failure leaves error_ set, and with no descriptor takeSettled returns
 * nothing.
 */
#include "file_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// IN_CREATE is needed to notice new subfolders so they are watched too.
constexpr std::uint32_t kWatchedEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF;

}  // namespace

FileWatcher::FileWatcher(const std::filesystem::path& folder, std::uint32_t quietMilliseconds)
    : root_(folder), quiet_(quietMilliseconds)
{
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) {
        error_ = std::string("cannot watch files: ") + std::strerror(errno);
        return;
    }
    std::error_code failure;
    // The error_code overload keeps a missing folder from throwing; the descriptor is closed and
    // set to -1 so watching() reports false.
    if (!std::filesystem::is_directory(folder, failure)) {
        error_ = "cannot watch " + folder.string() + ": not a folder";
        close(descriptor_);
        descriptor_ = -1;
        return;
    }
    watchTree(folder);
}

FileWatcher::~FileWatcher()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

void FileWatcher::watchTree(const std::filesystem::path& folder)
{
    // A folder that cannot be watched sets error_ and its subtree is skipped; the watches already
    // added stay.
    const int watch = inotify_add_watch(descriptor_, folder.c_str(), kWatchedEvents);
    if (watch < 0) {
        error_ = "cannot watch " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    folders_[watch] = folder;
    std::error_code failure;
    // Iteration stops at the first failure instead of throwing; symlinked folders are skipped, so
    // link loops are not followed.
    for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure))
        if (it->is_directory(failure) && !it->is_symlink(failure))
            watchTree(it->path());
}

void FileWatcher::readEvents(std::uint32_t nowMilliseconds)
{
    // Aligned because events are read in place through a cast.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = read(descriptor_, buffer, sizeof buffer);
        // Once the queue is drained, the non-blocking read returns -1 and the loop ends.
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Each record is a header followed by len name bytes. The offset moves on before any
            // continue, so skipped records are stepped over correctly.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto folder = folders_.find(event->wd);
            // Events with no name, such as IN_DELETE_SELF on a watched folder, are ignored.
            if (folder == folders_.end() || event->len == 0)
                continue;
            const std::filesystem::path path = folder->second / event->name;
            if ((event->mask & IN_ISDIR) != 0) {
                // Files already inside a folder that is created or moved in are not reported; only
                // later writes are.
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                    watchTree(path);
                continue;
            }
            if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) == 0)
                continue;
            // Each further write refreshes the stamp, so the quiet period starts over.
            pending_[path.lexically_relative(root_).generic_string()] = nowMilliseconds;
        }
    }
}

std::vector<std::string> FileWatcher::takeSettled(std::uint32_t nowMilliseconds)
{
    std::vector<std::string> settled;
    if (descriptor_ < 0)
        return settled;
    readEvents(nowMilliseconds);
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Unsigned subtraction survives counter wrap: a stamp of 4294967290 and a now of 5 give
        // 11.
        if (nowMilliseconds - it->second >= quiet_) {
            settled.push_back(it->first);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    return settled;
}
