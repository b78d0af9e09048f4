#include "script/log_parse_error.h"

#include <angelscript.h>

#include <algorithm>
#include <cstdio>

#include "log/log_sink.h"

namespace {

const char* messageKind(asEMsgType type)
{
    switch (type) {
    case asMSGTYPE_ERROR:
        return "Error";
    case asMSGTYPE_WARNING:
        return "Warning";
    default:
        return "Info";
    }
}

// The row-th line (from 1) of text without its line end; empty when there
// is no such line.
std::string lineOf(const std::string& text, int row)
{
    if (row < 1)
        return {};
    size_t start = 0;
    for (int i = 1; i < row; ++i) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos)
            return {};
        start = lf + 1;
    }
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
        end = text.size();
    if (end > start && text[end - 1] == '\r')
        --end;
    return text.substr(start, end - start);
}

}  // namespace

void LogParseError::write(const char* message)
{
    if (message[0] != '\0')
        logToSink(message);
    text = message;

    int row = 0;
    int column = 0;
    if (std::sscanf(message, "section (%d, %d)", &row, &column) == 2) {
        const std::string line = lineOf(source, row);
        text += line;
        text += "\r\n";
        // The caret stays within the excerpt (plus one for "end of line").
        const long spaces = std::min<long>(std::max(column - 1, 0), static_cast<long>(line.size()));
        text.append(static_cast<size_t>(spaces), ' ');
        text += "^\r\n";
    }
}

void LogParseError::messageCallback(const asSMessageInfo* info, void* param)
{
    auto* self = static_cast<LogParseError*>(param);
    const int size = std::snprintf(nullptr, 0, "%s (%d, %d) : %s : %s\n", info->section, info->row, info->col,
                                   messageKind(info->type), info->message);
    std::string formatted(static_cast<size_t>(size), '\0');
    std::snprintf(formatted.data(), formatted.size() + 1, "%s (%d, %d) : %s : %s\n", info->section, info->row,
                  info->col, messageKind(info->type), info->message);
    self->write(formatted.c_str());
}
