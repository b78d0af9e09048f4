#pragma once

// Destruct policy for resources that outlive their handles: the last release
// does nothing.
template <typename T>
struct NullDestruct {
    static void destroy(T*) {}
};
