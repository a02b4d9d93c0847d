// Helpers shared by the runtime's sources.
#pragma once

#include "platform/spine/spine.h"

#include <cmath>
#include <cstring>

// Calls of the installed texture hooks (SpineUtil.cpp).
void spInternal_createTexture(spAtlasPage* page, const char* path);
void spInternal_disposeTexture(spAtlasPage* page);

namespace spine_detail {

constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadDeg = 180.0f / 3.14159265358979323846f;

template <class T>
T* NewZeroed()
{
    return static_cast<T*>(spMem_calloc(1, sizeof(T)));
}

template <class T>
T* NewArray(int count)
{
    if (count <= 0)
        return nullptr;
    return static_cast<T*>(spMem_calloc(static_cast<size_t>(count), sizeof(T)));
}

inline void FreeText(const char* text)
{
    spMem_free(const_cast<char*>(text));
}

inline void ReplaceText(const char*& field, const char* text)
{
    FreeText(field);
    field = spMem_strdup(text);
}

inline bool SameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

// The angle brought into [-180, 180).
inline float WrapDegrees(float angle)
{
    if (angle >= -180.0f && angle < 180.0f)
        return angle;
    float wrapped = std::fmod(angle + 180.0f, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    return wrapped - 180.0f;
}

// Index of the first key whose time (frames[i * stride]) is above time.
int FindKeyAfter(const float* frames, int keysCount, int stride, float time);

}  // namespace spine_detail
