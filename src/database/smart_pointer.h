#pragma once

#include "database/handle_count.h"
#include "database/smart_pointer_abstract.h"

// A reference-counted handle to a resource of type T. When the last owning
// reference goes, Destruct<T>::destroy ends the resource (Release, delete, or
// nothing). The object field is read directly by the code using the resource.
template <typename T, template <typename> class Destruct>
class QXSmartPointer : public QXSmartPointerAbstract {
public:
    T* object = nullptr;
    int32_t* counter = nullptr;
    bool owner = false;

    QXSmartPointer() = default;
    QXSmartPointer(const QXSmartPointer& other) : QXSmartPointerAbstract() { assign(other); }
    QXSmartPointer& operator=(const QXSmartPointer& other)
    {
        assign(other);
        return *this;
    }

    ~QXSmartPointer() override { release(); }

    // Binds to a resource; a handle that was bound lets go of its old one
    // first, so reusing a handle for a new load leaks nothing.
    void init(void* newObject, int32_t* newCounter, bool newOwner) override
    {
        release();
        object = static_cast<T*>(newObject);
        counter = newCounter;
        owner = newOwner;
        addReference(counter);
    }

    QXSmartPointerAbstract* clone() const override
    {
        auto* copy = new QXSmartPointer;
        copy->init(object, counter, owner);
        return copy;
    }

    void assign(const QXSmartPointerAbstract& source) override
    {
        // A handle of another class counts as unbound.
        const auto* typed = dynamic_cast<const QXSmartPointer*>(&source);
        T* sourceObject = typed ? typed->object : nullptr;
        if (sourceObject == object)
            return;
        if (dropForReassign(counter)) {
            if (owner)
                Destruct<T>::destroy(object);
            object = nullptr;
        }
        object = sourceObject;
        counter = typed ? typed->counter : nullptr;
        owner = typed ? typed->owner : false;
        addReference(counter);
    }

private:
    void release()
    {
        if (dropLastReference(counter) && owner)
            Destruct<T>::destroy(object);
        object = nullptr;
        counter = nullptr;
        owner = false;
    }
};
