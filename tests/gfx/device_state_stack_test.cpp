/*
 * Tests for the device state journal: each set is sent to a FakeStateTarget and journalled, push
 * marks the journal, pop replays earlier values newest first back to the mark, and DeviceStates
 * groups render states, four stage stacks and the light enable stack under sync, pushAll and
 * popAll.
 */
#include "gfx/render_state/device_states.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/fake_state_target.h"

namespace {
constexpr uint32_t CULLMODE = 22, ZENABLE = 7, LIGHTING = 137;
using Set = FakeStateTarget::Set;
}  // namespace

TEST(DeviceStateStack, PopUndoesChangesNewestFirst)
{
    FakeStateTarget target;
    // 210 is the count of valid indices and -1 the stage sent with each set; render states carry
    // -1 in the Set records.
    DeviceStateStack stack(210, -1);
    stack.set(target, CULLMODE, 3);
    stack.push();
    stack.set(target, CULLMODE, 1);
    stack.set(target, CULLMODE, 2);
    stack.set(target, ZENABLE, 1);
    target.sets.clear();
    stack.pop(target);
    // Each pop write restores the value held before that journalled set: ZENABLE goes back to 0,
    // and CULLMODE to 1 and then 3; the set made before push stays, so one journal entry is left.
    std::vector<Set> expected = {{-1, ZENABLE, 0}, {-1, CULLMODE, 1}, {-1, CULLMODE, 3}};
    EXPECT_EQ(target.sets, expected);
    EXPECT_EQ(stack.current(CULLMODE), 3u);
    EXPECT_EQ(stack.journalLength(), 1u);
}

TEST(DeviceStateStack, SetIsSentEvenWhenUnchangedAndOnItsStage)
{
    FakeStateTarget target;
    DeviceStateStack stack(33, 2);
    stack.set(target, 1, 4);
    stack.set(target, 1, 4);
    std::vector<Set> expected = {{2, 1, 4}, {2, 1, 4}};
    // Both identical sets are sent and journalled, each tagged with the stack's stage 2.
    EXPECT_EQ(target.sets, expected);
    EXPECT_EQ(stack.journalLength(), 2u);
}

TEST(DeviceStateStack, CreationMarkAllowsOneExtraPopThenPopsDoNothing)
{
    FakeStateTarget target;
    DeviceStateStack stack(210, -1);
    stack.set(target, LIGHTING, 1);
    stack.push();
    stack.set(target, CULLMODE, 2);
    stack.pop(target);
    stack.pop(target);  // the mark made at creation
    // Popping the creation mark undoes the LIGHTING set made before any push, back to 0.
    EXPECT_EQ(stack.current(LIGHTING), 0u);
    EXPECT_EQ(stack.markCount(), 0u);
    target.sets.clear();
    stack.pop(target);
    stack.pop(target);
    EXPECT_TRUE(target.sets.empty());
    // The stack still works after the surplus pops.
    stack.push();
    stack.set(target, CULLMODE, 1);
    stack.pop(target);
    EXPECT_EQ(target.sets.back(), (Set{-1, CULLMODE, 0}));
}

TEST(DeviceStateStack, IndicesOutsideTheRangeDoNothing)
{
    FakeStateTarget target;
    DeviceStateStack stack(33, 0);
    // 33 is one past the last index for a count of 33; like 0xFFFFFFFF it is neither sent nor
    // journalled.
    stack.set(target, 33, 1);
    stack.set(target, 0xFFFFFFFFu, 1);
    EXPECT_TRUE(target.sets.empty());
    EXPECT_EQ(stack.journalLength(), 0u);
}

