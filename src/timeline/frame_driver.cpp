/*
 * Drives a timeline's scenes from the main loop: prepare runs each compiled scriplet's init once
 * after loading, renderFrame walks every track in several passes per frame, and seekTimeline ends
 * scenes left behind by a jump. The passes share each scene's begun and initialised flags, so
 * begin, init and end run once per window or load. Before every entry call the scene's times and
 * progress are written to the scene values that scripts read. Entry calls are wrapped in pushes
 * and pops of the device-state stacks through frameServices.
 */
#include "timeline/frame_driver.h"

#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "script/script_engine_host.h"
#include "scriptlib/scene_values.h"
#include "timeline/camera_path_apply.h"
#include "timeline/demo_timeline.h"
#include "timeline/frame_services.h"
#include "timeline/scene_transform.h"

namespace {

// Time tags are only taken when they leave a window of more than 0.1 s that
// does not start before 0.
constexpr float minimumTaggedWindow = 0.1f;

bool started(const Scene& scene, float t)
{
    return scene.start <= t;
}

bool notEnded(const Scene& scene, float t)
{
    // An end of -1 means open-ended; the test is inclusive, so a scene ending at 10 still runs at
    // t = 10.
    return scene.end >= t || scene.end == -1.0f;
}

bool inWindow(const Scene& scene, float t)
{
    return started(scene, t) && notEnded(scene, t);
}

bool runsScriplet(const Scene& scene)
{
    return scene.isScriplet() && scene.compiled && scene.enabled;
}

void setSceneGlobals(const Scene& scene, float t, float progress)
{
    // The values written here are the ones scripts read during the entry call that follows.
    SceneValues& values = sceneValues();
    values.currentDemoTime = t;
    values.currentSceneStart = scene.start;
    values.currentSceneEnd = scene.end;
    values.currentSceneProgress = progress;
    values.currentSceneName = scene.name;
}

// Progress through the window, clamped to [0, 1]; not-a-number stays so.
float sceneProgress(const Scene& scene, float t)
{
    // Example: start 2, end 6, t 3 gives 0.25; t 8 gives 2, clamped to 1. An open-ended scene (end
    // -1) from 2 at t 3 gives 1 / -3, clamped to 0.
    float progress = (t - scene.start) / (scene.end - scene.start);
    if (progress < 0.0f)
        progress = 0.0f;
    if (progress > 1.0f)
        progress = 1.0f;
    return progress;
}

void setSceneGlobals(const Scene& scene, float t)
{
    setSceneGlobals(scene, t, sceneProgress(scene, t));
}

// An entry call bracketed by a push and pop of the device states.
void callBracketed(ScriptEngineHost& host, const std::string& name, ScripletEntry entry)
{
    // The push before and pop after the entry call undo the device states the scriplet changes.
    pushAllDeviceStatesIfInstalled();
    host.callEntry(name, entry);
    popAllDeviceStatesIfInstalled();
}

void restoreWorld(DemoTimeline& timeline)
{
    // Puts back the world transform applySceneTransform saved before the scene's own transform.
    if (timeline.device != nullptr)
        timeline.device->SetTransform(D3DTS_WORLD, &timeline.savedWorld);
}

float tagTime(const DemoTimeline& timeline, const std::string& tag)
{
    const auto found = timeline.timeTags.find(tag);
    // A tag missing from the table reads as time 0.
    return found == timeline.timeTags.end() ? 0.0f : found->second;
}

void resolveTags(const DemoTimeline& timeline, Scene& scene)
{
    if (scene.tagStart.empty() && scene.tagEnd.empty())
        return;
    float s = scene.start;
    float e = scene.end;
    if (!scene.tagStart.empty())
        s = tagTime(timeline, scene.tagStart);
    if (!scene.tagEnd.empty())
        e = tagTime(timeline, scene.tagEnd);
    // Example: tags giving 5 and 5.05 leave a window of 0.05, so start and end keep their values;
    // a missing start tag gives 0, which passes the s >= 0 test.
    if (s + minimumTaggedWindow < e && s >= 0.0f) {
        scene.start = s;
        scene.end = e;
    }
}

void timingAndPreRender(DemoTimeline& timeline, float t)
{
    for (DemoTimeline::Track& track : timeline.tracks) {
        for (Scene& scene : track) {
            // Tags are resolved for every scene, camera paths and disabled scenes included, before
            // the scriplet filter.
            resolveTags(timeline, scene);
            if (!runsScriplet(scene))
                continue;
            // Globals are set even for scenes outside their window, where the progress clamps to 0
            // or 1.
            setSceneGlobals(scene, t);
            if (!inWindow(scene, t))
                continue;
            // begun is cleared only by end (in postRenderAndEnd or seekTimeline), so begin runs
            // once per entry into the window.
            if (!scene.begun) {
                callBracketed(timeline.host, scene.name, ScripletEntry::begin);
                scene.begun = true;
            }
            // The push and pop are written out here rather than through callBracketed so that the
            // world restore happens before the pop.
            pushAllDeviceStatesIfInstalled();
            applySceneTransform(timeline, scene.name);
            timeline.host.callEntry(scene.name, ScripletEntry::preRender);
            restoreWorld(timeline);
            popAllDeviceStatesIfInstalled();
        }
    }
}

void shareActiveGlobals(DemoTimeline& timeline, float t)
{
    // Only compiled and in-window are tested, so camera-path, curve and disabled scenes are listed
    // too.
    std::vector<std::string> active;
    for (const DemoTimeline::Track& track : timeline.tracks)
        for (const Scene& scene : track)
            if (scene.compiled && inWindow(scene, t))
                active.push_back(scene.name);
    timeline.host.shareGlobalParameters(active);
}

void beginAndClear(DemoTimeline& timeline)
{
    if (timeline.device == nullptr)
        return;
    timeline.device->BeginScene();
    // Each component is masked to its low 8 bits and alpha is forced to 255: {255, 128, 0} gives
    // 0xFFFF8000.
    const D3DCOLOR colour = 0xFF000000u | (static_cast<D3DCOLOR>(timeline.clearColour[0]) & 0xFF) << 16 |
                            (static_cast<D3DCOLOR>(timeline.clearColour[1]) & 0xFF) << 8 |
                            (static_cast<D3DCOLOR>(timeline.clearColour[2]) & 0xFF);
    timeline.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

void renderPass(DemoTimeline& timeline, float t)
{
    for (DemoTimeline::Track& track : timeline.tracks) {
        for (Scene& scene : track) {
            // This pass has no push and pop per scene; states set here last until renderFrame's
            // final pop.
            if (!scene.compiled || !scene.enabled)
                continue;
            setSceneGlobals(scene, t);
            if (!inWindow(scene, t))
                continue;
            // Scenes run in track and position order, so a camera path applies to the scenes
            // walked after it.
            if (scene.isCameraPath) {
                // The path's time is measured from the scene's start.
                applyCameraPath(timeline.device, scene.cameraPath, t - scene.start, timeline.screenWidth,
                                timeline.screenHeight);
            } else if (scene.isScriplet()) {
                applySceneTransform(timeline, scene.name);
                timeline.host.callEntry(scene.name, ScripletEntry::render);
                restoreWorld(timeline);
            }
        }
    }
}

void postRenderAndEnd(DemoTimeline& timeline, float t)
{
    for (DemoTimeline::Track& track : timeline.tracks) {
        for (Scene& scene : track) {
            if (!runsScriplet(scene))
                continue;
            setSceneGlobals(scene, t);
            // A scene whose start is still ahead gets neither call; one whose end has passed gets
            // end only if it had begun.
            if (notEnded(scene, t)) {
                if (started(scene, t))
                    callBracketed(timeline.host, scene.name, ScripletEntry::postRender);
            } else if (scene.begun) {
                // The window is over: end once.
                callBracketed(timeline.host, scene.name, ScripletEntry::end);
                scene.begun = false;
            }
        }
    }
}

} // namespace

namespace {

// Runs init, once, for every compiled scriplet scene not yet initialised,
// telling `progress` the fraction done before each.
template <typename Progress>
void initialiseScenes(DemoTimeline& timeline, Progress progress)
{
    // The count of compiled scriplet scenes gives the fractions; with four scenes they are 0,
    // 0.25, 0.5 and 0.75. With none, the loop below never divides.
    std::size_t count = 0;
    for (const DemoTimeline::Track& track : timeline.tracks)
        for (const Scene& scene : track)
            if (scene.isScriplet() && scene.compiled)
                ++count;

    std::size_t k = 0;
    for (DemoTimeline::Track& track : timeline.tracks) {
        for (Scene& scene : track) {
            if (!scene.isScriplet() || !scene.compiled)
                continue;
            // Init sees time 0 and progress 0 as its scene globals.
            setSceneGlobals(scene, 0.0f, 0.0f);
            // Progress is reported for already initialised scenes too, so the bar advances evenly.
            progress(static_cast<double>(k) / static_cast<double>(count));
            if (!scene.initialised) {
                callBracketed(timeline.host, scene.name, ScripletEntry::init);
                scene.initialised = true;
            }
            ++k;
        }
    }
}

} // namespace

void prepare(DemoTimeline& timeline)
{
    syncDeviceStatesIfInstalled();
    // This push is left on the stack.
    pushAllDeviceStatesIfInstalled(); // never popped
    timeline.evaluateCurves();
    initialiseScenes(timeline, [](double fraction) {
        // The bar maps the fraction into 0.1 to 1.0: a fraction of 0.5 draws at 0.55.
        if (frameServices.drawLoadingScreen != nullptr)
            frameServices.drawLoadingScreen(static_cast<float>(0.1 + 0.9 * fraction));
    });
}

void initialiseNewScenes(DemoTimeline& timeline)
{
    timeline.evaluateCurves();
    initialiseScenes(timeline, [](double) {});
}

void renderFrame(DemoTimeline& timeline)
{
    const float t = timeline.host.currentTime;
    // The device-state stacks are synced with the device only on the first frame.
    if (!timeline.firstFrameSynced) {
        syncDeviceStatesIfInstalled();
        timeline.firstFrameSynced = true;
    }
    pushAllDeviceStatesIfInstalled();
    timeline.evaluateCurves();
    // Scripts see this frame's copy of the time tags.
    timeline.values.timeTagTable = timeline.timeTags;

    // The order matters: preRender and begin run before BeginScene, render runs inside it, and
    // postRender and end run after the render pass.
    timingAndPreRender(timeline, t);
    shareActiveGlobals(timeline, t);
    beginAndClear(timeline);
    renderPass(timeline, t);
    postRenderAndEnd(timeline, t);

    // BeginScene in beginAndClear is likewise skipped without a device, so this pairs with it.
    if (timeline.device != nullptr)
        timeline.device->EndScene();
    popAllDeviceStatesIfInstalled();
}

void seekTimeline(DemoTimeline& timeline, float seconds)
{
    timeline.host.currentTime = seconds;
    for (DemoTimeline::Track& track : timeline.tracks) {
        for (Scene& scene : track) {
            // Example: a scene from 2 to 6 that has begun gets end on a jump to 8, but keeps
            // playing on a jump to 4.
            if (!runsScriplet(scene) || !scene.begun || inWindow(scene, seconds))
                continue;
            setSceneGlobals(scene, seconds);
            callBracketed(timeline.host, scene.name, ScripletEntry::end);
            scene.begun = false;
        }
    }
}
