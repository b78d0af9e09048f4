#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Where rendered frames go. Frames are RGBA8, top row first.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool write(const std::uint8_t* rgba, int width, int height, std::string& error) = 0;
    virtual bool finish(std::string& error) = 0;
};

// One PNG a frame. The pattern holds one printf number (frame_%05d.png);
// a plain folder name gets "frame_%05d.png" inside it.
class PngSequenceSink : public FrameSink {
public:
    explicit PngSequenceSink(std::string pattern);
    bool open(std::string& error);
    bool write(const std::uint8_t* rgba, int width, int height, std::string& error) override;
    bool finish(std::string& error) override { return true; }

private:
    std::string pattern;
    int frameIndex = 0;
};

// Raw frames piped into the ffmpeg program, which encodes the video file;
// an optional sound file is muxed in as the video's audio track.
class FfmpegVideoSink : public FrameSink {
public:
    FfmpegVideoSink(std::string path, double fps, int width, int height, std::string audioPath);
    ~FfmpegVideoSink() override;
    bool open(std::string& error);
    bool write(const std::uint8_t* rgba, int width, int height, std::string& error) override;
    bool finish(std::string& error) override;

private:
    std::string path;
    double fps;
    int width;
    int height;
    std::string audioPath;
    std::FILE* pipe = nullptr;
};

// The full path of a program found on PATH, or empty.
std::string findProgram(const std::string& name);
