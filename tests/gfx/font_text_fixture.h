#pragma once
// Font descriptions and ".mini" caches written for the tests, and a
// temporary working folder to hold them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace font_fixture {

// An "info" line with the face, size and padding (up, right, down, left).
inline std::string infoLine(const std::string& face, int size, int padRight = 0, int padDown = 0)
{
    return "info face=\"" + face + "\" size=" + std::to_string(size) +
           " bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0," +
           std::to_string(padRight) + "," + std::to_string(padDown) + ",0 spacing=1,1\n";
}

inline std::string charLine(int id, int x, int y, int width, int height, int xoffset, int yoffset, int xadvance)
{
    return "char id=" + std::to_string(id) + "   x=" + std::to_string(x) + "   y=" + std::to_string(y) +
           "     width=" + std::to_string(width) + "    height=" + std::to_string(height) +
           "    xoffset=" + std::to_string(xoffset) + "    yoffset=" + std::to_string(yoffset) +
           "    xadvance=" + std::to_string(xadvance) + "    page=0  chnl=15\n";
}

// A description of a 32-pixel font on a 256 x 128 atlas with the given glyph lines.
inline std::string description(const std::string& glyphLines, int count, const std::string& atlas = "font_0.png")
{
    return infoLine("Arial", 32) + "common lineHeight=36 base=29 scaleW=256 scaleH=128 pages=1 packed=0\n" +
           "page id=0 file=\"" + atlas + "\"\n" + "chars count=" + std::to_string(count) + "\n" + glyphLines;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each test in a fresh temporary folder, made the working folder.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        previous_ = std::filesystem::current_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("qx_font_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~TemporaryFolder()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace font_fixture
