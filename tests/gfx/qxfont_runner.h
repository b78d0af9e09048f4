#pragma once
// Runs the built qxfont program and collects its exit status and output.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct QxfontRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs qxfont with the arguments in the working folder; its standard output
// and error go through files there.
inline QxfontRun runQxfont(const std::vector<std::string>& arguments)
{
    std::string command = shellQuoted(QX_BINARY_DIR "/bin/qxfont");
    for (const std::string& argument : arguments)
        command += " " + shellQuoted(argument);
    command += " >qxfont.out 2>qxfont.err";
    QxfontRun run;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    auto slurp = [](const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.out = slurp("qxfont.out");
    run.err = slurp("qxfont.err");
    std::filesystem::remove("qxfont.out");
    std::filesystem::remove("qxfont.err");
    return run;
}

// The DejaVu Sans file of fonts-dejavu-core, or empty when it is missing.
inline std::string dejaVuSansPath()
{
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        if (std::filesystem::is_regular_file(path))
            return path;
    }
    return {};
}
