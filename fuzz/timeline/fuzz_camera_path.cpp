// Feeds arbitrary bytes to the camera-path reader and evaluates what it read
// at a few times, so odd key data (equal times, huge values) is exercised too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "timeline/camera_path_eval.h"
#include "timeline/camera_path_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TokenReader in(std::string_view(reinterpret_cast<const char*>(data), size));
    CameraPath path;
    readCameraPath(in, path);
    for (float x : {-1.0f, 0.0f, 0.5f, 3.0f, 1000.0f})
        evaluateCameraPath(path, x, 640, 480);
    return 0;
}
