#pragma once

#include <cstdint>
#include <string>

#include "timeline/camera_path.h"
#include "scriptlib/curve.h"

// One entry of the timeline: a scriplet, camera-path or curve scene with a
// unique name and a time window in seconds (end -1 means open-ended).
struct Scene {
    std::string name = "NoScene";
    std::string scripletFile = "NoScriplet";
    float start = -1.0f;
    float end = -1.0f;
    std::string tagStart; // time tag that sets start, when not empty
    std::string tagEnd;   // time tag that sets end, when not empty
    bool initialised = false; // init has run
    bool begun = false;       // begin has run and end has not run since
    bool compiled = true;
    bool isCameraPath = false;
    CameraPath cameraPath;
    bool isCurve = false;
    Curve curve;
    bool locked = false;
    bool enabled = true;

    bool isScriplet() const { return !isCameraPath && !isCurve; }
};

// Where a scene lives: track number and position on the track.
struct ScenePlace {
    std::uint32_t track = 0;
    std::uint32_t position = 0;

    bool operator==(const ScenePlace&) const = default;
};
