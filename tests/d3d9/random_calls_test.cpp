// The recording device under random arguments.

#include "random_calls.h"
#include "recording_fixture.h"

TEST_F(RecordingDeviceTest, RandomArgumentsNeverCrash) { makeRandomCalls(device, 20000); }
