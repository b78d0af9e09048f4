/*
 * Turns the font argument into a font file path and a face index. resolveFaceFile checks in this
 * order: an existing regular file, a path-like argument that names no file, an empty argument, and
 * finally a fontconfig face name handed to lookUpFaceName. lookUpFaceName parses the name, lets
 * fontconfig fill in defaults and find its match, then accepts the match only when one of its
 * family names equals the requested family, ignoring case.
 */
#include "face_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

bool looksLikePath(const std::string& argument)
{
    if (argument.find('/') != std::string::npos)
        return true;
    // Extensions are compared in lower case, so "Sans.TTF" counts as a path.
    std::string extension = std::filesystem::path(argument).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* known : {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pfa", ".woff", ".woff2", ".pcf", ".bdf"}) {
        if (extension == known)
            return true;
    }
    return false;
}

bool sameFamily(const char* a, const char* b)
{
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a), reinterpret_cast<const FcChar8*>(b)) == 0;
}

// fontconfig always answers with its closest face; only a face of the family
// that was asked for counts as found.
bool lookUpFaceName(const std::string& name, FaceFile& face, std::string& error)
{
    if (!FcInit()) {
        error = "fontconfig could not be initialised";
        return false;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) {
        error = "'" + name + "' is not a font face name";
        return false;
    }
    FcChar8* requested = nullptr;
    std::string family;
    // A pattern with no family, such as ":bold", leaves family empty, and then any match is
    // accepted.
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &requested) == FcResultMatch)
        family = reinterpret_cast<const char*>(requested);
    // Both substitution steps must run before FcFontMatch, which expects the configuration's
    // values and the defaults already filled in.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The request pattern is no longer needed once matched, because family was copied from it
    // beforehand.
    FcPatternDestroy(pattern);
    if (!match) {
        error = "no installed font face matches '" + name + "'";
        return false;
    }
    bool familyFound = family.empty();
    std::string closest;
    FcChar8* matched = nullptr;
    // A match may carry several family names, and the first one is kept for the error message.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
        const char* text = reinterpret_cast<const char*>(matched);
        if (closest.empty())
            closest = text;
        if (!family.empty() && sameFamily(text, family.c_str()))
            familyFound = true;
    }
    FcChar8* file = nullptr;
    int index = 0;
    const bool hasFile = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (hasFile) {
        face.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        face.index = index;
    }
    // The match is destroyed only after the path and family strings are copied, because the
    // pointers FcPatternGetString returns belong to the pattern.
    FcPatternDestroy(match);
    if (!familyFound) {
        error = "no installed font face matches '" + name + "'" +
                (closest.empty() ? std::string() : " (the closest is '" + closest + "')");
        return false;
    }
    if (!hasFile) {
        error = "fontconfig gave no file for '" + name + "'";
        return false;
    }
    return true;
}

}  // namespace

bool resolveFaceFile(const std::string& argument, FaceFile& face, std::string& error)
{
    std::error_code ignored;
    if (std::filesystem::is_regular_file(argument, ignored)) {
        face = {argument, 0};
        return true;
    }
    if (looksLikePath(argument)) {
        error = "cannot open font file '" + argument + "'";
        return false;
    }
    if (argument.empty()) {
        error = "no font given";
        return false;
    }
    return lookUpFaceName(argument, face, error);
}
