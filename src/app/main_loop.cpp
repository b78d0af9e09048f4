#include "app/main_loop.h"

#include <cstdint>

#include "audio/clock_resync.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/clock.h"
#include "scriptlib/scene_values.h"

void runMainLoop(IDirect3DDevice9* device, MillisecondClock& clock, DemoFrameSource& frames,
                 MainLoopControl& control, float startSeconds)
{
    DWORD start = clock.timeGetTime() - static_cast<DWORD>(static_cast<int32_t>(startSeconds * 1000.0));
    for (;;) {
        if (control.stopRequested())
            break;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
        const DWORD now = clock.timeGetTime();
        const auto elapsed = static_cast<int32_t>(now - start);
        frames.setCurrentTime(static_cast<float>(elapsed / 1000.0));
        frames.renderFrame();
        if (clockResyncRequested) {
            start = clock.timeGetTime() - static_cast<DWORD>(static_cast<int32_t>(sceneValues().currentDemoTime * 1000.0));
            clockResyncRequested = 0;
        }
        control.present();
        if (sceneValues().demoEndRequested)
            break;
    }
}
