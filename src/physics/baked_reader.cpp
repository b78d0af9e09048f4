#include "physics/baked_reader.h"

#include <algorithm>
#include <charconv>
#include <locale>
#include <sstream>
#include <string>

#include "physics/tokamak_simulation.h"

namespace {

// Reads numbers one after another as `std::istream >> value` reads them in
// the classic locale: white space is skipped, then the longest prefix the
// stream's number grammar accepts is taken and converted as a whole. A
// recording holds about a hundred thousand numbers, so the usual token is
// converted with from_chars (the same correctly rounded value); any other
// (a lone sign, an overflow, a cut exponent, ...) goes to a stream of its
// own, so that the stream decides as it always did.
class NumberCursor {
public:
    explicit NumberCursor(std::string_view text) : text_(text) {}

    bool read(float& value) { return convert(floatToken(), value); }
    bool read(int& value) { return convert(integerToken(), value); }
    bool read(long long& value) { return convert(integerToken(), value); }

private:
    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool at(char c) const { return at_ < text_.size() && text_[at_] == c; }
    void skipSpace()
    {
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
    }
    void sign()
    {
        if (at('+') || at('-'))
            ++at_;
    }
    bool digits()
    {
        const size_t from = at_;
        while (at_ < text_.size() && isDigit(text_[at_]))
            ++at_;
        return at_ > from;
    }

    std::string_view integerToken()
    {
        skipSpace();
        const size_t from = at_;
        sign();
        digits();
        return text_.substr(from, at_ - from);
    }

    // Sign, digits with at most one decimal point, then an exponent only
    // after some digit, with its own sign.
    std::string_view floatToken()
    {
        skipSpace();
        const size_t from = at_;
        sign();
        bool mantissa = digits();
        if (at('.')) {
            ++at_;
            mantissa = digits() || mantissa;
        }
        if (mantissa && (at('e') || at('E'))) {
            ++at_;
            sign();
            digits();
        }
        return text_.substr(from, at_ - from);
    }

    template <class T>
    static bool convert(std::string_view token, T& value)
    {
        std::string_view number = token;
        if (!number.empty() && number.front() == '+')
            number.remove_prefix(1); // from_chars takes no plus sign
        T parsed{};
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
        if (!number.empty() && error == std::errc() && end == number.data() + number.size()) {
            value = parsed;
            return true;
        }
        std::istringstream in{std::string(token)};
        in.imbue(std::locale::classic());
        return static_cast<bool>(in >> value);
    }

    std::string_view text_;
    size_t at_ = 0;
};

// Reads one key; false (and nothing appended) when the text runs out or
// holds a non-number before its eighth value.
bool readKey(NumberCursor& in, BakedTrack& track)
{
    float v[8];
    for (float& value : v) {
        if (!in.read(value))
            return false;
    }
    track.times.push_back(v[0]);
    track.positions.emplace_back(v[1], v[2], v[3]);
    track.rotations.emplace_back(v[4], v[5], v[6], v[7]);
    return true;
}

}  // namespace

bool readBakedTracks(std::string_view text, TokamakSimulation& simulation)
{
    NumberCursor in(text);
    int declared = 0;
    if (!in.read(declared) || declared < 0)
        return false;

    // Bodies beyond the declared count get no track; tracks beyond the body
    // count have no body to belong to and are not read.
    simulation.tracks.clear();
    simulation.trackCount = declared;
    const size_t kept = std::min(static_cast<size_t>(declared), simulation.bodies.size());
    simulation.tracks.resize(kept);
    for (size_t i = 0; i < kept; ++i) {
        if (simulation.bodies[i].invisible)
            continue;
        long long keys = 0;
        if (!in.read(keys))
            return true;
        if (keys < 0 || keys > maxBakedKeys) {
            simulation.tracks.clear();
            simulation.trackCount = 0;
            return true;
        }
        BakedTrack& track = simulation.tracks[i];
        for (long long k = 0; k < keys; ++k) {
            if (!readKey(in, track))
                return true;
        }
    }
    return true;
}
