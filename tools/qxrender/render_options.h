#pragma once

#include <optional>
#include <string>

// What qxrender was asked to render.
struct RenderOptions {
    std::string demo;            // demo.dat path, or a description among loose files
    std::optional<int> frames;   // frame count; else from --end; else the timeline's end
    double start = 0.0;          // demo time of the first frame, seconds
    std::optional<double> end;   // demo time to stop before, seconds
    double fps = 30.0;
    int width = 640;
    int height = 480;
    int bitsPerPixel = 32;
    std::string out = "frames";  // folder or printf pattern of PNGs, or a video file
    std::string audio;           // optional sound file muxed into a video
};

// Reads "WIDTHxHEIGHT" (each 1..16384); false for anything else.
bool parseFrameSize(const std::string& text, int& width, int& height);

// True when the output names a video file (.mp4, .mkv, .mov, .webm) rather
// than PNG frames.
bool isVideoOutput(const std::string& out);

// How many frames to render: --frames, else (end - start) * fps rounded up,
// else up to timelineEnd (the latest scene end; used only when after start),
// else ten seconds.
int frameCountFor(const RenderOptions& options, double timelineEnd);
