/*
 * Runs the authoring player. The demo is loaded through the regular start-up, a windowed device is
 * opened, and then each frame: keys go to the PlaybackClock and the Controls, settled file changes
 * go to the DemoReloader, the frame time is taken (seeking after a jump), the timeline renders,
 * script end requests are handled, the music follows the pause state, the ImGui overlay is drawn,
 * and the frame is presented. Every log and reload message goes to stderr and to a short list that
 * the overlay shows.
 */
#include "studio.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_runtime.h"
#include "app/device_creation.h"
#include "app/setup_settings.h"
#include "app/startup.h"
#include "app/startup_plan.h"
#include "audio/clock_resync.h"
#include "database/database_filesystem.h"
#include "database/database_packed_file.h"
#include "demo_reloader.h"
#include "file_watcher.h"
#include "log/log_sink.h"
#include "overlay_renderer.h"
#include "platform/bass/bass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/clock.h"
#include "platform/win32/event_pump.h"
#include "platform/win32/window.h"
#include "playback_clock.h"
#include "script/demo_session.h"
#include "script/runtime_values.h"
#include "scriptlib/scene_values.h"
#include "timeline/demo_timeline.h"
#include "timeline/frame_driver.h"
#include "texture_reload.h"
#include "timeline_marks.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr std::size_t kKeptMessages = 8;

// The latest log and compiler messages, for the overlay; every message is
// also written to stderr.
std::deque<std::string> recentMessages;

// Trailing line breaks are dropped, but inner ones in compiler errors stay. Only the newest eight
// messages are kept.
void keepMessage(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    recentMessages.push_back(line);
    while (recentMessages.size() > kKeptMessages)
        recentMessages.pop_front();
}

void logToStudio(const char* text)
{
    keepMessage(text);
}

// What the keys do to playback.
struct Controls {
    bool quit = false;
    bool overlay = true;
    bool markingLoop = false;
    float loopMark = 0.0f;
};

void handleKey(const SDL_Keysym& key, PlaybackClock& clock, DemoTimeline& timeline, Controls& controls,
               std::uint32_t nowMs)
{
    // Read once, so every jump is relative to the time at the key press.
    const float t = clock.now(nowMs);
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    switch (key.sym) {
    case SDLK_ESCAPE:
        controls.quit = true;
        break;
    case SDLK_SPACE:
        clock.togglePause(nowMs);
        break;
    case SDLK_RIGHT:
        clock.jumpTo(t + (shift ? 10.0f : 1.0f), nowMs);
        break;
    case SDLK_LEFT:
        // A jump below zero is clamped to 0 by jumpTo.
        clock.jumpTo(t - (shift ? 10.0f : 1.0f), nowMs);
        break;
    case SDLK_UP:
        clock.jumpTo(t + 10.0f, nowMs);
        break;
    case SDLK_DOWN:
        clock.jumpTo(t - 10.0f, nowMs);
        break;
    case SDLK_PAGEDOWN:
        // The marks are rebuilt from the current timeline at each press, so a rebuilt description
        // is followed.
        clock.jumpTo(nextMark(timelineMarks(timeline), t), nowMs);
        break;
    case SDLK_PAGEUP:
        clock.jumpTo(previousMark(timelineMarks(timeline), t), nowMs);
        break;
    case SDLK_HOME:
        clock.jumpTo(0.0f, nowMs);
        break;
    case SDLK_PERIOD:
        // Does nothing while playing.
        clock.step(kFrameStep, nowMs);
        break;
    case SDLK_l:
        // L cycles through marking, setting and clearing. Pressing at 12 s and then at 8 s loops 8
        // to 12. Two presses at the same time give an empty span, so no loop is set and the next
        // press marks again.
        if (clock.looping()) {
            clock.setLoop(0.0f, 0.0f);
            keepMessage("loop off");
        } else if (!controls.markingLoop) {
            controls.markingLoop = true;
            controls.loopMark = t;
            keepMessage("loop starts at " + std::to_string(t) + " s; press L again at its end");
        } else {
            controls.markingLoop = false;
            clock.setLoop(std::min(controls.loopMark, t), std::max(controls.loopMark, t));
            keepMessage("looping " + std::to_string(clock.loopStart()) + " to " + std::to_string(clock.loopEnd()) +
                        " s");
        }
        break;
    case SDLK_F1:
    case SDLK_TAB:
        controls.overlay = !controls.overlay;
        break;
    default:
        break;
    }
}

void drawOverlay(const DemoTimeline& timeline, const PlaybackClock& clock, float t, float fps)
{
    ImGui::SetNextWindowPos(ImVec2(8, 8));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("qxstudio", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::Text("%8.2f s  %5.1f fps%s%s", double(t), double(fps), clock.paused() ? "  paused" : "",
                clock.looping() ? "  loop" : "");
    for (std::size_t track = 0; track < timeline.tracks.size(); ++track) {
        std::string running;
        for (const Scene& scene : timeline.tracks[track])
            if (scene.start <= t && (scene.end >= t || scene.end == -1.0f))
                running += (running.empty() ? "" : ", ") + scene.name;
        ImGui::Text("track %zu: %s", track, running.empty() ? "-" : running.c_str());
    }
    for (const std::string& message : recentMessages)
        ImGui::TextUnformatted(message.c_str());
    ImGui::End();
}

}  // namespace

