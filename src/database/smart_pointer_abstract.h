#pragma once

#include <cstdint>

// Base of every resource handle. The database registers and binds handles of
// any resource type through this interface alone.
class QXSmartPointerAbstract {
public:
    virtual ~QXSmartPointerAbstract() = default;

    // Makes this handle share the source's resource.
    virtual void assign(const QXSmartPointerAbstract& source) = 0;

    // Binds to a resource whose reference count already exists elsewhere
    // (a registry entry, or a count allocated by the creating code).
    virtual void init(void* object, int32_t* counter, bool owner) = 0;

    // A new handle of the same concrete class sharing the resource.
    virtual QXSmartPointerAbstract* clone() const = 0;
};
