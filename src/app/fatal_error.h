#pragma once

// Shows the message in a warning box captioned "Exiting Demo (Failure)" and
// ends the process with status 1.
[[noreturn]] void fatalError(const char* message);
