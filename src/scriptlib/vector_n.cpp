/*
 * Implements vectorN's element access. Every public getter and setter goes through setAt and
 * getAt, which check a 64-bit index against whichever storage is in use, the owned list or the
 * caller's buffer. Out-of-range writes are dropped and out-of-range reads return 0.
 */
#include "scriptlib/vector_n.h"

#include <algorithm>

// A count of 0 or less gives an empty list; otherwise every element starts at 0.
VectorN::VectorN(int count) : values_(count > 0 ? static_cast<std::size_t>(count) : 0, 0.0f) {}

VectorN VectorN::overExternal(float* data, std::size_t count)
{
    VectorN v;
    v.external_ = data;
    // A null buffer gets a count of 0, so inside() rejects every index on it.
    v.externalCount_ = data != nullptr ? count : 0;
    return v;
}

void VectorN::setAt(long long index, float value)
{
    if (inside(index))
        data()[index] = value;
}

float VectorN::getAt(long long index) const
{
    return inside(index) ? data()[index] : 0.0f;
}

void VectorN::set(int index, float value) { setAt(index, value); }
float VectorN::get(int index) const { return getAt(index); }

void VectorN::set3(int group, float x, float y, float z)
{
    // The product is formed in 64 bits, so a large group cannot overflow int. Group 2 addresses
    // floats 6, 7 and 8, and a negative group gives negative indices that inside() rejects.
    const long long first = 3LL * group;
    setAt(first, x);
    setAt(first + 1, y);
    setAt(first + 2, z);
}

void VectorN::set4(int group, float x, float y, float z, float w)
{
    const long long first = 4LL * group;
    setAt(first, x);
    setAt(first + 1, y);
    setAt(first + 2, z);
    setAt(first + 3, w);
}

void VectorN::setVector3(int group, const D3DXVECTOR3& v) { set3(group, v.x, v.y, v.z); }

D3DXVECTOR3 VectorN::getVector3(int group) const
{
    const long long first = 3LL * group;
    return D3DXVECTOR3(getAt(first), getAt(first + 1), getAt(first + 2));
}

void VectorN::copyN(int source, int destination, int count)
{
    // Only offsets k whose destination lies inside the storage can change
    // anything; a source outside it reads 0.
    const long long storage = static_cast<long long>(size());
    // Example: size 5, destination 3, count 4 gives begin 0 and end min(4, 5 - 3) = 2, so only
    // positions 3 and 4 are written. A destination of -2 starts at k = 2, which is the first
    // offset landing on position 0.
    const long long begin = std::max(0LL, -static_cast<long long>(destination));
    const long long end = std::min(static_cast<long long>(count), storage - destination);
    if (begin >= end)
        return;
    // All sources are read before any destination is written, so overlapping ranges copy the old
    // values.
    std::vector<float> copy;
    copy.reserve(static_cast<std::size_t>(end - begin));
    for (long long k = begin; k < end; ++k)
        copy.push_back(getAt(source + k));
    for (long long k = begin; k < end; ++k)
        setAt(destination + k, copy[static_cast<std::size_t>(k - begin)]);
}
