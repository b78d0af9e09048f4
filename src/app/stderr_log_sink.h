#pragma once

// Installs a logSink that writes each message as one line to stderr, so
// authors see compile errors and script logs.
void installStderrLogSink();
