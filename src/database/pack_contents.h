#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The unpacked content of a pack, held in memory for the whole run.
struct PackEntry {
    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };

    int compression = 0;    // pack_format::Compression
    int32_t storedSize = 0; // size of the block in the stream
    std::unique_ptr<uint8_t, FreeBytes> bytes; // unpacked; null when the entry was dropped
    int size = 0;           // unpacked size
};

struct PackContents {
    bool unpacked = false;          // the one unpacking has been attempted
    bool failed = false;            // something was damaged or missing
    std::vector<std::string> names; // directory order, dropped entries included
    std::map<std::string, PackEntry> entries;
    std::vector<std::string> problems; // what was wrong, one phrase each

    // The entry with readable bytes under this name, or null.
    const PackEntry* find(const std::string& name) const
    {
        auto found = entries.find(name);
        return found == entries.end() || !found->second.bytes ? nullptr : &found->second;
    }
};
