#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qxbass {
class OfflineSoundtrack;
}

// Where rendered frames go. Frames are RGBA8, top row first.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool write(const std::uint8_t* rgba, int width, int height, std::string& error) = 0;
    virtual bool finish(std::string& error) = 0;
    // After finish: keeps the music mixed while rendering beside the frames.
    // On success `done` says what became of it; on failure `error` says why.
    virtual bool addSoundtrack(const qxbass::OfflineSoundtrack& track, std::string& done, std::string& error) = 0;
};

// One PNG a frame. The pattern holds one printf number (frame_%05d.png);
// a plain folder name gets "frame_%05d.png" inside it.
class PngSequenceSink : public FrameSink {
public:
    explicit PngSequenceSink(std::string pattern);
    bool open(std::string& error);
    bool write(const std::uint8_t* rgba, int width, int height, std::string& error) override;
    bool finish(std::string& error) override { return true; }
    // Writes soundtrack.wav into the frames' folder.
    bool addSoundtrack(const qxbass::OfflineSoundtrack& track, std::string& done, std::string& error) override;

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
    // Muxes the soundtrack into the finished video through a temporary WAV
    // file; a sound file given at construction takes precedence.
    bool addSoundtrack(const qxbass::OfflineSoundtrack& track, std::string& done, std::string& error) override;

private:
    std::string path;
    double fps;
    int width;
    int height;
    std::string audioPath;
    std::string ffmpeg;
    std::FILE* pipe = nullptr;
};

// The full path of a program found on PATH, or empty.
std::string findProgram(const std::string& name);