int runStudio(const StudioOptions& options)
{
    // Set first so messages from loading reach the overlay.
    logSink = logToStudio;
    QXDatabaseFilesystem database;
    // selectDatabase takes both kinds; the packed one stays unused because packed demos are
    // refused below.
    QXDatabasePackedFile unusedPack;
    const StartupPlan plan = planStartup(options.description);
    if (plan.usePackedFile) {
        std::fprintf(stderr, "qxstudio: %s is a packed demo; give the main.demo of its loose files\n",
                     options.description.c_str());
        return 1;
    }
    selectDatabase(plan, database, unusedPack);

    setupSettings.width = options.width;
    setupSettings.height = options.height;
    setupSettings.bitsPerPixel = 32;
    setupSettings.fullScreen = 0;
    setupSettings.vsync = 1;
    screenWidth = options.width;
    screenHeight = options.height;
    HWND window = createOutputWindow(options.width, options.height, false);
    if (window == nullptr) {
        std::fprintf(stderr, "qxstudio: cannot open a window\n");
        return 1;
    }
    SDL_SetWindowTitle(sdlWindowOf(window), ("qxstudio - " + options.description).c_str());
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = createDeviceOrDie(direct3D, setupSettings, window);
    if (!setBasicRenderStates(device)) {
        std::fprintf(stderr, "qxstudio: the device refused the basic render states\n");
        return 1;
    }
    DemoRuntime runtime;
    if (!loadDemo(plan, device, runtime)) {
        std::fprintf(stderr, "qxstudio: cannot load %s\n", options.description.c_str());
        return 1;
    }
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    DemoTimeline& timeline = *runtime.timeline;

    // The watcher reports names relative to the working directory, and the reloader compares them
    // with names from the description.
    FileWatcher watcher(std::filesystem::current_path());
    if (!watcher.watching())
        keepMessage("qxstudio: " + watcher.error() + "; files will not be reloaded");
    DemoReloader reloader(timeline, plan.descriptionName);
    reloader.addHandler([device](const std::string& name, std::vector<std::string>& messages) {
        return reloadTexture(device, name, messages);
    });

    ImGui::CreateContext();
    // A null IniFilename means no imgui.ini is read or written.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(float(options.width), float(options.height));
    OverlayRenderer overlay(device);
    if (!overlay.createFontTexture())
        keepMessage("qxstudio: no overlay font texture");

    WallClock wall;
    PlaybackClock clock;
    Controls controls;
    controls.overlay = options.overlay;
    // jumpTo starts the clock at --start and records a jump, so the first frame seeks the timeline
    // there.
    clock.jumpTo(options.start, wall.timeGetTime());
    std::uint32_t lastFrameMs = wall.timeGetTime();
    float fps = 0.0f;

    while (!controls.quit && !windowCloseRequested()) {
        // One time for the whole frame: the keys, the reloads and the frame time all use it.
        std::uint32_t nowMs = wall.timeGetTime();
        pumpPlatformEvents([&](const SDL_Event& event) {
            if (event.type == SDL_KEYDOWN)
                handleKey(event.key.keysym, clock, timeline, controls, nowMs);
        });
        if (controls.quit)
            break;
        // Reloads happen before the frame time is taken, so a rebuilt timeline is already drawn
        // this frame.
        for (const std::string& name : watcher.takeSettled(nowMs)) {
            std::vector<std::string> messages;
            reloader.fileChanged(name, messages);
            for (const std::string& message : messages)
                keepMessage(message);
        }

        const bool wasPaused = clock.paused();
        const float t = playbackFrameTime(clock, timeline, nowMs);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
        // The host gets the clock's time before rendering, whatever the music is doing.
        runtime.session->host.currentTime = t;
        renderFrame(timeline);
        // The clock is the author's: music started in this frame plays on
        // from the frame's time without moving it.
        clockResyncRequested = 0;
        if (sceneValues().demoEndRequested) {
            // Cleared after reading, so one request is handled once.
            sceneValues().demoEndRequested = 0;
            if (options.endQuits) {
                controls.quit = true;
            } else if (!clock.paused()) {
                clock.togglePause(nowMs);
                keepMessage("the demo asked to end: paused (Space plays on)");
            }
        }
        // The music is stopped or started only when the pause state differs from the one read
        // before this frame's render.
        if (clock.paused() != wasPaused) {
            if (clock.paused())
                BASS_Stop();
            else
                BASS_Start();
        }

        const float frameSeconds = float(nowMs - lastFrameMs) / 1000.0f;
        lastFrameMs = nowMs;
        if (frameSeconds > 0.0f)
            fps = fps * 0.9f + 0.1f / frameSeconds;
        if (controls.overlay) {
            // ImGui needs a positive delta, so a frame with no elapsed milliseconds uses
            // kFrameStep.
            ImGui::GetIO().DeltaTime = frameSeconds > 0.0f ? frameSeconds : kFrameStep;
            ImGui::NewFrame();
            drawOverlay(timeline, clock, t, fps);
            ImGui::Render();
            overlay.render(*ImGui::GetDrawData());
        }
        // Presented after the overlay, so the overlay sits over the demo's frame.
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    ImGui::DestroyContext();
    return 0;
}
