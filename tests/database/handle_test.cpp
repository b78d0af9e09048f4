// Reference counting and destruction of resource handles.

#include "database/dx_release_destruct.h"
#include "database/null_destruct.h"
#include "database/smart_pointer_typed.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

// A COM-style object: Release is the only way it ends.
struct FakeComObject {
    // Release only counts calls and frees nothing; the object lives on the stack, so the test can
    // read releases after every handle is gone.
    int releases = 0;
    unsigned long Release() { return static_cast<unsigned long>(++releases); }
};

struct Counted {
    // Static count of destructor runs, used to tell whether a destruct policy destroyed the
    // object.
    static inline int destroyed = 0;
    ~Counted() { ++destroyed; }
};

} // namespace

TEST(Handle, InitCloneAndReleaseShareOneCount)
{
    Tracked::alive = 0;
    // The count lives outside the handle: init raises it to 1, clones and copies share the same
    // int, and each handle that ends lowers it.
    int32_t count = 0;
    {
        TrackedHandle first;
        EXPECT_EQ(first.object, nullptr);
        first.init(new Tracked("x"), &count, true);
        EXPECT_EQ(count, 1);
        // clone returns a new heap handle through the abstract base; resetting the unique_ptr
        // deletes it, which gives back its share.
        std::unique_ptr<QXSmartPointerAbstract> copy(first.clone());
        EXPECT_EQ(count, 2);
        EXPECT_EQ(static_cast<TrackedHandle*>(copy.get())->object, first.object);
        copy.reset();
        EXPECT_EQ(count, 1);
        EXPECT_EQ(Tracked::alive, 1);
    }
    // Leaving the scope released the last reference, so the count reached 0 and DeleteDestruct
    // deleted the Tracked.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Handle, InitOnABoundHandleLetsGoOfTheOldResource)
{
    Tracked::alive = 0;
    int32_t oldCount = 0, newCount = 0;
    TrackedHandle handle;
    handle.init(new Tracked("old"), &oldCount, true);
    // Rebinding first releases the old resource, whose count drops to 0 and whose object is
    // destroyed.
    handle.init(new Tracked("new"), &newCount, true);
    EXPECT_EQ(oldCount, 0);
    EXPECT_EQ(newCount, 1);
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(handle.object->text, "new");
}

TEST(Handle, LastReleaseAppliesEachPolicyOnlyForOwners)
{
    FakeComObject com;
    int32_t comCount = 0;
    {
        QXSmartPointer<FakeComObject, DXReleaseDestruct> handle;
        handle.init(&com, &comCount, true);
        // The copy constructor joins the same count; only when the second of the two handles ends
        // is Release called, exactly once.
        QXSmartPointer<FakeComObject, DXReleaseDestruct> second(handle);
        EXPECT_EQ(comCount, 2);
    }
    EXPECT_EQ(com.releases, 1);

    Counted::destroyed = 0;
    int32_t deleteCount = 0;
    { QXSmartPointer<Counted, DeleteDestruct>().init(new Counted, &deleteCount, true); }
    EXPECT_EQ(Counted::destroyed, 1);

    Counted kept;
    int32_t nullCount = 0;
    { QXSmartPointer<Counted, NullDestruct>().init(&kept, &nullCount, true); }
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(nullCount, 0);

    FakeComObject notOwned;
    int32_t notOwnedCount = 0;
    { QXSmartPointer<FakeComObject, DXReleaseDestruct>().init(&notOwned, &notOwnedCount, false); }
    EXPECT_EQ(notOwned.releases, 0);
}

TEST(Handle, AssignWithinOneResourceLeavesTheCount)
{
    int32_t count = 0;
    TrackedHandle a;
    a.init(new Tracked("x"), &count, true);
    TrackedHandle b(a);
    ASSERT_EQ(count, 2);
    // Self-assignment and assignment between two handles of the same resource both leave the count
    // at 2.
    a.assign(a);
    EXPECT_EQ(count, 2);
    b.assign(a);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(a.object, b.object);
}

TEST(Handle, AssignRebindsAndEndsTheLastOwnedResource)
{
    Tracked::alive = 0;
    int32_t countA = 0, countB = 0;
    TrackedHandle a, b;
    a.init(new Tracked("a"), &countA, true);
    b.init(new Tracked("b"), &countB, true);
    TrackedHandle keepB(b);

    // Handle a drops its only reference to "a", destroying it, and joins b's count: b, keepB and a
    // make 3.
    a.assign(b);
    EXPECT_EQ(countA, 0);
    EXPECT_EQ(countB, 3);
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(a.object->text, "b");

    // Unbound source: the target lets go and ends up unbound.
    TrackedHandle unbound;
    // Assigning from an unbound handle gives back b's share (3 to 2) and clears both its object
    // and counter.
    b.assign(unbound);
    EXPECT_EQ(countB, 2);
    EXPECT_EQ(b.object, nullptr);
    EXPECT_EQ(b.counter, nullptr);
}

TEST(Handle, AssignFromAnotherHandleClassCountsAsUnbound)
{
    Tracked::alive = 0;
    int32_t count = 0, otherCount = 0;
    Counted other;
    QXSmartPointer<Counted, NullDestruct> foreign;
    foreign.init(&other, &otherCount, true);
    TrackedHandle handle;
    handle.init(new Tracked("x"), &count, true);
    // A handle of another template type is treated like an unbound source: the Tracked is released
    // and destroyed, the handle ends unbound, and the foreign count stays at 1.
    handle.assign(foreign);
    EXPECT_EQ(handle.object, nullptr);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(otherCount, 1);
}

TEST(Handle, TypedTextHandleFreesItsArrayWithTheLastReference)
{
    int32_t count = 0;
    auto* text = new char[16]{'h', 'i', 0};
    {
        QXSmartPointerTyped<char> first;
        // The owner flag is false here, yet the test expects the array to be freed when the last
        // typed handle ends.
        first.init(text, &count, false); // the typed handle always owns
        QXSmartPointerTyped<char> second;
        second.assign(first);
        EXPECT_EQ(count, 2);
        EXPECT_STREQ(second.object, "hi");
        // Assigning a temporary unbound handle gives back first's share, leaving second as the
        // only holder.
        first.assign(QXSmartPointerTyped<char>());
        EXPECT_EQ(count, 1);
        EXPECT_EQ(first.object, nullptr);
    }
    // The array went with the last handle (ASan reports a leak otherwise).
    EXPECT_EQ(count, 0);
}
