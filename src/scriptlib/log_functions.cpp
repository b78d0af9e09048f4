/*
 * Builds script log texts with printf-style formatting and hands them to the log sink. The 1f, 1v
 * and 1m forms skip formatting when no sink is set.
 */
#include "scriptlib/log_functions.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "log/log_sink.h"

namespace {

// printf-style formatting into a string of whatever length the text needs.
std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list again;
    // vsnprintf uses up a va_list, so a copy is kept for the second pass that writes the text.
    va_copy(again, args);
    // With a null buffer this pass only measures. It returns the length without the terminator, or
    // a negative value on a format error, which leaves out empty.
    const int length = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        // One extra byte holds the terminator that vsnprintf writes; assign then keeps exactly
        // length characters.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), pattern, again);
        out.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return out;
}

} // namespace

std::string formatLogFloat(const std::string& text, float value)
{
    return format("%s %f", text.c_str(), static_cast<double>(value));
}

std::string formatLogVector(const std::string& text, const D3DXVECTOR3& v)
{
    return format("%s %f %f %f", text.c_str(), static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
}

std::string formatLogMatrix(const std::string& text, const D3DXMATRIX& m)
{
    std::string out = text;
    // Each row begins with a line break, so the text ends without one. An identity matrix adds
    // four lines such as "1.000000 0.000000 0.000000 0.000000".
    for (int row = 0; row < 4; ++row)
        out += format("\n%f %f %f %f", static_cast<double>(m.m[row][0]), static_cast<double>(m.m[row][1]),
                      static_cast<double>(m.m[row][2]), static_cast<double>(m.m[row][3]));
    return out;
}

void logPrint(const std::string& text)
{
    logToSink(text.c_str());
}

void logPrint1f(const std::string& text, const float& value)
{
    if (logSink != nullptr)
        logToSink(formatLogFloat(text, value).c_str());
}

void logPrint1v(const std::string& text, const D3DXVECTOR3& v)
{
    if (logSink != nullptr)
        logToSink(formatLogVector(text, v).c_str());
}

void logPrint1m(const std::string& text, const D3DXMATRIX& m)
{
    if (logSink != nullptr)
        logToSink(formatLogMatrix(text, m).c_str());
}
