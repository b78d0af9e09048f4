#pragma once

#include "database/handle_count.h"
#include "database/smart_pointer_abstract.h"

// A handle to a buffer allocated as an array (text buffers). It always owns
// the buffer: the last release frees it with delete[].
template <typename T>
class QXSmartPointerTyped : public QXSmartPointerAbstract {
public:
    T* object = nullptr;
    int32_t* counter = nullptr;

    QXSmartPointerTyped() = default;
    QXSmartPointerTyped(const QXSmartPointerTyped& other) : QXSmartPointerAbstract() { assign(other); }
    QXSmartPointerTyped& operator=(const QXSmartPointerTyped& other)
    {
        assign(other);
        return *this;
    }

    ~QXSmartPointerTyped() override { release(); }

    // Binds to a buffer, letting go of a previous one first.
    void init(void* newObject, int32_t* newCounter, bool) override
    {
        release();
        object = static_cast<T*>(newObject);
        counter = newCounter;
        addReference(counter);
    }

    QXSmartPointerAbstract* clone() const override
    {
        auto* copy = new QXSmartPointerTyped;
        copy->init(object, counter, true);
        return copy;
    }

    void assign(const QXSmartPointerAbstract& source) override
    {
        const auto* typed = dynamic_cast<const QXSmartPointerTyped*>(&source);
        T* sourceObject = typed ? typed->object : nullptr;
        if (sourceObject == object)
            return;
        if (dropForReassign(counter)) {
            delete[] object;
            object = nullptr;
        }
        object = sourceObject;
        counter = typed ? typed->counter : nullptr;
        addReference(counter);
    }

private:
    void release()
    {
        if (dropLastReference(counter))
            delete[] object;
        object = nullptr;
        counter = nullptr;
    }
};
