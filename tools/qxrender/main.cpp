// qxrender: renders a demo offline, frame by frame at a fixed frame rate,
// into PNG files or (through the ffmpeg program) a video file.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>

#include "offline_render.h"
#include "render_options.h"

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string size = "640x480";
    CLI::App app{"Renders a QX demo offline into PNG frames or a video file."};
    app.add_option("demo", options.demo, "demo.dat, or a demo description among loose files")->required();
    app.add_option("--frames", options.frames, "number of frames (default: from --end, else the timeline's end)")
        ->check(CLI::Range(1, 100000000));
    app.add_option("--start", options.start, "demo time of the first frame in seconds")->check(CLI::Range(0.0, 1e6));
    app.add_option("--end", options.end, "demo time to stop at in seconds")->check(CLI::Range(0.0, 1e6));
    app.add_option("--fps", options.fps, "frames per second")->capture_default_str()->check(CLI::Range(1.0, 1000.0));
    app.add_option("--size", size, "frame size WIDTHxHEIGHT")->capture_default_str();
    app.add_option("--bits", options.bitsPerPixel, "back-buffer colour depth")->capture_default_str()->check(
        CLI::IsMember({16, 32}));
    app.add_option("--out", options.out,
                   "a folder or printf pattern (frame_%05d.png) for PNG frames, or a .mp4/.mkv/.mov/.webm video")
        ->capture_default_str();
    app.add_option("--audio", options.audio, "a sound file to mux into the video");
    CLI11_PARSE(app, argc, argv);

    if (!parseFrameSize(size, options.width, options.height)) {
        std::fprintf(stderr, "qxrender: --size wants WIDTHxHEIGHT, such as 640x480, not \"%s\"\n", size.c_str());
        return 1;
    }
    if (options.end && *options.end <= options.start) {
        std::fprintf(stderr, "qxrender: --end must be later than --start\n");
        return 1;
    }

    // A dead ffmpeg must not kill the renderer with SIGPIPE; writes fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Headless unless told otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return renderDemo(options);
}
