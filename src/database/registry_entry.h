#pragma once

#include <cstdint>

class QXSmartPointerAbstract;

// One registered resource. Every handle bound to it points at refCount.
struct RegistryEntry {
    QXSmartPointerAbstract* handle = nullptr; // registry-owned clone; null for a unique instance
    void* object = nullptr;
    int32_t size = 0;
    int32_t refCount = 0;
};
