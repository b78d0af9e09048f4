// Time control: the playback clock, the marks an author jumps between, and
// jumps that end the scenes left behind and move the music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/music_state.h"
#include "platform/bass/bass.h"
#include "playback_clock.h"
#include "studio_fixture.h"
#include "timeline/frame_driver.h"
#include "timeline_marks.h"

namespace {

using Log = std::vector<std::string>;

TEST(PlaybackClock, PausesStepsJumpsAndLoops)
{
    PlaybackClock clock;
    EXPECT_FLOAT_EQ(clock.now(1000), 0.0f);
    EXPECT_FLOAT_EQ(clock.now(2500), 1.5f);
    clock.togglePause(2500);
    EXPECT_FLOAT_EQ(clock.now(9000), 1.5f) << "paused";
    clock.step(0.25f, 9000);
    EXPECT_FLOAT_EQ(clock.now(9500), 1.75f);
    clock.togglePause(10000);
    EXPECT_FLOAT_EQ(clock.now(11000), 2.75f);
    EXPECT_FALSE(clock.takeJump().has_value());

    clock.jumpTo(-4.0f, 11000);
    EXPECT_EQ(clock.takeJump(), 0.0f) << "no time before 0";
    clock.setLoop(1.0f, 2.0f);
    clock.jumpTo(1.5f, 12000);
    clock.takeJump();
    EXPECT_FLOAT_EQ(clock.now(12400), 1.9f);
    EXPECT_FLOAT_EQ(clock.now(12600), 1.0f) << "past the span's end, back to its start";
    EXPECT_EQ(clock.takeJump(), 1.0f);
    clock.setLoop(0.0f, 0.0f);
    EXPECT_FALSE(clock.looping());
}

TEST(TimelineMarks, SceneStartsAndTagsInOrder)
{
    StudioFixture studio("tags");
    ASSERT_TRUE(studio.load());
    const std::vector<float> marks = timelineMarks(studio.timeline);
    EXPECT_EQ(marks, (std::vector<float>{0.0f, 10.0f, 12.0f, 19.95f}));
    EXPECT_FLOAT_EQ(nextMark(marks, 10.0f), 12.0f);
    EXPECT_FLOAT_EQ(nextMark(marks, 30.0f), 30.0f);
    EXPECT_FLOAT_EQ(previousMark(marks, 12.1f), 10.0f) << "a mark just passed is skipped";
    EXPECT_FLOAT_EQ(previousMark(marks, 12.5f), 12.0f);
    EXPECT_FLOAT_EQ(previousMark(marks, 0.1f), 0.0f);
}

TEST(Jumps, ScenesLeftBehindEndAndBeginAgainWhenReentered)
{
    StudioFixture studio("call_order");
    ASSERT_TRUE(studio.load());
    prepare(studio.timeline);
    studio.frame(1.0f);
    studio.takeLog();

    // From 1 s (a and c running) to 6 s: c's window is over, b's starts.
    PlaybackClock clock;
    clock.jumpTo(6.0f, 0);
    EXPECT_FLOAT_EQ(playbackFrameTime(clock, studio.timeline, 0), 6.0f);
    EXPECT_EQ(studio.takeLog(), (Log{"c end"}));
    studio.frame(6.0f);
    const Log afterJump = studio.takeLog();

    // The same frame as a fresh start at 6 s would give, a excepted: it kept running.
    StudioFixture fresh("call_order");
    ASSERT_TRUE(fresh.load());
    prepare(fresh.timeline);
    fresh.takeLog();
    fresh.frame(6.0f);
    EXPECT_EQ(fresh.takeLog(), (Log{"a begin", "a preRender", "b begin", "b preRender", "a render", "b render",
                                    "a postRender", "b postRender"}));
    EXPECT_EQ(afterJump, (Log{"a preRender", "b begin", "b preRender", "a render", "b render", "a postRender",
                              "b postRender"}));

    clock.jumpTo(0.5f, 0);
    playbackFrameTime(clock, studio.timeline, 0);
    EXPECT_EQ(studio.takeLog(), (Log{"b end"}));
    studio.frame(0.5f);
    EXPECT_EQ(studio.takeLog(), (Log{"a preRender", "c begin", "c preRender", "a render", "c render",
                                     "a postRender", "c postRender"}))
        << "c's window holds 0.5 s again";
}

TEST(Jumps, TheMusicFollows)
{
    StudioFixture studio("../../examples/hello/data");
    ASSERT_TRUE(studio.load());
    prepare(studio.timeline);
    studio.frame(0.0f);  // dawn starts the tune
    const DWORD channel = studio.demo.state<MusicState>().channel;
    ASSERT_NE(channel, 0u);
    const double length = BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetLength(channel));
    ASSERT_GT(length, 1.0);
    const float target = static_cast<float>(length / 2);
    PlaybackClock clock;
    clock.jumpTo(target, 0);
    playbackFrameTime(clock, studio.timeline, 0);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetPosition(channel)), target, 0.05);
}

}  // namespace
