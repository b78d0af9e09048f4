#include "app/player.h"

#include <cstdlib>

#include "app/demo_runtime.h"
#include "app/device_creation.h"
#include "app/fatal_error.h"
#include "app/loading_screen.h"
#include "app/main_loop.h"
#include "script/runtime_values.h"
#include "app/setup_dialog.h"
#include "app/setup_dialog_template.h"
#include "app/setup_settings.h"
#include "app/startup.h"
#include "app/startup_plan.h"
#include "app/stderr_log_sink.h"
#include "database/database_filesystem.h"
#include "database/database_packed_file.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/clock.h"
#include "platform/win32/dialog_host.h"
#include "platform/win32/key_state.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text_conversion.h"
#include "platform/win32/window.h"

namespace {

// The player's frame pacing: Escape ends the loop; frames are presented
// to the window.
class PlayerLoopControl : public MainLoopControl {
public:
    explicit PlayerLoopControl(IDirect3DDevice9* device) : device(device) {}
    bool stopRequested() override { return GetAsyncKeyState(VK_ESCAPE) != 0; }
    void present() override { device->Present(nullptr, nullptr, nullptr, nullptr); }

private:
    IDirect3DDevice9* device;
};

// The databases are destroyed when the entry function returns; the loader
// textures' counts live in their registries, so the textures are let go
// first.
int failOrderly(HWND window, const char* text)
{
    releaseLoadingScreen();
    CloseWindow(window);
    ShowCursor(TRUE);
    MessageBoxW(nullptr, widenText(text, 1024).c_str(), u"Error", MB_OK);
    return 1;
}

} // namespace

int WinMain(const std::string& commandLine)
{
    installStderrLogSink();

    // Destroyed in reverse order on the orderly failure path: the packed
    // file first, then the filesystem.
    QXDatabaseFilesystem filesystemDatabase;
    QXDatabasePackedFile packedDatabase;
    const StartupPlan plan = planStartup(commandLine);
    selectDatabase(plan, filesystemDatabase, packedDatabase);

    const Picture* splashPicture = loadSplashPicture();
    SetupDialog setupDialog(setupSettings, splashPicture);
    if (runModalDialog(setupDialogTemplate(), setupDialog) == -1)
        fatalError("Unable to show the setup dialog");

    HWND window = createOutputWindow(setupSettings.width, setupSettings.height, setupSettings.fullScreen != 0);
    if (window == nullptr)
        fatalError("Unable to create the output window");
    screenWidth = setupSettings.width;
    screenHeight = setupSettings.height;

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* demoDevice = createDeviceOrDie(direct3D, setupSettings, window);
    if (!setBasicRenderStates(demoDevice)) {
        demoDevice->Release();
        direct3D->Release();
        return failOrderly(window, "DirectX init error - basic renderstate");
    }

    DemoRuntime runtime;
    if (!loadDemo(plan, demoDevice, runtime)) {
        demoDevice->Release();
        direct3D->Release();
        return failOrderly(window, "Error loading demo");
    }
    demoDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    if (setupSettings.fullScreen) {
        ShowCursor(FALSE);
        demoDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }

    WallClock clock;
    TimelineFrames frames(runtime);
    PlayerLoopControl control(demoDevice);
    runMainLoop(demoDevice, clock, frames, control);
    std::exit(0);
}
