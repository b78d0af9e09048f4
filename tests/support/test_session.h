#pragma once
// A demo session for tests, with the script families the test binary is
// linked with (testScriptFamilies, defined once per binary).

#include <span>

#include "script/demo_session.h"

std::span<const ScriptFamilyRegistration> testScriptFamilies();

class TestSession : public DemoSession {
public:
    TestSession() : DemoSession(testScriptFamilies()) {}
};
