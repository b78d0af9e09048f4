#pragma once

// Offline mixing for the offline renderer (qxrender): the mix advances only
// when asked, in lock-step with the renderer's fixed clock, and can be kept
// as the soundtrack of the rendered video.
//
// Use:
//   BASS_QX_SetOfflineOutput(TRUE);      // once, before anything calls BASS_Init
//   qxbass::OfflineSoundtrack track;
//   for each frame k at fixed time t = k / fps:
//       track.advanceTo(t);              // mix [previous t, t): syncs fire here
//       ... run the frame's scripts (startMusic may BASS_Init and play) ...
//   track.writeWav("out.wav", error);    // 16-bit PCM, 44100 Hz stereo
//   then mux, e.g. ffmpeg -i frames.mp4 -i out.wav -c:v copy -c:a aac out.mp4
//
// While offline, BASS_Init opens no device and no thread: nothing plays in
// real time, and sync callbacks run on the thread that renders. The setting
// survives BASS_Free, so music that is stopped and restarted stays offline.

#include "platform/bass/bass.h"

#include <cstddef>
#include <string>
#include <vector>

// Selects offline mixing; fails with BASS_ERROR_ALREADY while initialised.
BOOL BASS_QX_SetOfflineOutput(BOOL offline);

// Mixes the next `frames` stereo frames at 44100 Hz into `out` (interleaved
// floats; null discards them), as if they were heard now. Outside a
// BASS_Init session the frames are silence. Fails with BASS_ERROR_NOTAVAIL
// when offline mixing is not selected.
BOOL BASS_QX_RenderOffline(float* out, DWORD frames);

namespace qxbass {

class OfflineSoundtrack {
public:
    // Mixes until the soundtrack is `seconds` long (frame-exact: the
    // running total is round(seconds * 44100)), keeping the samples.
    // Earlier times than the current length do nothing.
    void advanceTo(double seconds);

    std::size_t frames() const { return samples_.size() / 2; }
    const std::vector<float>& samples() const { return samples_; }

    // Writes the soundtrack as a 16-bit PCM WAV file, 44100 Hz stereo.
    bool writeWav(const std::string& path, std::string& error) const;

private:
    std::vector<float> samples_;
};

} // namespace qxbass
