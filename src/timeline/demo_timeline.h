#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/d3dx9/math/d3dx9math.h"
#include "script/demo_session.h"
#include "timeline/scene.h"

class ScriptEngineHost;
struct IDirect3DDevice9;
struct DemoDescription;
struct SceneValues;

// The timeline a demo description gives: scenes on numbered tracks, each
// track sorted by start time, a name index and named time tags. Built on a
// session's script host; its demo's session owns it (see demoTimeline()).
class DemoTimeline : public SessionState {
public:
    using Track = std::vector<Scene>;

    explicit DemoTimeline(ScriptEngineHost& host);
    explicit DemoTimeline(DemoSession& session);

    // Reads the named description through the current database and loads it.
    // False when it cannot be read or is malformed (see parseDescription).
    bool loadDescription(const std::string& fileName);

    // Loads a description already read: compiles each scriplet scene under its
    // name, declares its standard parameters, applies its parameter lines, and
    // takes over the time tags. Replaces what was loaded before: scriplets
    // of the earlier description that the new one lacks are released.
    void loadFrom(const DemoDescription& description);

    // Inserts a copy of the scene after the last scene on the track whose
    // start is not later than its own; grows the track list as needed.
    void addScene(std::uint32_t track, const Scene& scene);

    // The place of the scene of that name, or notFound.
    ScenePlace findScene(const std::string& name) const;

    // The scene at a place, or the placeholder when there is none.
    Scene& sceneAt(ScenePlace place);

    // Fills the process-wide curve tables at the host's current time.
    void evaluateCurves() const;

    ScriptEngineHost& host;
    // The scene values of the host's session, which the frame driver writes.
    SceneValues& values;
    std::vector<Track> tracks;
    std::map<std::string, float> timeTags;
    std::map<std::string, ScenePlace> sceneIndex;
    IDirect3DDevice9* device = nullptr;
    // Frame clear colour, 0 to 255 each; scripts change it (it is the
    // session's scene value).
    std::int32_t (&clearColour)[3];
    // The world transform saved before a scriplet's own transform.
    D3DXMATRIX savedWorld;
    // Screen size the camera paths' aspect ratio comes from.
    int screenWidth = 640;
    int screenHeight = 480;

    // The first frame synchronises the device-state stacks with the device.
    bool firstFrameSynced = false;

    static constexpr ScenePlace notFound = {0xFFFFFFFFu, 0xFFFFFFFFu};
    Scene placeholder;

private:
    void addScriplet(std::uint32_t track, const Scene& described);
    void applyParameterLine(const std::string& sceneName, const std::string& name, const std::string& value);
    void rebuildIndex();
};

// The timeline of a session, made on first use.
DemoTimeline& demoTimeline(DemoSession& session);
