#include "platform/d3dx9/effect/fx_isolated_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace qxfx {

namespace {

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool runIsolated(const std::function<std::string()>& work, std::string* output, std::string* error)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        *output = work();
        return true;
    }
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        *output = work();
        return true;
    }
    if (child == 0) {
        ::close(fds[0]);
        // A crash ends the child by its signal, which the parent turns into
        // a message. Handlers inherited from the parent (a sanitizer's, a
        // fuzzer's) would instead report it as the parent's own crash.
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(s, SIG_DFL);
        std::string result = work();
        _exit(writeAll(fds[1], result.data(), result.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    output->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output->append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        *error = "the shader compiler crashed (signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status)) + ")";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "the shader compiler did not finish";
        return false;
    }
    return true;
}

}  // namespace qxfx
