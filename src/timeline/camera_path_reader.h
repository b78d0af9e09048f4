#pragma once

#include "timeline/camera_path.h"
#include "timeline/token_reader.h"

// Reads a camera path from the description's token stream: either a bare key
// count (path version 0, mode 0) or -1, the path version, the mode and the
// key count; then the keys. Version 2 and later keys carry a field of view,
// version 3 and later an aspect factor. False when a read fails; the keys
// read so far stay in the path.
bool readCameraPath(TokenReader& in, CameraPath& path);
