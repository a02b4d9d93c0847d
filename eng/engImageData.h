// A pixel buffer owned by the Engine library (made blank or read from an
// image file) that the program can lock, read, fill and save. Pixels are
// width x height 32-bit values, row-major, alpha in bits 24..31, then red,
// green and blue.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "eng/engObject.h"

// (a << 24) | (r << 16) | (g << 8) | b, the channels not masked.
uint32_t PackColor(const TBaseColor<int>& color);
TBaseColor<int> UnpackColor(uint32_t argb);

class engImageData : public engObject {
public:
    engImageData() = default;
    explicit engImageData(const vec2<int>& size);
    explicit engImageData(const char16_t* path);
    explicit engImageData(const char* utf8Path);
    engImageData(const engImageData&) = delete;
    engImageData& operator=(const engImageData&) = delete;
    ~engImageData() override;

    void Init() override;
    // Ends any lock and gives the buffer back to the Engine library.
    void Release() override;
    int IsInited() const override { return m_state; }

    bool Create(const vec2<int>& size);
    bool LoadFile(const char16_t* path);
    bool LoadFile(const char* utf8Path);

    // The pixels, or null when there is no buffer or locking failed. Locks
    // nest and share one pointer.
    uint32_t* Lock();
    void Unlock();
    bool SaveFile(const char* utf8Path);

    // (0, 0, 0, 0) outside the image or without a buffer.
    TBaseColor<int> GetPixel(const vec2<int>& point);
    bool Fill(const TBaseColor<int>& color);

    int GetId() const { return m_id; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    vec2<int> GetSize() const { return vec2<int>(m_width, m_height); }
    const WString& GetPath() const { return m_path; }
    int GetLockCount() const { return m_lockCount; }

private:
    WString m_path;
    int32_t m_id = -1;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t* m_pixels = nullptr;
    int32_t m_lockCount = 0;
};
