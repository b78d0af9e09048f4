/*
 * Two frame sinks for the offline renderer. PngSequenceSink writes each RGBA frame as a numbered
 * PNG named by a printf pattern and drops the soundtrack as a WAV file beside them.
 * FfmpegVideoSink finds ffmpeg on PATH, starts it through popen, streams raw frames into its stdin
 * and, once finish has closed that pipe, muxes the soundtrack in with a second ffmpeg run. The
 * calls go open, then write once per frame, then finish, then optionally addSoundtrack. Shell
 * commands are built as strings, with quoted wrapping every path.
 */
#include "frame_sink.h"

#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/bass/bass_offline.h"

namespace {

// Shell-quotes one argument.
std::string quoted(const std::string& text)
{
    // Each embedded quote closes the quoting, adds an escaped quote and reopens, so it's becomes
    // 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The 32 spare bytes hold the expanded number, and snprintf truncates rather than overruns;
// "out/frame_%05d.png" with 7 gives "out/frame_00007.png".
std::string frameFileName(const std::string& pattern, int index)
{
    std::vector<char> buffer(pattern.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), index);
    return buffer.data();
}

// True when the pattern holds exactly one %d-style conversion and no other.
bool isFramePattern(const std::string& pattern)
{
    // "%%" is a literal percent; any other '%' must be followed by optional digits and 'd'.
    // "f_%05d.png" and "100%%_%d" pass, while "%s", "%-5d" and "%d_%d" fail.
    int conversions = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[j])) != 0))
            ++j;
        if (j >= pattern.size() || pattern[j] != 'd')
            return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

bool isWebm(const std::string& path)
{
    // Lower-cases the extension first, so "clip.WEBM" counts as WebM.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".webm";
}

// WebM takes Opus; the other containers take AAC.
std::string audioCodecFor(const std::string& path)
{
    return isWebm(path) ? "libopus" : "aac";
}

// WebM takes VP9; the other containers take H.264.
std::string videoOptionsFor(const std::string& path)
{
    return isWebm(path) ? "-c:v libvpx-vp9 -pix_fmt yuv420p -b:v 0 -crf 32"
                        : "-c:v libx264 -pix_fmt yuv420p -movflags +faststart";
}

bool runsCleanly(const std::string& command)
{
    const int status = std::system(command.c_str());
    // -1 means the command could not be run; success needs a normal exit with status 0.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A new empty file in the temporary folder, or empty when none can be made.
std::string temporaryWavPath()
{
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path folder = fs::temp_directory_path(failure);
    if (failure)
        return {};
    std::string name = (folder / "qxrender_soundtrack_XXXXXX.wav").string();
    // mkstemps fills the six X's, keeps the 4-character ".wav" suffix and creates the file
    // exclusively; the descriptor is closed at once because only the name is passed on to writeWav
    // and ffmpeg.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0)
        return {};
    close(fd);
    return name;
}

} // namespace

PngSequenceSink::PngSequenceSink(std::string pattern) : pattern(std::move(pattern))
{
}

bool PngSequenceSink::open(std::string& error)
{
    namespace fs = std::filesystem;
    // A pattern without '%' is taken as a folder: "frames" becomes "frames/frame_%05d.png".
    if (pattern.find('%') == std::string::npos)
        pattern = (fs::path(pattern) / "frame_%05d.png").string();
    if (!isFramePattern(pattern)) {
        error = "the output pattern must hold one frame number such as %05d: " + pattern;
        return false;
    }
    const fs::path folder = fs::path(pattern).parent_path();
    std::error_code failure;
    // An empty parent means the current folder, so nothing is created and failure stays clear.
    if (!folder.empty())
        fs::create_directories(folder, failure);
    if (failure) {
        error = "cannot make the folder " + folder.string() + ": " + failure.message();
        return false;
    }
    return true;
}

