/*
 * Declares the nineteen standard parameters that every scriplet scene carries, from one fixed
 * table. Most take their default text from the table; the two time parameters take theirs from the
 * scene's window.
 */
#include "timeline/standard_parameters.h"

#include <cstdio>
#include <cstring>

#include "script/script_engine_host.h"
#include "timeline/scene.h"

// A null default marks the two time entries, which declareStandardParameters fills from the scene.
const StandardParameter standardParameters[19] = {
    {"script_pos_x", "float", "0"},       {"script_pos_y", "float", "0"},     {"script_pos_z", "float", "0"},
    {"script_rot_x", "float", "0"},       {"script_rot_y", "float", "0"},     {"script_rot_z", "float", "0"},
    {"script_dir_x", "float", "1"},       {"script_dir_y", "float", "0"},     {"script_dir_z", "float", "0"},
    {"script_up_x", "float", "0"},        {"script_up_y", "float", "1"},      {"script_up_z", "float", "0"},
    {"script_scal_x", "float", "1"},      {"script_scal_y", "float", "1"},    {"script_scal_z", "float", "1"},
    {"script_time_start", "float", nullptr}, {"script_time_end", "float", nullptr},
    {"script_tag_start", "string", ""},   {"script_tag_end", "string", ""},
};

std::string formatTimeParameter(float seconds)
{
    // Enough for any float in "%f" form (at most 39 digits before the point).
    char text[64];
    // "%f" keeps six decimals, so a time below 0.0000005 prints as "0.000000".
    std::snprintf(text, sizeof text, "%f", static_cast<double>(seconds));
    return text;
}

void declareStandardParameters(ScriptEngineHost& host, const Scene& scene)
{
    for (const StandardParameter& parameter : standardParameters) {
        std::string value;
        // A non-null default is used first; any other entry that is not script_time_start takes
        // the end time.
        if (parameter.defaultText != nullptr)
            value = parameter.defaultText;
        else if (std::strcmp(parameter.name, "script_time_start") == 0)
            value = formatTimeParameter(scene.start);
        else
            value = formatTimeParameter(scene.end);
        host.setDetachedParameter(scene.name, parameter.name, parameter.type, value);
    }
}
