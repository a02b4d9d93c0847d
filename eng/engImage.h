// The image resource: a named picture file (or an image data buffer) that
// becomes an Engine library texture on first use and draws itself.
//
// A name may be given with or without its extension; Init accepts the name
// as it is, with ".png", ".jpg" or ".tga", and the same with "_" put before
// the file name (".png" and ".tga" only). The stored path is never changed.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "core/Geometry.h"
#include "eng/engMatrix.h"
#include "eng/engQuad.h"
#include "eng/engResource.h"

class engImageManager;
class engTransform;

// A source rectangle in texture pixels.
struct engRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// Erases everything from the last occurrence of suffix to the end; false
// when it does not occur.
bool CutAtLast(WString& text, const WString& suffix);
bool CutAtLast(String& text, const String& suffix);

class engImage : public engFileResource {
public:
    engImage() = default;
    ~engImage() override;

    void Init() override;
    void Release() override;
    bool Precache() override;
    void Unprecache() override;

    // Shows an image data buffer instead of a file; the same id does nothing.
    virtual void SetImageData(int imageDataId);
    // Uploads the buffer's pixels again when precached.
    virtual void UpdateFromImageData();

    // Draw flags: 1 mirrors horizontally, 2 vertically. Every draw precaches
    // first and draws nothing (answering 0) when that fails; otherwise it
    // answers the Engine library's result.
    virtual int Draw(const vec2<float>& pos, int flags);
    virtual int Draw(const vec2<int>& pos, int flags);
    virtual int Draw(float x, float y, int flags);
    virtual int Draw(int x, int y, int flags);
    virtual int Draw(const vec2<float>& pos, float angle, int flags);
    virtual int Draw(float x, float y, float angle, int flags);
    virtual int Draw(const vec2<float>& pos, float angle, const vec2<float>& scale, const vec2<float>& centre,
                     int flags);
    virtual int Draw(const vec2<float>& pos, float angle, const vec2<float>& scale, int flags);
    virtual int Draw(float x, float y, float angle, const vec2<float>& scale, const vec2<float>& centre, int flags);
    virtual int Draw(float x, float y, float angle, const vec2<float>& scale, int flags);
    virtual int DrawPart(const vec2<float>& pos, const engRect& rect, int flags);
    virtual int DrawPart(const vec2<int>& pos, const engRect& rect, int flags);
    virtual int DrawPart(float x, float y, const engRect& rect, int flags);
    virtual int DrawPart(int x, int y, const engRect& rect, int flags);
    virtual int DrawPart(const vec2<float>& pos, float angle, const engRect& rect, int flags);
    virtual int DrawPart(float x, float y, float angle, const engRect& rect, int flags);
    virtual int DrawPart(const vec2<float>& pos, float angle, const vec2<float>& scale, const vec2<float>& centre,
                         const engRect& rect, int flags);
    virtual int DrawPart(const vec2<float>& pos, float angle, const vec2<float>& scale, const engRect& rect,
                         int flags);
    virtual int DrawPart(float x, float y, float angle, const vec2<float>& scale, const vec2<float>& centre,
                         const engRect& rect, int flags);
    virtual int DrawPart(float x, float y, float angle, const vec2<float>& scale, const engRect& rect, int flags);
    // Position, angle and scale of the transform.
    virtual int Draw(const engTransform& transform, int flags);
    // The image's quad of its size around centre, through the matrix; not
    // precached first (the handle is whatever it is now).
    virtual void BuildQuad(const Matrix3& matrix, const vec2<float>& centre, engQuad& out, int flags);
    // Valid after Precache.
    virtual vec2<int> GetSize() const { return vec2<int>(m_width, m_height); }
    // Precaches; -1 when that fails.
    virtual int GetHandle();

    int GetImageDataId() const { return m_imageDataId; }
    int GetLoadFlags() const { return m_loadFlags; }
    void SetLoadFlags(int flags) { m_loadFlags = flags; }

    // The image manager's link, set and cleared only by the manager.
    bool IsManaged() const { return m_managed != 0; }
    engImageManager* GetManager() const { return m_manager; }
    void SetManager(engImageManager* manager)
    {
        m_manager = manager;
        m_managed = manager ? 1 : 0;
    }
    // How a released managed image hands itself back: the manager takes it
    // off its list, clears the link and releases it again. Installed by the
    // image manager; without it the image is released as an unmanaged one.
    using ManagerReleaseFn = void (*)(engImageManager* manager, engImage* image);
    static void SetManagerReleaseHook(ManagerReleaseFn fn) { s_managerRelease = fn; }

protected:
    // The quad of a width x height box around centre through the matrix,
    // showing the texture area uLeft..uRight x vTop..vBottom with this
    // image's handle; flags bit 1 mirrors it across, bit 2 upside down.
    void BuildQuadOfBox(const Matrix3& matrix, const vec2<float>& centre, float width, float height, float uLeft,
                        float uRight, float vTop, float vBottom, engQuad& out, int flags) const;

    int32_t m_handle = -1;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_loadFlags = 0;
    int32_t m_managed = 0;
    engImageManager* m_manager = nullptr;
    int32_t m_imageDataId = -1;

private:
    static inline ManagerReleaseFn s_managerRelease = nullptr;
};
