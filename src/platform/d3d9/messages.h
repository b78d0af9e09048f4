#pragma once
// Messages of the Direct3D 9 layer (shader compile and link errors, and
// the like). The layer links no logging library: the application installs
// a handler that routes them to its own log. Without one, each message is
// written to stderr as a line.
//
//   qxd3d9::setMessageHandler([](const char* text) { myLog(text); });

namespace qxd3d9 {

using MessageHandler = void (*)(const char* text);

// Installs the handler for every later message; null restores the default
// (stderr). The handler may be called from any thread that uses a device.
void setMessageHandler(MessageHandler handler);

// Hands one message, without a trailing newline, to the current handler.
void reportMessage(const char* text);

}  // namespace qxd3d9
