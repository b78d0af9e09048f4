#pragma once

#include <string>

// Turns a block of bytes into one kind of resource and, for some kinds, back
// into bytes. Callers build a handler on the stack for one loadData or
// saveData call; fields of a concrete handler are options set before the call
// or results read after it.
class QXDataHandler {
public:
    // Builds the resource from the bytes. The bytes belong to the caller and
    // are valid only during the call; the handler copies what it keeps.
    virtual bool load(const void* bytes, int length, void** resource, std::string& error) = 0;

    // Serialises a resource into a new array (delete[] by the caller). A
    // handler that has nothing to write succeeds with no bytes.
    virtual bool save(void* resource, int size, char** bytes, int* length, std::string& error) = 0;

    // The interface's boolean query; every handler answers false.
    virtual bool query() const { return false; }

    virtual ~QXDataHandler() = default;
};
