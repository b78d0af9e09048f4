/*
 * Rewrites scriplet source line by line before it is built. Assertions become testDebug calls
 * carrying the scriplet name and line, and extern declarations become plain globals while their
 * parameters are added to the record. `@name` references become a scriplet and function string
 * pair, and trace calls are added when tracing is on. Each line keeps its own line end, and
 * lineNumber counts source lines, so the numbers embedded in the code refer to the original text.
 */
#include "script/script_preprocessor.h"

#include <cstdio>
#include <string_view>

#include "script/script_engine_host.h"

namespace {

constexpr std::string_view assertMarker = "QX_ASSERT(";

// substr clamps to the text's length, so a text shorter than the prefix just fails the comparison.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Digits end an identifier, so `@fade2` takes only "fade" and leaves the 2 in place.
bool isIdentifierLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Removes the line's end (CR LF or LF), if it has one.
void stripLineEnd(std::string& line)
{
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

// QX_ASSERT(condition, message) -> testDebug(condition, message,"name",line);
void rewriteAssertion(std::string& line, const std::string& scripletName, int lineNumber)
{
    // Only a marker after some leading character, such as indentation, is rewritten; a marker
    // preceded by '/' is left alone.
    const size_t marker = line.find(assertMarker);
    if (marker == std::string::npos || marker == 0 || line[marker - 1] == '/')
        return;
    const size_t argsStart = marker + assertMarker.size();
    const size_t lastParen = line.rfind(')');
    // A ")" only before the marker counts as none: take everything after it.
    const size_t argsEnd = (lastParen == std::string::npos || lastParen < argsStart) ? line.size() : lastParen;
    std::string rewritten = "testDebug(";
    rewritten.append(line, argsStart, argsEnd - argsStart);
    rewritten += ",\"";
    rewritten += scripletName;
    rewritten += "\",";
    rewritten += std::to_string(lineNumber);
    rewritten += ");\r\n";
    line = std::move(rewritten);
}

// For example, "low:0,high:2" maps low to 0 and high to 2, and valueText becomes "high", the last
// name. A number that cannot be read counts as 0, and names are not trimmed, so ", high:2" stores
// " high". An item without a colon is an error.
bool parseEnumValues(const std::string& list, ScripletParameter& parameter, std::string& errorText)
{
    size_t start = 0;
    std::string lastName;
    while (true) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t colon = item.find(':');
        if (colon == std::string::npos) {
            errorText = "Syntax error in extern enum statement";
            return false;
        }
        int number = 0;
        if (std::sscanf(item.c_str() + colon + 1, "%d", &number) != 1)
            number = 0;
        lastName = item.substr(0, colon);
        parameter.enumValues[lastName] = number;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    parameter.valueText = lastName;
    return true;
}

// extern [global] type name [= value]; -> a plain global plus one parameter.
bool rewriteExtern(std::string& line, bool isImport, CompiledScriplet& record, std::string& errorText)
{
    // Drops the "extern " prefix. Example: `extern global float speed = 1.5f;` gives the statement
    // `float speed = 1.5f`, type "float", name "speed" and value "1.5", and the line becomes
    // `float speed ;`.
    std::string statement = line.substr(7);
    const size_t semicolon = statement.find(';');
    if (semicolon == std::string::npos) {
        errorText = "Syntax error on extern statement.  Missing semicolon";
        return false;
    }
    statement.resize(semicolon);

    bool isGlobal = false;
    if (startsWith(statement, "global ")) {
        statement.erase(0, 7);
        isGlobal = true;
    }

    const size_t equals = statement.find('=');
    const std::string declaration = statement.substr(0, equals);
    const size_t space = declaration.find(' ');
    if (space == std::string::npos || space + 1 >= declaration.size()) {
        errorText = "Syntax error on extern statement.  No type/name";
        return false;
    }
    const std::string type = declaration.substr(0, space);
    std::string name = declaration.substr(space + 1);
    // Only one trailing space is removed from the name.
    if (name.back() == ' ')
        name.pop_back();

    std::string value;
    if (equals != std::string::npos) {
        value = statement.substr(equals + 1);
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
    } else if (type == "vector3") {
        value = "0 0 0";
    } else if (type == "color") {
        value = "0 0 0 0";
    } else if (type != "string") {
        value = "0";
    }
    // This turns float literals such as "1.5f" into "1.5".
    if (!value.empty() && value.back() == 'f')
        value.pop_back();

    ScripletParameter parameter(name, type, value);
    parameter.isGlobal = isGlobal;
    parameter.isImport = isImport;

    // For an enum the value text is the list of names and numbers, and the script sees a plain int
    // global.
    if (type == "enum") {
        if (!parseEnumValues(value, parameter, errorText))
            return false;
        line = "int " + name + ";";
    } else {
        line = declaration + ";";
    }
    record.parameters.push_back(std::move(parameter));
    return true;
}

// @name -> "scriplet","name"
void rewriteFunctionReference(std::string& line, const std::string& scripletName)
{
    const size_t at = line.find('@');
    if (at == std::string::npos)
        return;
    size_t end = at + 1;
    while (end < line.size() && isIdentifierLetter(line[end]))
        ++end;
    const std::string identifier = line.substr(at + 1, end - at - 1);
    line.replace(at, end - at, "\"" + scripletName + "\",\"" + identifier + "\"");
}

// Depth changes by at most one per line, for any '}' and then any '{'. At depth 0, `void
// render(float t) {` gets traceScriptInit appended and depth 1. Lines inside get a traceScript(n)
// prefix. The '}' that returns to depth 0 gets traceScriptEnd instead.
void instrumentTrace(std::string& line, const std::string& scripletName, int lineNumber, int& depth)
{
    const bool closes = line.find('}') != std::string::npos;
    bool prefixLine = true;
    if (closes) {
        --depth;
        if (depth == 0) {
            line.insert(0, "traceScriptEnd();  ");
            prefixLine = false;
        }
    } else if (depth == 0) {
        prefixLine = false;
    }
    if (prefixLine)
        line.insert(0, "traceScript(" + std::to_string(lineNumber) + ");  ");

    if (line.find('{') != std::string::npos) {
        if (depth == 0) {
            stripLineEnd(line);
            line += "traceScriptInit(\"" + scripletName + "\");\n";
        }
        ++depth;
    }
}

}  // namespace

// On failure errorText says why and source is left unchanged.
bool preprocessScriplet(CompiledScriplet& record, std::string& errorText, bool assertionsEnabled,
                        bool traceEnabled, const std::string& scripletName, std::string& source)
{
    std::string output;
    // Room for an eighth more text, for the rewrites that lengthen lines.
    output.reserve(source.size() + source.size() / 8);
    int lineNumber = 1;
    int traceDepth = 0;

    size_t start = 0;
    while (true) {
        const size_t lf = source.find('\n', start);
        const bool last = lf == std::string::npos;
        // The line keeps its LF, so joining the lines rebuilds the text.
        std::string line = source.substr(start, last ? std::string::npos : lf + 1 - start);

        if (assertionsEnabled)
            rewriteAssertion(line, scripletName, lineNumber);

        bool isImport = false;
        // The prefix is removed whatever follows it; only an extern declaration records isImport.
        if (startsWith(line, "import ")) {
            line.erase(0, 7);
            isImport = true;
        }
        if (startsWith(line, "extern ") && !rewriteExtern(line, isImport, record, errorText))
            return false;

        // Runs after the extern rewrite, on the line as rewritten.
        rewriteFunctionReference(line, scripletName);
        if (traceEnabled)
            instrumentTrace(line, scripletName, lineNumber, traceDepth);

        output += line;
        // Counts source lines, including any that were rewritten.
        ++lineNumber;
        if (last)
            break;
        start = lf + 1;
    }
    source = std::move(output);
    return true;
}
