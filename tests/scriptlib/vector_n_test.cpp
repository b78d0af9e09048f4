// vectorN storage: element and group addressing, bounds, copyN, external buffers.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "scriptlib/vector_n.h"

namespace {

std::vector<float> listOf(std::initializer_list<float> values)
{
    return std::vector<float>(values);
}

VectorN make(std::initializer_list<float> values)
{
    VectorN v(static_cast<int>(values.size()));
    v.values() = listOf(values);
    return v;
}

} // namespace

TEST(VectorN, SizedConstructionIsZeroFilled)
{
    EXPECT_EQ(VectorN(3).values(), listOf({0, 0, 0}));
    EXPECT_TRUE(VectorN().values().empty());
    EXPECT_TRUE(VectorN(-4).values().empty());
}

TEST(VectorN, GroupsAddressThreesAndFours)
{
    VectorN v(8);
    v.set3(1, 1, 2, 3);
    EXPECT_EQ(v.values(), listOf({0, 0, 0, 1, 2, 3, 0, 0}));
    v.set4(1, 5, 6, 7, 8);
    EXPECT_EQ(v.values(), listOf({0, 0, 0, 1, 5, 6, 7, 8}));
    v.setVector3(0, D3DXVECTOR3(9, 10, 11));
    EXPECT_EQ(v.getVector3(0), D3DXVECTOR3(9, 10, 11));
    EXPECT_EQ(v.getVector3(1), D3DXVECTOR3(1, 5, 6));
    v.set(7, -1);
    EXPECT_FLOAT_EQ(v.get(7), -1.0f);
}

TEST(VectorN, IndicesOutsideTheStorageWriteNothingAndReadZero)
{
    VectorN v = make({1, 2, 3, 4, 5});
    v.set(5, 9);
    v.set(-1, 9);
    v.set(INT_MAX, 9);
    v.set(INT_MIN, 9);
    EXPECT_EQ(v.values(), listOf({1, 2, 3, 4, 5}));
    EXPECT_EQ(v.get(5), 0.0f);
    EXPECT_EQ(v.get(-1), 0.0f);
    EXPECT_EQ(v.get(INT_MIN), 0.0f);

    // A group straddling the end keeps only its elements inside.
    v.set3(1, 7, 8, 9);
    EXPECT_EQ(v.values(), listOf({1, 2, 3, 7, 8}));
    EXPECT_EQ(v.getVector3(1), D3DXVECTOR3(7, 8, 0));
    v.set4(INT_MAX, 1, 1, 1, 1);
    v.set3(INT_MIN, 1, 1, 1);
    EXPECT_EQ(v.values(), listOf({1, 2, 3, 7, 8}));
    EXPECT_EQ(v.getVector3(INT_MAX), D3DXVECTOR3(0, 0, 0));
}

TEST(VectorN, CopyNCopiesThroughATemporary)
{
    struct Case {
        int source, destination, count;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {0, 1, 3, {1, 1, 2, 3}},        // overlapping, forwards
        {1, 0, 3, {2, 3, 4, 4}},        // overlapping, backwards
        {0, 2, 2, {1, 2, 1, 2}},
        {0, 1, 0, {1, 2, 3, 4}},        // count 0 copies nothing
        {0, 1, -3, {1, 2, 3, 4}},       // negative count copies nothing
        {2, 3, 5, {1, 2, 3, 3}},        // destination past the end is dropped
        {3, 0, 3, {4, 0, 0, 4}},        // source past the end reads 0
        {0, -2, 4, {3, 4, 3, 4}},       // destination before the start is dropped
        {0, 1, INT_MAX, {1, 1, 2, 3}},  // a huge count stays within the list
        {INT_MAX, INT_MIN, INT_MAX, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        VectorN v = make({1, 2, 3, 4});
        v.copyN(c.source, c.destination, c.count);
        EXPECT_EQ(v.values(), c.expected) << "copyN(" << c.source << ", " << c.destination << ", " << c.count << ")";
    }
}

TEST(VectorN, ExternalStorageIsUsedWithItsLengthAndCopiedByAssignment)
{
    float buffer[6] = {0, 0, 0, 0, 0, 0};
    VectorN v = VectorN::overExternal(buffer, 6);
    v.set3(1, 1, 2, 3);
    v.set(0, 9);
    v.set(6, 5);   // outside the buffer
    EXPECT_EQ(std::vector<float>(buffer, buffer + 6), listOf({9, 0, 0, 1, 2, 3}));
    EXPECT_TRUE(v.values().empty());
    EXPECT_EQ(v.get(6), 0.0f);

    VectorN copy;
    copy = v;
    copy.copyN(3, 0, 3);
    EXPECT_EQ(std::vector<float>(buffer, buffer + 6), listOf({1, 2, 3, 1, 2, 3}));

    VectorN none = VectorN::overExternal(nullptr, 10);
    none.set(0, 1);
    EXPECT_EQ(none.get(0), 0.0f);
}