bool PngSequenceSink::write(const std::uint8_t* rgba, int width, int height, std::string& error)
{
    // Frames are numbered from 0, and the index advances even when the write fails.
    const std::string file = frameFileName(pattern, frameIndex++);
    if (stbi_write_png(file.c_str(), width, height, 4, rgba, width * 4) == 0) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool PngSequenceSink::addSoundtrack(const qxbass::OfflineSoundtrack& track, std::string& done, std::string& error)
{
    const std::string file = (std::filesystem::path(pattern).parent_path() / "soundtrack.wav").string();
    if (!track.writeWav(file, error))
        return false;
    done = "wrote the music to " + file;
    return true;
}

FfmpegVideoSink::FfmpegVideoSink(std::string path, double fps, int width, int height, std::string audioPath)
    : path(std::move(path)), fps(fps), width(width), height(height), audioPath(std::move(audioPath))
{
}

FfmpegVideoSink::~FfmpegVideoSink()
{
    // Covers runs that end before finish, which otherwise closes the pipe and nulls it.
    if (pipe != nullptr)
        pclose(pipe);
}

bool FfmpegVideoSink::open(std::string& error)
{
    // addSoundtrack reuses this path, so it relies on open having run.
    ffmpeg = findProgram("ffmpeg");
    if (ffmpeg.empty()) {
        error = "the ffmpeg program is not on PATH; install it, or write PNG frames with --out FOLDER";
        return false;
    }
    std::ostringstream command;
    // ffmpeg reads frames of the fixed size from stdin, so 640x480 means 1,228,800 bytes a frame;
    // -y overwrites an existing output.
    command << quoted(ffmpeg) << " -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgba -s " << width << 'x'
            << height << " -framerate " << fps << " -i -";
    if (!audioPath.empty())
        command << " -i " << quoted(audioPath) << " -c:a " << audioCodecFor(path) << " -shortest";
    command << ' ' << videoOptionsFor(path) << ' ' << quoted(path);
    pipe = popen(command.str().c_str(), "w");
    if (pipe == nullptr) {
        error = "cannot start ffmpeg";
        return false;
    }
    return true;
}

bool FfmpegVideoSink::write(const std::uint8_t* rgba, int frameWidth, int frameHeight, std::string& error)
{
    // ffmpeg was told the raw frame size at open, so a frame of another size would misalign every
    // frame after it.
    if (frameWidth != width || frameHeight != height) {
        error = "frame size changed while encoding";
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (std::fwrite(rgba, 1, bytes, pipe) != bytes) {
        error = "ffmpeg stopped taking frames";
        return false;
    }
    return true;
}

bool FfmpegVideoSink::finish(std::string& error)
{
    // Closing stdin ends ffmpeg's input, and pclose waits for its exit status; pipe is nulled so
    // the destructor does not close it again.
    const int status = pclose(pipe);
    pipe = nullptr;
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "ffmpeg failed to write " + path;
        return false;
    }
    return true;
}

bool FfmpegVideoSink::addSoundtrack(const qxbass::OfflineSoundtrack& track, std::string& done, std::string& error)
{
    namespace fs = std::filesystem;
    // A sound file given with --audio is already in the video, so the demo's music is left out and
    // the call still succeeds.
    if (!audioPath.empty()) {
        done = "left the demo's music out: the video has the sound of " + audioPath;
        return true;
    }
    const std::string wav = temporaryWavPath();
    if (wav.empty()) {
        error = "cannot make a temporary file for the music; " + path + " has no sound";
        return false;
    }
    std::error_code ignored;
    if (!track.writeWav(wav, error)) {
        fs::remove(wav, ignored);
        error += "; " + path + " has no sound";
        return false;
    }
    // The video stream is copied as it is; the finished file replaces the
    // silent one only when ffmpeg succeeded.
    const fs::path target(path);
    // "out/demo.mp4" gives "out/demo.muxing.mp4"; keeping the extension keeps the same container.
    const fs::path muxed =
        target.parent_path() / (target.stem().string() + ".muxing" + target.extension().string());
    std::ostringstream command;
    // The video stream is copied as encoded, only the audio is encoded, and stdin comes from
    // /dev/null so ffmpeg never reads the terminal.
    command << quoted(ffmpeg) << " -hide_banner -loglevel error -y -i " << quoted(path) << " -i " << quoted(wav)
            << " -map 0:v -map 1:a -c:v copy -c:a " << audioCodecFor(path) << " -movflags +faststart "
            << quoted(muxed.string()) << " </dev/null";
    const bool muxedOk = runsCleanly(command.str());
    // The temporary WAV is removed whether or not the mux succeeded.
    fs::remove(wav, ignored);
    if (!muxedOk) {
        fs::remove(muxed, ignored);
        error = "ffmpeg could not add the music to " + path + ", which is left without sound";
        return false;
    }
    std::error_code failure;
    fs::rename(muxed, target, failure);
    if (failure) {
        fs::remove(muxed, ignored);
        error = "cannot replace " + path + " with the version with sound: " + failure.message();
        return false;
    }
    done = "added the demo's music to " + path;
    return true;
}

std::string findProgram(const std::string& name)
{
    // Returns the first PATH entry holding an executable of that name, as access with X_OK reports
    // it, or empty when PATH is unset or none matches.
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry means the current folder.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}
