/*
 * Parses a camera path from a TokenReader. An optional versioned header comes first, then each key
 * as a fixed run of numbers whose last fields depend on the path version.
 */
#include "timeline/camera_path_reader.h"

namespace {

bool readVector(TokenReader& in, float (&v)[3])
{
    // The reads stop at the first failure, and the components read before it stay overwritten.
    return in.readFloat(v[0]) && in.readFloat(v[1]) && in.readFloat(v[2]);
}

bool readKey(TokenReader& in, int pathVersion, CameraKey& key)
{
    // Key order: interpolation, time, tangent scale, eye, target and up (three floats each), then
    // near and far planes. That is 14 numbers, with a 15th and 16th from versions 2 and 3 on.
    if (!in.readInt(key.interpolation) || !in.readFloat(key.time) || !in.readFloat(key.tangentScale))
        return false;
    if (!readVector(in, key.eye) || !readVector(in, key.target) || !readVector(in, key.up))
        return false;
    if (!in.readFloat(key.nearPlane) || !in.readFloat(key.farPlane))
        return false;
    if (pathVersion > 1 && !in.readFloat(key.fov))
        return false;
    if (pathVersion > 2 && !in.readFloat(key.aspectFactor))
        return false;
    return true;
}

} // namespace

bool readCameraPath(TokenReader& in, CameraPath& path)
{
    int first = 0;
    if (!in.readInt(first))
        return false;
    int pathVersion = 0;
    int keyCount = first;
    // The mode is reset first, so a path without a header gets targetKeyed.
    path.mode = targetKeyed;
    // Only -1 introduces a header. Any other negative first number is taken as a key count, and
    // the loop then reads no keys but still succeeds with an empty path.
    if (first == -1) {
        if (!in.readInt(pathVersion) || !in.readInt(path.mode) || !in.readInt(keyCount))
            return false;
    }
    path.keys.clear();
    // The count is not trusted for a reservation: every key needs its own
    // tokens, so a huge count ends at the first failed read.
    for (int i = 0; i < keyCount; ++i) {
        // Each key starts from the defaults, so fields that this version does not read keep them.
        CameraKey key;
        if (!readKey(in, pathVersion, key))
            return false;
        path.keys.push_back(key);
    }
    return true;
}
