// A fatal music error ends the process with -1 after handing its text on.

#include "audio/music_fatal.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(MusicFatal, HookReceivesTheTextThenTheProcessExits)
{
    scriptFatalHook = [](const char* text) { std::fprintf(stderr, "hook: %s\n", text); };
    EXPECT_EXIT(stopOnMusicFatal("Error BASS prebuf"), testing::ExitedWithCode(255), "hook: Error BASS prebuf");
    scriptFatalHook = nullptr;
}