TEST(DeviceStates, SyncReadsEveryDeviceStateAndLeavesTheJournal)
{
    FakeStateTarget target;
    target.device[{-1, CULLMODE}] = 3;
    target.device[{1, 24}] = 3;
    DeviceStates states;
    states.renderStates.set(target, ZENABLE, 1);
    states.lights.setBit(2, true);
    states.sync(target);

    size_t renderReads = 0, stageReads[4] = {};
    for (auto [stage, state] : target.reads) {
        if (stage < 0)
            ++renderReads;
        else
            ++stageReads[stage];
    }
    // sync reads 103 render states and 18 for each of the four stages, skipping indices such as 0
    // and 138 while reading 7 and 209.
    EXPECT_EQ(renderReads, 103u);
    for (size_t reads : stageReads)
        EXPECT_EQ(reads, 18u);
    auto read = [&](int stage, uint32_t state) {
        return std::find(target.reads.begin(), target.reads.end(), std::pair{stage, state}) != target.reads.end();
    };
    EXPECT_TRUE(read(-1, 7));
    EXPECT_TRUE(read(-1, 209));
    EXPECT_FALSE(read(-1, 138));
    EXPECT_FALSE(read(-1, 0));
    EXPECT_TRUE(read(3, 32));
    EXPECT_FALSE(read(0, 25));

    EXPECT_EQ(states.renderStates.current(CULLMODE), 3u);
    EXPECT_EQ(states.stage(1)->current(24), 3u);
    // ZENABLE was never put in the fake's device map, and after sync it reads 0, so sync
    // overwrites the earlier 1 while its journal entry stays.
    EXPECT_EQ(states.renderStates.current(ZENABLE), 0u);
    EXPECT_EQ(states.renderStates.journalLength(), 1u);
    EXPECT_EQ(states.lights.bits(), 0);
    // sync switches all eight lights off and saves one copy of the cleared bits, dropping bit 2.
    EXPECT_EQ(states.lights.savedCount(), 1u);
    ASSERT_EQ(target.lights.size(), 8u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(target.lights[i], std::make_pair(i, false));
}

TEST(DeviceStates, PopAllRestoresRenderStatesThenStagesInOrder)
{
    FakeStateTarget target;
    DeviceStates states;
    states.pushAll();
    states.stage(3)->set(target, 1, 4);
    states.stage(0)->set(target, 1, 4);
    states.renderStates.set(target, CULLMODE, 1);
    target.sets.clear();
    states.popAll(target);
    // Render states are restored before stages, and stages in ascending order, whatever order they
    // were set in.
    std::vector<Set> expected = {{-1, CULLMODE, 0}, {0, 1, 0}, {3, 1, 0}};
    EXPECT_EQ(target.sets, expected);
    // Only stages 0 to 3 exist; other indices give nullptr.
    EXPECT_EQ(states.stage(4), nullptr);
    EXPECT_EQ(states.stage(-1), nullptr);
}

TEST(LightEnableStack, PopSwitchesLightsByTheCopyBelowTheDroppedOne)
{
    FakeStateTarget target;
    LightEnableStack lights;
    lights.sync(target);  // saved: [0]
    lights.setBit(1, true);
    lights.push();        // saved: [0, 0b10]
    lights.setBit(3, true);
    lights.push();        // saved: [0, 0b10, 0b1010]
    target.lights.clear();
    lights.pop(target);   // switches by 0b10
    ASSERT_EQ(target.lights.size(), 8u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(target.lights[i].second, i == 1) << i;
    EXPECT_EQ(lights.bits(), 0b1010) << "the bits themselves are not restored";

    lights.pop(target);
    lights.pop(target);  // nothing saved any more: all off
    lights.pop(target);
    // The last eight switches come from a pop with nothing saved and turn every light off; surplus
    // pops leave the saved count at 0.
    for (size_t i = target.lights.size() - 8; i < target.lights.size(); ++i)
        EXPECT_FALSE(target.lights[i].second);
    EXPECT_EQ(lights.savedCount(), 0u);
}

TEST(LightEnableStack, BitsOutsideTheEightLightsAreIgnored)
{
    LightEnableStack lights;
    // Indices 8 and above, 0xFFFFFFFF included, leave the bits untouched; only bits 0 to 7 exist.
    lights.setBit(8, true);
    lights.setBit(0xFFFFFFFFu, true);
    EXPECT_EQ(lights.bits(), 0);
    lights.setBit(7, true);
    lights.setBit(0, true);
    lights.setBit(0, false);
    EXPECT_EQ(lights.bits(), 0x80);
}
