#pragma once

// Opens an audio session for one test and closes it afterwards. Offline
// sessions advance only through render(), so tests need not wait.

#include "platform/bass/bass.h"
#include "platform/bass/bass_offline.h"

#include <gtest/gtest.h>

#include <vector>

class BassSession {
public:
    explicit BassSession(bool offline, int device = 1)
    {
        EXPECT_TRUE(BASS_QX_SetOfflineOutput(offline ? TRUE : FALSE));
        ready = BASS_Init(device, 44100, 0, nullptr, nullptr) != FALSE;
    }

    ~BassSession()
    {
        if (ready)
            BASS_Free();
        BASS_QX_SetOfflineOutput(FALSE);
    }

    // Mixes `seconds` of audio offline and returns it (interleaved stereo).
    static std::vector<float> render(double seconds)
    {
        std::vector<float> out(static_cast<std::size_t>(seconds * 44100) * 2);
        EXPECT_TRUE(BASS_QX_RenderOffline(out.data(), static_cast<DWORD>(out.size() / 2)));
        return out;
    }

    bool ready = false;
};
