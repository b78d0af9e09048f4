#include "offline_render.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_runtime.h"
#include "app/device_creation.h"
#include "app/main_loop.h"
#include "script/runtime_values.h"
#include "app/setup_settings.h"
#include "app/startup.h"
#include "app/startup_plan.h"
#include "app/stderr_log_sink.h"
#include "audio/music_clock.h"
#include "audio/music_state.h"
#include "database/database_filesystem.h"
#include "database/database_packed_file.h"
#include "frame_sink.h"
#include "platform/bass/bass_offline.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/clock.h"
#include "platform/win32/message_box.h"
#include "platform/win32/paths.h"
#include "render_options.h"
#include "timeline/demo_timeline.h"

namespace {

// Stops after the requested number of frames; each frame is read back,
// written out and presented, then the clock moves one frame on and the music
// is mixed up to the new time, so the soundtrack always spans the frames
// written and the next frame's scripts see the syncs heard before it.
class RenderLoopControl : public MainLoopControl {
public:
    RenderLoopControl(IDirect3DDevice9* device, FixedStepClock& clock, FrameSink& sink, int frameCount, double fps,
                      qxbass::OfflineSoundtrack& soundtrack)
        : device(device), clock(clock), sink(sink), frameCount(frameCount), fps(fps), soundtrack(soundtrack)
    {
    }

    bool stopRequested() override { return written >= frameCount || !error.empty(); }

    void present() override
    {
        std::vector<BYTE> rgba;
        UINT width = 0;
        UINT height = 0;
        if (FAILED(qxReadBackBuffer(device, &rgba, &width, &height))) {
            error = "cannot read the frame back from the device";
            return;
        }
        // The back buffer has no alpha worth keeping (X8R8G8B8).
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        if (!sink.write(rgba.data(), static_cast<int>(width), static_cast<int>(height), error))
            return;
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (currentMusicState().channel != 0)
            musicPlayed = true;
        clock.advance();
        ++written;
        soundtrack.advanceTo(written / fps);
        reportProgress();
    }

    int framesWritten() const { return written; }
    bool heardMusic() const { return musicPlayed; }

    // Ends a progress line that stopped short (endDemo, a write failure).
    void endProgress()
    {
        if (interactive && written < frameCount)
            std::fputc('\n', stderr);
    }

    // One line rewritten in place on a terminal; elsewhere (logs, pipes) a
    // line at every tenth of the way.
    void reportProgress()
    {
        const int percent = static_cast<int>(100LL * written / frameCount);
        if (interactive) {
            std::fprintf(stderr, "\rqxrender: frame %d/%d (%d%%)", written, frameCount, percent);
            if (written == frameCount)
                std::fputc('\n', stderr);
        } else if (percent / 10 != lastTenth || written == frameCount) {
            std::fprintf(stderr, "qxrender: frame %d/%d (%d%%)\n", written, frameCount, percent);
            lastTenth = percent / 10;
        }
        std::fflush(stderr);
    }
    const std::string& failure() const { return error; }

private:
    IDirect3DDevice9* device;
    FixedStepClock& clock;
    FrameSink& sink;
    int frameCount;
    double fps;
    qxbass::OfflineSoundtrack& soundtrack;
    bool musicPlayed = currentMusicState().channel != 0; // music started while loading counts too
    int written = 0;
    std::string error;
    bool interactive = isatty(2) != 0;
    int lastTenth = 0;
};

double latestSceneEnd(const DemoTimeline& timeline)
{
    double latest = 0.0;
    for (const auto& track : timeline.tracks) {
        for (const auto& scene : track)
            latest = std::max(latest, static_cast<double>(scene.end));
    }
    return latest;
}

std::unique_ptr<FrameSink> openSink(const RenderOptions& options, const std::string& out, const std::string& audio,
                                    std::string& error)
{
    if (isVideoOutput(out)) {
        auto video = std::make_unique<FfmpegVideoSink>(out, options.fps, options.width, options.height, audio);
        if (!video->open(error))
            return nullptr;
        return video;
    }
    if (!audio.empty()) {
        error = "--audio needs a video output (.mp4, .mkv, .mov or .webm)";
        return nullptr;
    }
    auto frames = std::make_unique<PngSequenceSink>(out);
    if (!frames->open(error))
        return nullptr;
    return frames;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "qxrender: %s\n", message.c_str());
    return 1;
}

