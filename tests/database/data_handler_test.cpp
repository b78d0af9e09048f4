// The raw and text data handlers.

#include <cstring>
#include <memory>

#include "database/data_handler_raw.h"
#include "database/data_handler_text.h"
#include "database_test_support.h"

// Each case pairs a text length with the buffer capacity the test expects the handler to reserve;
// the lengths straddle 65536, so 65535 bytes plus the terminator still fit in 65536 while 65536
// bytes need 131072.
TEST(TextHandler, BufferHasRoomToSpareAndATerminator)
{
    struct Case {
        size_t length;
        size_t capacity;
    };
    for (const Case c : {Case{10, 65536}, Case{65535, 65536}, Case{65536, 131072}, Case{70000, 140000}}) {
        SCOPED_TRACE(c.length);
        std::string bytes(c.length, 'q');
        // The last byte differs from the rest, so the check at the end proves the copy reaches the
        // final byte and is not just a run of 'q'.
        bytes[c.length - 1] = 'z';
        QXDataHandler_Text handler;
        void* resource = nullptr;
        std::string error;
        ASSERT_TRUE(handler.load(bytes.data(), static_cast<int>(c.length), &resource, error));
        // The unique_ptr<char[]> takes ownership, so the test relies on the handler allocating the
        // text with new[].
        std::unique_ptr<char[]> text(static_cast<char*>(resource));
        EXPECT_EQ(text[c.length - 1], 'z');
        EXPECT_EQ(text[c.length], '\0');
        EXPECT_EQ(std::strlen(text.get()), c.length);
        // Writes the last byte of the expected capacity; under AddressSanitizer a smaller
        // allocation would be reported as an overflow here.
        text[c.capacity - 1] = 'e'; // inside the buffer (ASan checks the bound)
    }
}

TEST(TextHandler, SaveCopiesUpToTheFirstZero)
{
    // The literal holds an embedded zero, and sizeof counts both words plus the final terminator,
    // yet save is expected to stop at the first zero and report length 5.
    char text[] = "first\0second";
    QXDataHandler_Text handler;
    char* bytes = nullptr;
    int length = -1;
    std::string error;
    ASSERT_TRUE(handler.save(text, sizeof text, &bytes, &length, error));
    std::unique_ptr<char[]> owned(bytes);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), "first");
}

TEST(RawHandler, LoadAndSaveCopyExactlyTheGivenBytes)
{
    const char input[] = {'a', 0, 'b', '\xff'};
    QXDataHandler_Raw handler;
    void* resource = nullptr;
    std::string error;
    ASSERT_TRUE(handler.load(input, 4, &resource, error));
    std::unique_ptr<char[]> copy(static_cast<char*>(resource));
    // Load must copy, not alias: the resource is a new buffer, and the handler also records it in
    // lastBuffer and lastLength.
    EXPECT_NE(copy.get(), input);
    EXPECT_EQ(handler.lastBuffer, copy.get());
    EXPECT_EQ(handler.lastLength, 4);
    EXPECT_EQ(std::memcmp(copy.get(), input, 4), 0);

    char* saved = nullptr;
    int length = 0;
    // Saving with length 3 drops the trailing 0xff, so save follows the given length even across
    // the embedded zero.
    ASSERT_TRUE(handler.save(copy.get(), 3, &saved, &length, error));
    std::unique_ptr<char[]> savedOwner(saved);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::memcmp(saved, input, 3), 0);
}
