/*
 * Exposes std::string to scripts as the value type string. Literals come from a factory that keeps
 * one shared std::string per distinct text with a use count, and it hands the engine the address
 * of the map key. Free functions taking the object pointer last wrap each std::string operation.
 * One template family generates assignment, += and + in both orders for double, int, uint and
 * bits, all formatting through a single overload set.
 */
#include "scriptlib/script_string.h"

#include <angelscript.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

#include "scriptlib/script_bits.h"

namespace {

// String literals become shared constant strings, one per distinct text,
// kept while any compiled script uses them.
class ScriptStringFactory : public asIStringFactory {
public:
    const void* GetStringConstant(const char* data, asUINT length) override
    {
        // A literal ends at its first zero byte.
        std::string text(data, strnlen(data, length));
        // try_emplace leaves an existing entry untouched, so a repeated literal shares the first
        // entry and only its count rises: two uses of "abc" give count 2 and the same pointer. Map
        // keys do not move on rehash, so the returned address stays valid until the entry is
        // erased.
        auto [entry, inserted] = constants_.try_emplace(std::move(text), 0);
        ++entry->second;
        return &entry->first;
    }

    int ReleaseStringConstant(const void* constant) override
    {
        // The lookup copies the text out of the pointer and matches it by value. A pointer the
        // factory never handed out gets asERROR, and the entry is erased when its last user
        // releases it.
        const auto entry = constants_.find(*static_cast<const std::string*>(constant));
        if (entry == constants_.end())
            return asERROR;
        if (--entry->second == 0)
            constants_.erase(entry);
        return asSUCCESS;
    }

    int GetRawStringData(const void* constant, char* data, asUINT* length) const override
    {
        const auto* text = static_cast<const std::string*>(constant);
        // Either pointer may be null, so the engine can ask for the length first and the bytes
        // second; no terminating zero is written.
        if (length != nullptr)
            *length = static_cast<asUINT>(text->size());
        if (data != nullptr)
            std::memcpy(data, text->data(), text->size());
        return asSUCCESS;
    }

private:
    std::unordered_map<std::string, int> constants_;
};

// Never destroyed: engines that outlive static destruction (a host held in
// a static) still release their constants into it.
ScriptStringFactory& stringFactory()
{
    static ScriptStringFactory* factory = new ScriptStringFactory;
    return *factory;
}

void construct(std::string* self)
{
    new (self) std::string();
}

void copyConstruct(const std::string& other, std::string* self)
{
    new (self) std::string(other);
}

void destruct(std::string* self)
{
    self->~basic_string();
}

std::string& assign(const std::string& other, std::string* self)
{
    *self = other;
    return *self;
}

std::string& addAssign(const std::string& other, std::string* self)
{
    *self += other;
    return *self;
}

bool equals(const std::string& other, const std::string* self)
{
    return *self == other;
}

int compare(const std::string& other, const std::string* self)
{
    const int result = self->compare(other);
    // std::string::compare may return any magnitude, so the result is folded to -1, 0 or 1: "a"
    // against "c" gives -1 and "b" against "b" gives 0.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::string concatenate(const std::string& other, const std::string* self)
{
    return *self + other;
}

asUINT length(const std::string* self)
{
    return static_cast<asUINT>(self->size());
}

std::string& letter(int position, const std::string* self)
{
    // Returns the shared string from scriptLetter, so a script holding this reference sees it
    // change on the next letter call anywhere.
    return scriptLetter(*self, position);
}

// There is one overload per script number type. The templates below pick the right one from T, and
// only bits goes to formatBits.
std::string formatValue(double value)
{
    return formatScriptNumber(value);
}

std::string formatValue(int value)
{
    return formatScriptNumber(value);
}

std::string formatValue(unsigned value)
{
    return formatScriptNumber(value);
}

std::string formatValue(ScriptBits value)
{
    return formatBits(value);
}

template <typename T>
std::string& assignNumber(T value, std::string* self)
{
    *self = formatValue(value);
    return *self;
}

template <typename T>
std::string& addAssignNumber(T value, std::string* self)
{
    *self += formatValue(value);
    return *self;
}

template <typename T>
std::string numberAfter(T value, const std::string* self)
{
    // Backs opAdd with the number on the right, so "x" + 2.5 gives "x2.5". numberBefore backs
    // opAdd_r with the number on the left, so 2.5 + "x" gives "2.5x".
    return *self + formatValue(value);
}

template <typename T>
std::string numberBefore(T value, const std::string* self)
{
    return formatValue(value) + *self;
}

template <typename T>
void registerNumberOperators(asIScriptEngine* engine, const char* type)
{
    const std::string t = type;
    engine->RegisterObjectMethod("string", ("string &opAssign(" + t + ")").c_str(), asFUNCTION(assignNumber<T>),
                                 asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", ("string &opAddAssign(" + t + ")").c_str(),
                                 asFUNCTION(addAssignNumber<T>), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", ("string opAdd(" + t + ") const").c_str(), asFUNCTION(numberAfter<T>),
                                 asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", ("string opAdd_r(" + t + ") const").c_str(),
                                 asFUNCTION(numberBefore<T>), asCALL_CDECL_OBJLAST);
}

}  // namespace

std::string formatScriptNumber(double value)
{
    char text[64];
    // %g keeps six significant digits and switches to exponent form for large or small values: 0.5
    // gives "0.5" and 1234567.0 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string formatScriptNumber(int value)
{
    return std::to_string(value);
}

std::string formatScriptNumber(unsigned value)
{
    return std::to_string(value);
}

std::string& scriptLetter(const std::string& source, int position)
{
    static std::string shared;
    // Cleared first, so a negative position or one at or past size() leaves the result empty: for
    // "abc", position 1 gives "b" and position 3 gives "".
    shared.clear();
    if (position >= 0 && static_cast<size_t>(position) < source.size())
        shared.assign(1, source[static_cast<size_t>(position)]);
    return shared;
}

void registerScriptString(asIScriptEngine* engine, ScriptEngineHost& /*host*/)
{
    // bits is registered first because the number operators at the end use it as a parameter type.
    registerScriptBits(engine);

    // The type must exist before the factory and the behaviours that name it; asGetTypeTraits
    // supplies the application-class flags for std::string.
    engine->RegisterObjectType("string", sizeof(std::string), asOBJ_VALUE | asGetTypeTraits<std::string>());
    engine->RegisterStringFactory("string", &stringFactory());
    engine->RegisterObjectBehaviour("string", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(construct),
                                    asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("string", asBEHAVE_CONSTRUCT, "void f(const string &in)",
                                    asFUNCTION(copyConstruct), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("string", asBEHAVE_DESTRUCT, "void f()", asFUNCTION(destruct),
                                    asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", "string &opAssign(const string &in)", asFUNCTION(assign),
                                 asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", "string &opAddAssign(const string &in)", asFUNCTION(addAssign),
                                 asCALL_CDECL_OBJLAST);
    // ==, != and <, <=, >, >= (bytewise).
    engine->RegisterObjectMethod("string", "bool opEquals(const string &in) const", asFUNCTION(equals),
                                 asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", "int opCmp(const string &in) const", asFUNCTION(compare),
                                 asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", "string opAdd(const string &in) const", asFUNCTION(concatenate),
                                 asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", "uint length() const", asFUNCTION(length), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectMethod("string", "string& letter(int) const", asFUNCTION(letter), asCALL_CDECL_OBJLAST);

    registerNumberOperators<double>(engine, "double");
    registerNumberOperators<int>(engine, "int");
    registerNumberOperators<unsigned>(engine, "uint");
    registerNumberOperators<ScriptBits>(engine, "bits");
}
