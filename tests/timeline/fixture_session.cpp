/*
 * Enters one fixture folder under tests/data, makes its own filesystem database current and sends
 * every log message into one shared list. The destructor undoes these steps in reverse order.
 */
#include "fixture_session.h"

#include "log/log_sink.h"

namespace {

// Shared by all sessions so that the static record can serve as the log sink without an instance.
std::vector<std::string> messages;

} // namespace

FixtureSession::FixtureSession(const std::string& fixture)
{
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(QX_SOURCE_DIR) / "tests" / "data" / fixture);
    currentDatabase = &database;
    messages.clear();
    logSink = record;
}

FixtureSession::~FixtureSession()
{
    logSink = nullptr;
    currentDatabase = nullptr;
    std::filesystem::current_path(previousFolder_);
}

void FixtureSession::record(const char* text)
{
    messages.emplace_back(text);
}

std::vector<std::string> FixtureSession::takeLog()
{
    std::vector<std::string> out;
    // Swapping hands over every message and leaves the list empty, so each message is returned
    // once.
    out.swap(messages);
    return out;
}
