/*
 * Parses a demo description text with one TokenReader: a version, a track count, then for each
 * track a scene count and its scenes, then (from version 3) the named time tags. readScene reads a
 * scene's fixed fields, then either a camera path, a curve, or that many parameter lines. Each
 * step returns false at the first token it cannot read, and the reader stays failed from then on.
 */
#include "timeline/description_reader.h"

#include "timeline/camera_path_reader.h"
#include "timeline/token_reader.h"

namespace {

// The first number of a curve is read and discarded; then comes the key count, and a count of zero
// or below reads no keys.
bool readCurve(TokenReader& in, Curve& curve)
{
    int ignored = 0;
    int keyCount = 0;
    if (!in.readInt(ignored) || !in.readInt(keyCount))
        return false;
    // No reservation from the count: each key needs tokens of its own.
    for (int i = 0; i < keyCount; ++i) {
        CurveKey key;
        // Each key is three floats; the third goes into key.unused only to keep the token stream
        // in step.
        if (!in.readFloat(key.time) || !in.readFloat(key.value) || !in.readFloat(key.unused))
            return false;
        curve.keys.push_back(key);
    }
    return true;
}

// A parameter line: a name, then the rest of its line without the one
// separator character after the name, cut at the first carriage return.
bool readParameterLine(TokenReader& in, ParameterLine& line)
{
    std::string rest;
    if (!in.readWord(line.first) || !in.readRestOfLine(rest))
        return false;
    // readWord stops at the blank after the name, so rest begins with it: for "script_pos_x 1.5",
    // rest is " 1.5" and becomes "1.5".
    if (!rest.empty())
        rest.erase(0, 1);
    const std::size_t carriageReturn = rest.find('\r');
    if (carriageReturn != std::string::npos)
        rest.erase(carriageReturn);
    line.second = std::move(rest);
    return true;
}

bool readScene(TokenReader& in, int version, DescribedScene& described)
{
    Scene& scene = described.scene;
    int paramCount = 0;
    int isCameraPath = 0;
    int isCurve = 0;
    if (!in.readWord(scene.name) || !in.readWord(scene.scripletFile) || !in.readFloat(scene.start) ||
        !in.readFloat(scene.end) || !in.readInt(paramCount) || !in.readInt(isCameraPath))
        return false;
    // Version 1 descriptions have no curve flag, so isCurve stays 0 for them.
    if (version != 1 && !in.readInt(isCurve))
        return false;
    // The camera-path flag wins over the curve flag, and for both kinds paramCount is read but no
    // parameter lines follow.
    if (isCameraPath != 0) {
        scene.isCameraPath = true;
        return readCameraPath(in, scene.cameraPath);
    }
    if (isCurve != 0) {
        scene.isCurve = true;
        return readCurve(in, scene.curve);
    }
    for (int i = 0; i < paramCount; ++i) {
        ParameterLine line;
        if (!readParameterLine(in, line))
            return false;
        described.parameterLines.push_back(std::move(line));
    }
    return true;
}

} // namespace

bool parseDescription(std::string_view text, DemoDescription& description)
{
    TokenReader in(text);
    description = DemoDescription();
    if (!in.readInt(description.version) || description.version > maxDescriptionVersion)
        return false;
    int trackCount = 0;
    if (!in.readInt(trackCount))
        return false;
    for (int track = 0; track < trackCount; ++track) {
        int sceneCount = 0;
        if (!in.readInt(sceneCount))
            return false;
        for (int i = 0; i < sceneCount; ++i) {
            DescribedScene described;
            described.track = static_cast<std::uint32_t>(track);
            const bool ok = readScene(in, description.version, described);
            // The scene goes in before the result is tested, so after a failure the description
            // ends with the scene that failed.
            description.scenes.push_back(std::move(described));
            if (!ok)
                return false;
        }
    }
    if (description.version >= 3) {
        int tagCount = 0;
        if (!in.readInt(tagCount))
            return false;
        for (int i = 0; i < tagCount; ++i) {
            std::string name;
            float time = 0.0f;
            if (!in.readWord(name) || !in.readFloat(time))
                return false;
            description.timeTags[name] = time;
        }
    }
    // Tokens after the last tag, or after the last scene for older versions, are not inspected.
    return !in.failed();
}
