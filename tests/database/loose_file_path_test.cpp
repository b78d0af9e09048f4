// Loose-file names spelt as on Windows map onto this file system.

#include "database/loose_file_path.h"
#include "database_test_support.h"

using namespace dbtest;

TEST(LooseFilePath, BackslashesAndCaseFallBackComponentByComponent)
{
    ScratchFolder folder;
    writeBytes("Data/Meshes/Ship.x", "ship");
    writeBytes("exact/File.txt", "upper");
    writeBytes("exact/file.txt", "lower");
    struct Case {
        std::string name;
        std::string path;
    } cases[] = {
        {"Data/Meshes/Ship.x", "Data/Meshes/Ship.x"},
        {"Data\\Meshes\\Ship.x", "Data/Meshes/Ship.x"},
        {"data\\MESHES\\ship.X", "Data/Meshes/Ship.x"},
        {"./DATA/meshes/SHIP.x", "./Data/Meshes/Ship.x"},
        {"exact/file.txt", "exact/file.txt"}, // the exact spelling wins
        {"EXACT/FILE.TXT", "exact/File.txt"}, // several matches: the smallest name
        {"data/new/Thing.bin", "Data/new/Thing.bin"}, // unknown parts keep their spelling
        {(folder.path() / "DATA/meshes/ship.x").string(), (folder.path() / "Data/Meshes/Ship.x").string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looseFilePath(c.name), c.path) << c.name;

    FILE* file = openLooseFile("DATA\\MESHES\\SHIP.X", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(looseFileSize("data\\meshes\\ship.x"), 4);
    EXPECT_EQ(looseFileSize("data\\meshes"), -1); // a folder is not a file
    EXPECT_EQ(looseFileSize("data\\meshes\\boat.x"), -1);
}
