/*
 * Parses the offline renderer's frame size and output kind, and decides how many frames it draws.
 * The anonymous helpers do strict number parsing, case-insensitive suffix matching and
 * seconds-to-frames rounding.
 */
#include "render_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

constexpr double kDefaultSeconds = 10.0;

bool parseSide(const std::string& text, int& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars must consume the whole text, so " 64", "64px" and the empty string all fail.
    auto [end, status] = std::from_chars(first, last, value);
    return !text.empty() && status == std::errc() && end == last && value >= 1 && value <= 16384;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    // Only the text side is lowercased, so suffixes must be lowercase; "OUT.MP4" matches ".mp4".
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

int framesFor(double seconds, double fps)
{
    // The tiny epsilon keeps rounding noise such as 300.0000000001 at 300 rather than 301. 2.5 s
    // at 30 fps gives 75, anything under one frame gives 1, and the count is capped at 1e8.
    const double count = std::ceil(seconds * fps - 1e-9);
    return count < 1.0 ? 1 : static_cast<int>(std::min(count, 1e8));
}

} // namespace

bool parseFrameSize(const std::string& text, int& width, int& height)
{
    // Splits at the first 'x', so "640x480x2" leaves "480x2" for the height, which fails.
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    return parseSide(text.substr(0, x), width) && parseSide(text.substr(x + 1), height);
}

bool isVideoOutput(const std::string& out)
{
    for (const char* extension : {".mp4", ".mkv", ".mov", ".webm"}) {
        if (endsWith(out, extension))
            return true;
    }
    return false;
}

int frameCountFor(const RenderOptions& options, double timelineEnd)
{
    if (options.frames)
        return *options.frames;
    if (options.end)
        return framesFor(*options.end - options.start, options.fps);
    if (timelineEnd > options.start)
        return framesFor(timelineEnd - options.start, options.fps);
    return framesFor(kDefaultSeconds, options.fps);
}
