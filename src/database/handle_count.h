#pragma once

#include <cstdint>

// Reference-count steps shared by the handle classes. The count itself
// belongs to whoever created it; handles only change it.

// The release of a handle going away: true when this was the last reference
// and the resource has to be destroyed.
inline bool dropLastReference(int32_t* counter)
{
    return counter && --*counter == 0;
}

// The release of a handle about to be re-bound: a count below 2 ends the
// resource (the count is set to 0 and true is returned), otherwise one
// reference is dropped.
inline bool dropForReassign(int32_t* counter)
{
    if (!counter)
        return false;
    if (*counter < 2) {
        *counter = 0;
        return true;
    }
    --*counter;
    return false;
}

inline void addReference(int32_t* counter)
{
    if (counter)
        ++*counter;
}
