#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file to pack: its name in the pack and its content.
struct PackItem {
    std::string name;
    std::vector<uint8_t> content;
};

struct PackWriteOptions {
    bool lzma = true;     // LZMA-compress entries (but those whose name leaves no room
                          // for the marker); false stores them all as is
    bool gzip = false;    // gzip-compress the whole stream
    uint32_t preset = 6;  // LZMA preset 0 to 9
};

// One entry as it goes into the stream: the directory name (with the LZMA
// marker when compressed) and the block, not yet scrambled.
struct PackBlock {
    std::string directoryName;
    std::vector<uint8_t> block;
};

// Scrambles the blocks and lays out header, directory and blocks.
bool assemblePackStream(std::vector<PackBlock> blocks, std::vector<uint8_t>& stream, std::string& error);

// Encodes the items (LZMA or stored) and assembles the pack's byte stream
// (plain, before any gzip wrapping).
bool buildPackStream(const std::vector<PackItem>& items, const PackWriteOptions& options,
                     std::vector<uint8_t>& stream, std::string& error);

// Builds the stream and writes it to path (through a temporary file that
// replaces path only once complete), gzip-compressed when asked.
bool writePack(const std::string& path, const std::vector<PackItem>& items, const PackWriteOptions& options,
               std::string& error);

// Every non-empty regular file below folder, named by its path relative to
// folder with '/' or, when backslash is set, '\' between components; sorted
// by name. Empty files are skipped (the player refuses them) and noted in
// skipped. The file at exclude (the pack being written) is left out.
bool collectFolder(const std::string& folder, bool backslash, std::vector<PackItem>& items,
                   std::vector<std::string>& skipped, std::string& error, const std::string& exclude = {});
