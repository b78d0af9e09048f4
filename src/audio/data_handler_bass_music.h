#pragma once

#include "database/data_handler.h"
#include "database/null_destruct.h"
#include "database/smart_pointer.h"

// The music handle: a heap int holding the audio library's channel. It
// destroys nothing; the music player frees the channel itself.
using MusicHandle = QXSmartPointer<int, NullDestruct>;

// Builds a playable channel from a music file: a sampled stream when the
// stream decoder reads the bytes, otherwise a tracker module. Records the
// bytes, the stream flag and the channel in the process-wide music state.
// The audio library must be initialised.
class QXDataHandler_BassMusic : public QXDataHandler {
public:
    bool load(const void* bytes, int length, void** resource, std::string& error) override;
    // Succeeds producing no bytes.
    bool save(void* resource, int size, char** bytes, int* length, std::string& error) override;
};
