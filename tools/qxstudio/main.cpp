// qxstudio: plays a demo of loose files in a window for its author, with
// live reload of changed files and time control.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "studio.h"

int main(int argc, char** argv)
{
    CLI::App app{"qxstudio: play a demo of loose files with live reload and time control\n"
                 "Keys: Space pause, Left/Right -/+1 s (Shift: 10 s), Down/Up -/+10 s, PageUp/PageDown\n"
                 "previous/next scene start or time tag, Home restart, . one frame (paused), L loop span\n"
                 "(press at its start and at its end; again to clear), F1 or Tab overlay, Escape quit."};
    StudioOptions options;
    std::string size = "640x480";
    app.add_option("description", options.description, "the demo's main.demo (folder/main.demo)")->required();
    app.add_option("--size", size, "window and back-buffer size, WxH")->capture_default_str();
    // Negative start times are rejected by the parser.
    app.add_option("--start", options.start, "demo time to start at, in seconds")->check(CLI::NonNegativeNumber);
    bool noOverlay = false;
    app.add_flag("--no-overlay", noOverlay, "start with the overlay hidden");
    app.add_flag("--end-quits", options.endQuits, "quit when a script ends the demo, instead of pausing");
    CLI11_PARSE(app, argc, argv);
    // The flag names the hidden state; the options store the shown one.
    options.overlay = !noOverlay;
    std::smatch match;
    // At most five digits per side keeps stoi from overflowing; "640X480" or a trailing space is
    // rejected.
    if (!std::regex_match(size, match, std::regex(R"((\d{1,5})x(\d{1,5}))"))) {
        std::fprintf(stderr, "qxstudio: --size wants WxH, such as 640x480\n");
        return 1;
    }
    options.width = std::stoi(match[1]);
    options.height = std::stoi(match[2]);
    // The regex lets sizes like "8x8" or "99999x480" through, so the range is checked here.
    if (options.width < 16 || options.height < 16 || options.width > 8192 || options.height > 8192) {
        std::fprintf(stderr, "qxstudio: --size must be between 16x16 and 8192x8192\n");
        return 1;
    }
    return runStudio(options);
}
