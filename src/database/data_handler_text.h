#pragma once

#include "database/data_handler.h"

// Builds a zero-terminated text buffer (a char array) from the bytes, with
// room to spare: 65536 bytes, or twice the length for texts of 65536 bytes or
// more. Used with QXSmartPointerTyped<char>.
class QXDataHandler_Text : public QXDataHandler {
public:
    static constexpr int minimumBufferSize = 65536;

    bool load(const void* bytes, int length, void** resource, std::string& error) override;
    bool save(void* resource, int size, char** bytes, int* length, std::string& error) override;
};
