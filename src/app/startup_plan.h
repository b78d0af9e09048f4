#pragma once

#include <string>

// Where the demo comes from, decided from the command line alone.
struct StartupPlan {
    // True: the packed data file named packedFileName; false: loose files.
    bool usePackedFile = false;
    std::string packedFileName;
    // Loose files: the folder to make current first (empty: stay), then the
    // description file to load. Packed: "main.demo".
    std::string descriptionFolder;
    std::string descriptionName;
};

// A command line holding ".dat" anywhere names the packed file; an empty one
// means "demo.dat"; anything else names a description file, whose folder is
// split off at the last '\' or '/' (found at index 1 or later).
StartupPlan planStartup(const std::string& commandLine);
