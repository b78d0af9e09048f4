#include "platform/d3d9/messages.h"

#include <atomic>
#include <cstdio>

namespace qxd3d9 {

namespace {

void toStderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

std::atomic<MessageHandler> currentHandler{toStderr};

}  // namespace

void setMessageHandler(MessageHandler handler) { currentHandler.store(handler ? handler : toStderr); }

void reportMessage(const char* text) { currentHandler.load()(text); }

}  // namespace qxd3d9