// Points the music's clock at the render clock for as long as it lives.
class MusicClockBinding {
public:
    explicit MusicClockBinding(FixedStepClock& clock)
    {
        setMusicClock([&clock] { return static_cast<std::uint32_t>(clock.timeGetTime()); });
    }
    ~MusicClockBinding() { setMusicClock(nullptr); }
    MusicClockBinding(const MusicClockBinding&) = delete;
    MusicClockBinding& operator=(const MusicClockBinding&) = delete;
};

} // namespace

int renderDemo(const RenderOptions& options)
{
    namespace fs = std::filesystem;
    installStderrLogSink();
    setMessageBoxesShown(false);

    const std::string demoPath = toNativePath(options.demo);
    std::error_code missing;
    if (!fs::is_regular_file(demoPath, missing))
        return fail("no demo at " + options.demo);

    // Loose-file demos change the current folder, so outside paths are
    // made absolute first.
    const std::string out = fs::absolute(options.out).string();
    const std::string audio = options.audio.empty() ? std::string() : fs::absolute(options.audio).string();
    if (!audio.empty() && !fs::is_regular_file(audio, missing))
        return fail("no sound file at " + options.audio);
    std::string error;
    std::unique_ptr<FrameSink> sink = openSink(options, out, audio, error);
    if (!sink)
        return fail(error);

    // Music is mixed only as frames are rendered, never played out loud, and
    // its syncs run on the render clock; both must hold before a script can
    // start music, which it may do while the demo loads.
    if (!BASS_QX_SetOfflineOutput(TRUE))
        return fail("cannot switch the music to offline mixing");
    FixedStepClock clock(1000.0 / options.fps);
    const MusicClockBinding musicClock(clock);

    setupSettings.width = options.width;
    setupSettings.height = options.height;
    setupSettings.bitsPerPixel = options.bitsPerPixel;
    setupSettings.fullScreen = 0;
    setupSettings.vsync = 0;
    screenWidth = options.width;
    screenHeight = options.height;

    QXDatabaseFilesystem filesystemDatabase;
    QXDatabasePackedFile packedDatabase;
    const StartupPlan plan = planStartup(options.demo);
    selectDatabase(plan, filesystemDatabase, packedDatabase);

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* demoDevice = createDeviceOrDie(direct3D, setupSettings, nullptr);
    if (!setBasicRenderStates(demoDevice))
        return fail("DirectX init error - basic renderstate");
    DemoRuntime runtime;
    if (!loadDemo(plan, demoDevice, runtime))
        return fail("Error loading demo");
    demoDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

    const int frameCount = frameCountFor(options, latestSceneEnd(*runtime.timeline));
    TimelineFrames frames(runtime);
    qxbass::OfflineSoundtrack soundtrack;
    RenderLoopControl control(demoDevice, clock, *sink, frameCount, options.fps, soundtrack);
    runMainLoop(demoDevice, clock, frames, control, static_cast<float>(options.start));
    control.endProgress();

    if (!control.failure().empty())
        return fail(control.failure());
    if (!sink->finish(error))
        return fail(error);
    std::fprintf(stderr, "qxrender: wrote %d frames to %s\n", control.framesWritten(), options.out.c_str());
    if (control.heardMusic() && control.framesWritten() > 0) {
        std::string done;
        if (!sink->addSoundtrack(soundtrack, done, error))
            return fail(error);
        std::fprintf(stderr, "qxrender: %s\n", done.c_str());
    }
    return 0;
}
