#pragma once

#include "database/data_handler.h"

// Keeps an exact copy of the bytes (an array of exactly the input length).
// Used with QXSmartPointer<char*, NullDestruct> or <void, NullDestruct>.
class QXDataHandler_Raw : public QXDataHandler {
public:
    char* lastBuffer = nullptr;
    int lastLength = 0;

    bool load(const void* bytes, int length, void** resource, std::string& error) override;
    bool save(void* resource, int size, char** bytes, int* length, std::string& error) override;
};
