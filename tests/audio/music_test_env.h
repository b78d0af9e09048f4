#pragma once

// A working folder of generated music files, a filesystem database over it,
// a captured log, a hand-driven clock and offline mixing, so the music
// functions can be driven step by step.

#include "database/database_filesystem.h"
#include "script/demo_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Mixes `seconds` of the current music offline; syncs fire here.
    static void render(double seconds);

    static void setClock(std::uint32_t milliseconds) { clockNow = milliseconds; }

    static std::vector<std::string> logged;
    static std::atomic<std::uint32_t> clockNow;

    // A full-scale sine centred on FFT bin 93, 1 s, stereo.
    static constexpr int kSineBin = 93;

private:
    // Each test plays in a session of its own, whose music state starts empty.
    std::optional<DemoSession> session_;
    std::filesystem::path folder_;
    std::filesystem::path previousFolder_;
    QXDatabaseFilesystem database_;
};
