#pragma once

#include <functional>

union SDL_Event;

// Reads every pending window-system event (after queueing the test keys that
// are due), keeps the held-key table and the close request up to date, and
// hands each event to the handler when one is given.
void pumpPlatformEvents(const std::function<void(const SDL_Event&)>& handler = {});

// Whether a key (SDL scancode) is down, from the events pumped so far or the
// keyboard state SDL keeps.
bool isKeyHeld(int scancode);

// True once a window of the process was asked to close.
bool windowCloseRequested();
