// Allocator, hooks, file reading and small shared helpers of the runtime.
#include "platform/spine/SpineInternal.h"

#include <climits>
#include <cstdlib>
#include <fstream>

void* spMem_malloc(size_t size)
{
    // A zero request asks for one byte, so a successful call gives a pointer that can be freed, as
    // with any other size.
    return std::malloc(size ? size : 1);
}

void* spMem_calloc(size_t count, size_t size)
{
    // A zero count or size still allocates one zeroed byte, matching spMem_malloc.
    if (count == 0 || size == 0)
        return std::calloc(1, 1);
    return std::calloc(count, size);
}

void* spMem_realloc(void* pointer, size_t size)
{
    // Asking for at least one byte keeps a zero-size request from depending on how the C library
    // treats realloc to size zero.
    return std::realloc(pointer, size ? size : 1);
}

void spMem_free(void* pointer)
{
    std::free(pointer);
}

char* spMem_strdup(const char* text)
{
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(spMem_malloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// ---------------------------------------------------------------------------

namespace {

void NoTexture(spAtlasPage*, const char*)
{
}

void NoTextureDispose(spAtlasPage*)
{
}

// The setters below put a default back when given null, so these hooks are always callable.
spReadFileHook g_readFile = spUtil_readFileDefault;
spCreateTextureHook g_createTexture = NoTexture;
spDisposeTextureHook g_disposeTexture = NoTextureDispose;

}  // namespace

void spHooks_setReadFile(spReadFileHook hook)
{
    g_readFile = hook ? hook : spUtil_readFileDefault;
}

void spHooks_setCreateTexture(spCreateTextureHook hook)
{
    g_createTexture = hook ? hook : NoTexture;
}

void spHooks_setDisposeTexture(spDisposeTextureHook hook)
{
    g_disposeTexture = hook ? hook : NoTextureDispose;
}

char* spUtil_readFile(const char* path, int* length)
{
    // Callers may pass a null length; the result then goes to this local.
    int dummy = 0;
    if (!length)
        length = &dummy;
    *length = 0;
    if (!path)
        return nullptr;
    char* data = g_readFile(path, length);
    // A negative length from a program hook counts as failure: the buffer is freed and the length
    // reset.
    if (!data || *length < 0) {
        spMem_free(data);
        *length = 0;
        return nullptr;
    }
    return data;
}

char* spUtil_readFileDefault(const char* path, int* length)
{
    *length = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure; sizes of INT_MAX or more are rejected because the length is an
    // int and one extra byte is needed for the NUL.
    if (size < 0 || size >= INT_MAX)
        return nullptr;
    in.seekg(0, std::ios::beg);
    char* data = static_cast<char*>(spMem_malloc(static_cast<size_t>(size) + 1));
    // An empty file skips the read but still returns a one-byte buffer holding only the NUL.
    if (size > 0 && !in.read(data, size)) {
        spMem_free(data);
        return nullptr;
    }
    data[size] = '\0';
    *length = static_cast<int>(size);
    return data;
}

int spUtil_isContainedPath(const char* path)
{
    if (!path || !*path)
        return 0;
    if (path[0] == '/' || path[0] == '\\')
        return 0;
    // Any colon rejects the path, for example "C:x.png".
    if (std::strchr(path, ':'))
        return 0;  // drive letters and other schemes
    const char* part = path;
    while (true) {
        const char* end = part;
        while (*end && *end != '/' && *end != '\\')
            ++end;
        // Only a component that is exactly ".." is rejected: "img/../a" fails, while "a..b/c"
        // passes.
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return 0;
        if (!*end)
            break;
        part = end + 1;
    }
    return 1;
}

// Used by the atlas reader; kept here beside the hook variables.
void spInternal_createTexture(spAtlasPage* page, const char* path)
{
    g_createTexture(page, path);
}

void spInternal_disposeTexture(spAtlasPage* page)
{
    g_disposeTexture(page);
}

// ---------------------------------------------------------------------------

void spEventBuffer_add(spEventBuffer* self, spEvent* event)
{
    if (self->count == self->capacity) {
        // Capacity grows 8, 16, 32 and so on, so the cost of adding events stays low on average.
        int capacity = self->capacity ? self->capacity * 2 : 8;
        auto* grown = static_cast<spEvent**>(spMem_realloc(self->events, sizeof(spEvent*) * capacity));
        self->events = grown;
        self->capacity = capacity;
    }
    self->events[self->count++] = event;
}

void spEventBuffer_clear(spEventBuffer* self)
{
    // The storage is kept for reuse; spEventBuffer_free releases it.
    self->count = 0;
}

void spEventBuffer_free(spEventBuffer* self)
{
    spMem_free(self->events);
    self->events = nullptr;
    self->count = 0;
    self->capacity = 0;
}

// An upper-bound binary search returns the first key whose time is greater than time, or keysCount
// when there is none. For key times 0, 0.5, 1 and time 0.5: middle 1 (0.5 is not greater) gives
// low 2, middle 2 (1 > 0.5) gives high 2, so the result is 2.
int spine_detail::FindKeyAfter(const float* frames, int keysCount, int stride, float time)
{
    int low = 0;
    int high = keysCount;
    while (low < high) {
        int middle = (low + high) / 2;
        if (frames[middle * stride] > time)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}
