/*
 * Builds and keeps the demo's tracks of scenes from a parsed description. Within each track,
 * scenes stay sorted by start time, and a name index maps each scene to its track and position.
 * Scriplet scenes are compiled through the script host and then get their parameter lines.
 * evaluateCurves writes every curve scene's value into the shared SceneValues. A reload replaces
 * all tracks, then removes from the host the scriplets that no longer exist as scriplet scenes.
 */
#include "timeline/demo_timeline.h"

#include "log/log_sink.h"
#include "script/script_engine_host.h"
#include "scriptlib/scene_values.h"
#include "timeline/description_reader.h"
#include "timeline/standard_parameters.h"
#include "timeline/text_file.h"

#include "database/qx_database.h"

DemoTimeline::DemoTimeline(ScriptEngineHost& host_)
    : host(host_), values(host_.session().state<SceneValues>()), clearColour(values.clearColour)
{
    D3DXMatrixIdentity(&savedWorld);
}

DemoTimeline::DemoTimeline(DemoSession& session) : DemoTimeline(session.host) {}

// The timeline is stored as session state, so each session has one.
DemoTimeline& demoTimeline(DemoSession& session)
{
    return session.state<DemoTimeline>();
}

bool DemoTimeline::loadDescription(const std::string& fileName)
{
    std::string text;
    std::string error;
    // If the read or the parse fails, the current tracks are left untouched.
    if (!readDatabaseText(fileName, uniqueInstance, text, error))
        return false;
    DemoDescription description;
    if (!parseDescription(text, description))
        return false;
    loadFrom(description);
    return true;
}

void DemoTimeline::loadFrom(const DemoDescription& description)
{
    // The scriplet names are collected before the tracks are cleared, so that those missing after
    // the reload can be removed from the host.
    std::vector<std::string> earlierScriplets;
    for (const Track& track : tracks)
        for (const Scene& scene : track)
            if (scene.isScriplet())
                earlierScriplets.push_back(scene.name);
    tracks.clear();
    sceneIndex.clear();
    for (const DescribedScene& described : description.scenes) {
        if (!described.scene.isScriplet()) {
            addScene(described.track, described.scene);
            continue;
        }
        addScriplet(described.track, described.scene);
        // The lines are applied right after the scene is added, so findScene can already resolve
        // its name and declareStandardParameters has already run.
        for (const ParameterLine& line : described.parameterLines)
            applyParameterLine(described.scene.name, line.first, line.second);
    }
    timeTags = description.timeTags;
    for (const std::string& name : earlierScriplets) {
        const ScenePlace place = findScene(name);
        // A name that now belongs to a scene that is not a scriplet is also removed from the host.
        if (place == notFound || !sceneAt(place).isScriplet())
            host.removeScriplet(name);
    }
}

void DemoTimeline::addScriplet(std::uint32_t track, const Scene& described)
{
    Scene scene;
    scene.name = described.name;
    scene.scripletFile = described.scripletFile;
    scene.start = described.start;
    scene.end = described.end;

    std::string source;
    std::string error;
    // A scriplet whose file cannot be read, or fails to compile, is still added to its track, but
    // with compiled set to false and the error logged.
    if (readDatabaseText(scene.scripletFile, 0, source, error)) {
        // The error string is cleared, so any message logged afterwards comes only from the
        // compiler.
        error.clear();
        scene.compiled = host.compileScriplet(source, scene.name, error);
        if (!scene.compiled)
            logToSink(error.empty() ? "Error parsing scriplet file" : error.c_str());
    } else {
        scene.compiled = false;
        logToSink(error.c_str());
    }
    addScene(track, scene);
    declareStandardParameters(host, scene);
}

void DemoTimeline::applyParameterLine(const std::string& sceneName, const std::string& name,
                                      const std::string& value)
{
    Scene& scene = sceneAt(findScene(sceneName));
    // "__locked" and "__disabled" only set flags on the scene and are not passed to the host.
    if (name == "__locked") {
        scene.locked = true;
        return;
    }
    if (name == "__disabled") {
        scene.enabled = false;
        return;
    }
    host.setParameter(sceneName, name, value);
    // The tag parameters go to the host and are also kept on the scene.
    if (name == "script_tag_start")
        scene.tagStart = value;
    if (name == "script_tag_end")
        scene.tagEnd = value;
}

void DemoTimeline::addScene(std::uint32_t track, const Scene& scene)
{
    if (track >= tracks.size())
        tracks.resize(static_cast<std::size_t>(track) + 1);
    Track& list = tracks[track];
    auto at = list.begin();
    // The scene is inserted after every scene starting at the same time or earlier, so equal
    // starts keep description order. Example: starts 0, 5, 5, 9 with a new start of 5 give
    // insertion before 9, at position 3.
    while (at != list.end() && !(at->start > scene.start))
        ++at;
    list.insert(at, scene);
    // Inserting a scene shifts the positions of the later scenes in that track, so the whole index
    // has to be rebuilt.
    rebuildIndex();
}

void DemoTimeline::rebuildIndex()
{
    sceneIndex.clear();
    for (std::size_t t = 0; t < tracks.size(); ++t)
        for (std::size_t p = 0; p < tracks[t].size(); ++p)
            sceneIndex[tracks[t][p].name] = {static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(p)};
}

ScenePlace DemoTimeline::findScene(const std::string& name) const
{
    const auto found = sceneIndex.find(name);
    return found == sceneIndex.end() ? notFound : found->second;
}

Scene& DemoTimeline::sceneAt(ScenePlace place)
{
    // For a place outside the tracks, sceneAt returns the shared placeholder scene, so writes
    // meant for an unknown name never reach a track.
    if (place.track >= tracks.size() || place.position >= tracks[place.track].size())
        return placeholder;
    return tracks[place.track][place.position];
}

void DemoTimeline::evaluateCurves() const
{
    // The name map is rebuilt on every call, so curve scenes that are gone no longer appear in it.
    values.curveByName.clear();
    const float t = host.currentTime;
    for (const Track& track : tracks) {
        for (const Scene& scene : track) {
            if (!scene.isCurve)
                continue;
            values.curveByName[scene.name] = scene.curve;
            // Example: start 10, end 20 and time 15 give u = 0.5. Times outside the window give u
            // outside [0, 1], which evaluateCurve turns into 0.
            values.curveValue[scene.name] = evaluateCurve(scene.curve, (t - scene.start) / (scene.end - scene.start));
        }
    }
}
