#pragma once

#include "database/data_handler.h"

// Builds an IDirect3DVolumeTexture9 on the process-wide device from DDS bytes
// (D3DXCreateVolumeTextureFromFileInMemory). Succeeds whatever the bytes
// hold: bytes that are not a volume texture give a null texture.
class QXDataHandler_VolumeTexture : public QXDataHandler {
public:
    bool load(const void* bytes, int length, void** resource, std::string& error) override;
    bool save(void* resource, int size, char** bytes, int* length, std::string& error) override;
};
