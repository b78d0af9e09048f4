// The change journal of shader constants: the range it reports covers every
// change a program has not seen, and it says so when it cannot.

#include <gtest/gtest.h>

#include "platform/d3d9/constant_changes.h"

using qxd3d9::ConstantChanges;

TEST(ConstantChanges, ReportsTheRangeCoveringChangesSinceASerial) {
  ConstantChanges changes;
  unsigned first = 99, end = 99;
  ASSERT_TRUE(changes.floatsSince(0, &first, &end));
  EXPECT_EQ(first, end);  // nothing yet

  changes.floatsChanged(10, 2);
  uint64_t afterFirst = changes.serial();
  changes.floatsChanged(40, 1);
  changes.integersChanged();
  uint64_t afterInts = changes.serial();
  changes.floatsChanged(5, 1);

  ASSERT_TRUE(changes.floatsSince(0, &first, &end));
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(end, 41u);
  ASSERT_TRUE(changes.floatsSince(afterFirst, &first, &end));
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(end, 41u);
  ASSERT_TRUE(changes.floatsSince(afterInts, &first, &end));
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(end, 6u);
  ASSERT_TRUE(changes.floatsSince(changes.serial(), &first, &end));
  EXPECT_EQ(first, end);

  EXPECT_TRUE(changes.integersSince(afterFirst));
  EXPECT_FALSE(changes.integersSince(afterInts));
  EXPECT_FALSE(changes.boolsSince(0));
  changes.floatsChanged(7, 0);  // an empty change is no change
  EXPECT_TRUE(changes.floatsSince(changes.serial(), &first, &end));
  EXPECT_EQ(first, end);
}

TEST(ConstantChanges, GivesUpOnlyWhenTheJournalNoLongerReachesBack) {
  ConstantChanges changes;
  changes.floatsChanged(200, 1);
  uint64_t seen = changes.serial();
  for (unsigned i = 0; i < ConstantChanges::kJournal; ++i) changes.floatsChanged(i, 1);
  unsigned first = 0, end = 0;
  ASSERT_TRUE(changes.floatsSince(seen, &first, &end));  // exactly a journal's worth
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(end, unsigned(ConstantChanges::kJournal));
  EXPECT_FALSE(changes.floatsSince(seen - 1, &first, &end));  // the change to 200 is gone
  changes.floatsChanged(100, 1);
  EXPECT_FALSE(changes.floatsSince(seen, &first, &end));
}
