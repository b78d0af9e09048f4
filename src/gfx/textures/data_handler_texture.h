#pragma once

#include "database/data_handler.h"

// Builds an IDirect3DTexture9 on the process-wide device from picture bytes
// (size from the file, 4 mip levels, default pool, opaque black keyed to
// transparent). Succeeds whatever the bytes hold: bytes that do not decode
// give a null texture.
class QXDataHandler_Texture : public QXDataHandler {
public:
    bool load(const void* bytes, int length, void** resource, std::string& error) override;
    bool save(void* resource, int size, char** bytes, int* length, std::string& error) override;
};
