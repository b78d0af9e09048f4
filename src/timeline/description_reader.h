#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timeline/scene.h"

// Highest description version this reader understands.
constexpr int maxDescriptionVersion = 3;

// One parameter line of a scriplet scene: the name and the value text.
using ParameterLine = std::pair<std::string, std::string>;

// One scene as the description gives it, in file order.
struct DescribedScene {
    std::uint32_t track = 0;
    Scene scene; // name, scriplet file, window, kind, and the path or curve
    std::vector<ParameterLine> parameterLines; // scriplet scenes only
};

// Everything a description holds, before it is applied to a timeline.
struct DemoDescription {
    int version = 0;
    std::vector<DescribedScene> scenes;
    std::map<std::string, float> timeTags;
};

// Parses a description text (versions up to 3). False when a number or word is
// missing or malformed, a parameter line cannot be read, or the version is
// above 3; `description` then holds what was read until the failure.
bool parseDescription(std::string_view text, DemoDescription& description);
