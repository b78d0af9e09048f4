#pragma once

#include <filesystem>
#include <string>

// Where the end-to-end tests find the programs and the fixture demos.
inline std::string programPath(const char* name)
{
    return std::string(QX_BINARY_DIR) + "/bin/" + name;
}

// The packed fixture demo (built from tests/e2e/data/<name> with qxpack).
inline std::filesystem::path packedFixture(const char* name)
{
    return std::filesystem::path(QX_E2E_PACK_DIR) / name;
}

// The loose files of the fixture demo.
inline std::filesystem::path looseFixtures()
{
    return std::filesystem::path(QX_SOURCE_DIR) / "tests" / "e2e" / "data" / "basic";
}

// A fresh empty folder for one test.
inline std::filesystem::path scratchFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() / ("qx_e2e_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
