#pragma once

#include <cstddef>
#include <memory>

struct Picture;

struct SplashBytes {
    const char* bytes = nullptr;
    int size = 0;
};

// Reads "splash.jpg" through the current database with the raw loader and
// returns its bytes and size; false when it cannot be read. The bytes stay
// alive for the rest of the run.
bool readSplash(SplashBytes& splash);

// Decodes picture bytes (OleLoadPicture's part); null when they are not a
// picture.
std::unique_ptr<Picture> pictureFromBytes(int size, const char* bytes);
