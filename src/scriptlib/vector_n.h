#pragma once
// The script type vectorN: a growable list of floats that can instead alias a
// float buffer owned by the caller. Element i is the i-th float; the grouped
// forms address floats 3i..3i+2 (set3, setVector3, getVector3) or 4i..4i+3
// (set4). Every index is checked against the storage in use (the list, or
// the caller's buffer and its length): a write outside it does nothing and a
// read outside it gives 0.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/d3dx9/math/d3dx9math.h"

class VectorN {
public:
    VectorN() = default;
    explicit VectorN(int count);

    // A vectorN over a caller's buffer of count floats; the buffer must
    // outlive every vectorN that refers to it and is never freed here.
    static VectorN overExternal(float* data, std::size_t count);

    void set(int index, float value);
    float get(int index) const;
    void set3(int group, float x, float y, float z);
    void set4(int group, float x, float y, float z, float w);
    void setVector3(int group, const D3DXVECTOR3& v);
    D3DXVECTOR3 getVector3(int group) const;

    // Copies count floats from source to destination through a temporary
    // copy, so the ranges may overlap. Only positions inside the storage take
    // part; a count of 0 or less copies nothing.
    void copyN(int source, int destination, int count);

    // The list's own storage (never the external buffer).
    std::vector<float>& values() { return values_; }
    const std::vector<float>& values() const { return values_; }

    bool usesExternal() const { return external_ != nullptr; }
    std::size_t size() const { return usesExternal() ? externalCount_ : values_.size(); }

private:
    float* data() { return usesExternal() ? external_ : values_.data(); }
    const float* data() const { return usesExternal() ? external_ : values_.data(); }
    bool inside(long long index) const { return index >= 0 && static_cast<unsigned long long>(index) < size(); }
    void setAt(long long index, float value);
    float getAt(long long index) const;

    std::vector<float> values_;
    float* external_ = nullptr;
    std::size_t externalCount_ = 0;
};
