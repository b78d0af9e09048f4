#pragma once

// Destruct policy for plain C++ objects: the last release deletes the object.
template <typename T>
struct DeleteDestruct {
    static void destroy(T* object) { delete object; }
};
