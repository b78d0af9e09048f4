#pragma once

#include <string>

class ScriptEngineHost;
struct Scene;

// One of the parameters every scriplet scene carries.
struct StandardParameter {
    const char* name;
    const char* type;
    const char* defaultText; // null for the two times, taken from the scene
};

// The nineteen standard parameters in the order they are declared: position,
// rotation (radians), direction, up vector, scale, the time window as written
// in the description, and the two time tags.
extern const StandardParameter standardParameters[19];

// Declares the standard parameters of a scriplet scene on the host, detached,
// with their defaults; the two times as "%f" texts of the scene's window.
void declareStandardParameters(ScriptEngineHost& host, const Scene& scene);

// A time as the time parameters hold it ("%f": 12.500000, -1.000000).
std::string formatTimeParameter(float seconds);
