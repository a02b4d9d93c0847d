/*
 * Wraps an Engine library image buffer (a CPU-side pixel grid known by an id) and keeps its size,
 * its path and a counted pixel lock. Create and LoadFile both release any old buffer, get a new id
 * from g_engine and let Init fill in the state and size. Lock and Unlock count nested uses: the
 * first Lock maps the pixels and the last Unlock unmaps them. GetPixel and Fill use that pair
 * around 32-bit ARGB pixel access.
 */
#include "eng/engImageData.h"

#include "eng/engFile.h"
#include "platform/engine/IEngine.h"

// Packs alpha into the top byte, then red, green and blue. Example: r = 255, g = 128, b = 0, a =
// 255 gives 0xFFFF8000. Channels are expected in 0..255, since no masking is applied.
uint32_t PackColor(const TBaseColor<int>& color)
{
    return (static_cast<uint32_t>(color.a) << 24) | (static_cast<uint32_t>(color.r) << 16) |
           (static_cast<uint32_t>(color.g) << 8) | static_cast<uint32_t>(color.b);
}

TBaseColor<int> UnpackColor(uint32_t argb)
{
    return TBaseColor<int>(static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
                           static_cast<int>(argb & 0xff), static_cast<int>(argb >> 24));
}

engImageData::engImageData(const vec2<int>& size)
{
    Create(size);
}

engImageData::engImageData(const char16_t* path)
{
    LoadFile(path);
}

engImageData::engImageData(const char* utf8Path)
{
    LoadFile(utf8Path);
}

engImageData::~engImageData()
{
    Release();
}

void engImageData::Init()
{
    if (m_state != 0)
        return;
    // When ImageGetSize fails, the width and height stay as they were, so the values Create stored
    // remain.
    m_state = m_id >= 0 ? 1 : 0;
    if (m_id >= 0 && g_engine) {
        int w = 0, h = 0;
        if (g_engine->ImageGetSize(m_id, w, h)) {
            m_width = w;
            m_height = h;
        }
    } else {
        m_width = 0;
        m_height = 0;
    }
}

void engImageData::Release()
{
    if (m_state == 0)
        return;
    // An outstanding lock is undone with a single unlock, whatever the count, before the buffer is
    // released.
    if (m_lockCount > 0 && g_engine)
        g_engine->ImageUnlock(m_id);
    m_pixels = nullptr;
    m_lockCount = 0;
    m_state = 0;
    if (g_engine)
        g_engine->ImageRelease(m_id);
    m_id = -1;
    m_width = 0;
    m_height = 0;
    m_path.clear();
}

bool engImageData::Create(const vec2<int>& size)
{
    Release();
    m_width = size.x;
    m_height = size.y;
    m_path.clear();
    // The size is stored before Init, so it remains even if the Engine cannot report it.
    m_id = g_engine ? g_engine->ImageCreate(size.x, size.y) : -1;
    Init();
    return m_state != 0;
}

bool engImageData::LoadFile(const char16_t* path)
{
    Release();
    m_path = path ? path : u"";
    // A null path stores an empty path and id -1, so the state stays 0 and the call returns false.
    m_id = g_engine && path ? g_engine->ImageLoad(path) : -1;
    Init();
    return m_state != 0;
}

bool engImageData::LoadFile(const char* utf8Path)
{
    const WString wide = engStringConverter::Instance()->FromUtf8(utf8Path ? utf8Path : "");
    return LoadFile(wide.c_str());
}

uint32_t* engImageData::Lock()
{
    if (m_state == 0 || !g_engine)
        return nullptr;
    // Only the first Lock maps the pixels; later ones reuse the same pointer and only raise the
    // count.
    if (!m_pixels) {
        m_pixels = g_engine->ImageLock(m_id);
        if (!m_pixels)
            return nullptr;
    }
    ++m_lockCount;
    return m_pixels;
}

void engImageData::Unlock()
{
    if (m_state == 0 || m_lockCount <= 0)
        return;
    // Only the last Unlock unmaps and clears the pointer.
    if (--m_lockCount == 0) {
        if (g_engine)
            g_engine->ImageUnlock(m_id);
        m_pixels = nullptr;
    }
}

bool engImageData::SaveFile(const char* utf8Path)
{
    if (m_state == 0 || !g_engine || !utf8Path)
        return false;
    const WString wide = engStringConverter::Instance()->FromUtf8(utf8Path);
    return g_engine->ImageSave(m_id, wide.c_str());
}

TBaseColor<int> engImageData::GetPixel(const vec2<int>& point)
{
    if (m_state == 0 || point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height)
        return TBaseColor<int>(0, 0, 0, 0);
    const uint32_t* pixels = Lock();
    if (!pixels)
        return TBaseColor<int>(0, 0, 0, 0);
    // Pixels are stored row by row. Example: width 4 and point (1, 2) read index 2 * 4 + 1 = 9.
    const uint32_t value = pixels[static_cast<size_t>(point.y) * static_cast<size_t>(m_width) + point.x];
    Unlock();
    return UnpackColor(value);
}

bool engImageData::Fill(const TBaseColor<int>& color)
{
    if (m_state == 0)
        return false;
    uint32_t* pixels = Lock();
    if (!pixels)
        return false;
    const uint32_t packed = PackColor(color);
    // The product is taken in size_t, so large images do not overflow int.
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = packed;
    Unlock();
    return true;
}
