#include "app/fatal_error.h"

#include <cstdlib>
#include <string>

#include "platform/win32/message_box.h"
#include "platform/win32/text_conversion.h"

namespace {
// The wide-text buffer the message is converted into, terminator included.
constexpr std::size_t kMessageUnits = 1024;
} // namespace

void fatalError(const char* message)
{
    const std::u16string text = widenText(message, kMessageUnits);
    MessageBoxW(nullptr, text.c_str(), u"Exiting Demo (Failure)", MB_ICONWARNING);
    std::exit(1);
}
