#pragma once

#include <string>

// A font file and the index of the face in it.
struct FaceFile {
    std::string path;
    int index = 0;
};

// Resolves the font argument: an existing file is used as it is; an argument
// that looks like a path (it has a '/' or a font file extension) but names no
// file is an error; anything else is a fontconfig face name ("DejaVu Sans",
// "DejaVu Sans:bold"), which must match an installed family. False with a
// message in `error` when nothing fits.
bool resolveFaceFile(const std::string& argument, FaceFile& face, std::string& error);
