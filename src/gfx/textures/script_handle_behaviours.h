#pragma once
// Constructor, destructor and assignment of handle-based script value types.

#include <new>

template <typename Handle>
void constructHandle(void* memory)
{
    new (memory) Handle();
}

template <typename Handle>
void destructHandle(Handle* handle)
{
    handle->~Handle();
}

template <typename Handle>
Handle& assignHandle(const Handle& source, Handle* handle)
{
    *handle = source;
    return *handle;
}
