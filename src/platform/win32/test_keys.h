#pragma once

#include <string>
#include <vector>

// Test hook: synthetic key presses for runs without a keyboard.
//
// The environment variable QX_TEST_KEYS holds a comma-separated list of SDL
// key names, each optionally followed by ":N", the number of event pumps to
// wait after the previous key (or after start) before this key goes down;
// N defaults to 1. Every key stays held once pressed. Event pumps happen once
// per setup-dialog frame and on every key-state query, so
//   QX_TEST_KEYS="Return:3,Escape:40"
// presses Enter in the setup dialog's third frame and Escape 40 pumps later,
// while the demo runs.

struct TestKey {
    int scancode = 0; // SDL_Scancode
    int waitPumps = 1;
};

// Parses a key list; on a malformed list returns false and says why.
bool parseTestKeys(const std::string& text, std::vector<TestKey>& keys, std::string& error);

// Counts one event pump and pushes the keys that are due into SDL's event
// queue. Reads QX_TEST_KEYS on the first call; a malformed list is reported
// on stderr once and ignored.
void injectDueTestKeys();
