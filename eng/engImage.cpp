/*
 * Links an image file or image data buffer to an Engine library texture and draws it. Init only
 * checks that a source exists and sets m_state. Precache creates the texture on demand and records
 * its size, and Unprecache frees it. Release gives up the buffer, the texture and the path, or
 * hands the image back to its manager. Every Draw and DrawPart overload funnels into a float
 * version that precaches and then calls g_engine, and the quad builders produce engQuad data for
 * batch drawing.
 */
#include "eng/engImage.h"

#include <utility>

#include "eng/engFile.h"
#include "eng/engFileSystem.h"
#include "eng/engLog.h"
#include "eng/layout/engTransform.h"
#include "platform/engine/IEngine.h"

namespace {

// An empty suffix is refused, because rfind would find it at the end and report a cut that erased
// nothing. Example: "a.png.png" cut at ".png" leaves "a.png".
template <class C>
bool CutAtLastImpl(BaseString<C>& text, const BaseString<C>& suffix)
{
    if (suffix.empty())
        return false;
    const size_t at = text.rfind(suffix);
    if (at == BaseString<C>::npos)
        return false;
    text.erase(at);
    return true;
}

bool Exists(const WString& name)
{
    // FileExists takes UTF-8, so the wide name is converted first.
    return FileExists(engStringConverter::Instance()->ToUtf8(name.c_str()).c_str());
}

EngineRect ToEngineRect(const engRect& r)
{
    EngineRect e;
    e.x = static_cast<float>(r.x);
    e.y = static_cast<float>(r.y);
    e.w = static_cast<float>(r.w);
    e.h = static_cast<float>(r.h);
    return e;
}

}  // namespace

bool CutAtLast(WString& text, const WString& suffix)
{
    return CutAtLastImpl(text, suffix);
}

bool CutAtLast(String& text, const String& suffix)
{
    return CutAtLastImpl(text, suffix);
}

// Calls this class's own Release explicitly, which is also what virtual dispatch gives during
// destruction.
engImage::~engImage()
{
    engImage::Release();
}

void engImage::Init()
{
    // A state of 0 means not yet inited. A buffer id marks the image inited without any file
    // check, and an empty path leaves it at 0.
    if (m_state != 0)
        return;
    if (m_imageDataId >= 0) {
        m_state = 1;
        return;
    }
    if (m_path.empty())
        return;

    // Each known extension is cut in turn, so the checks below can try every extension on the bare
    // name. Because CutAtLast erases to the end, "x.png.bak" becomes "x".
    WString name = m_path;
    CutAtLast(name, u".png");
    CutAtLast(name, u".jpg");
    CutAtLast(name, u".tga");
    if (Exists(name) || Exists(name + u".png") || Exists(name + u".jpg") || Exists(name + u".tga")) {
        m_state = 1;
        return;
    }

    // The second pass: the same name with "_" before the file name.
    for (char16_t& c : name) {
        // Backslashes become slashes so that rfind finds the last separator of either kind.
        // Example: "gfx\btn" becomes "gfx/_btn", and a name without a separator gets "_" at its
        // start.
        if (c == u'\\')
            c = u'/';
    }
    const size_t slash = name.rfind(u'/');
    const size_t at = slash == WString::npos ? 0 : slash + 1;
    name = WString(name.substr(0, at)) + u"_" + WString(name.substr(at));
    if (Exists(name) || Exists(name + u".png") || Exists(name + u".tga"))
        m_state = 1;
}

bool engImage::Precache()
{
    if (m_state == 0)
        return false;
    if (m_precached)
        return true;
    if (!g_engine)
        return false;
    // A buffer id takes priority over the path. The path is passed exactly as stored, with or
    // without an extension.
    if (m_imageDataId >= 0)
        m_handle = g_engine->TextureFromImage(m_imageDataId, m_loadFlags);
    else if (!m_path.empty())
        m_handle = g_engine->TextureLoad(m_path.c_str(), m_loadFlags);
    else
        m_handle = -1;

    if (m_handle >= 0) {
        m_precached = 1;
        int w = 0, h = 0;
        g_engine->TextureGetSize(m_handle, w, h);
        m_width = w;
        m_height = h;
        return true;
    }
    // On failure the state goes back to 0, so later Precache calls return false at once until Init
    // succeeds again. The stored path is logged.
    m_handle = -1;
    m_state = 0;
    String line = "Can't precache inited image '%1'";
    ReplaceArg(line, engStringConverter::Instance()->ToUtf8(m_path.c_str()));
    LogWrite(kLogError, line);
    return false;
}

void engImage::Unprecache()
{
    // The flag is cleared before the texture is released, and m_handle goes to -1 so no draw uses
    // the freed texture.
    if (!m_precached)
        return;
    m_precached = 0;
    if (g_engine && m_handle >= 0)
        g_engine->TextureRelease(m_handle);
    m_handle = -1;
}

void engImage::Release()
{
    // This balances the ImageRetain done in SetImageData and runs on both the managed and
    // unmanaged paths.
    if (m_imageDataId >= 0) {
        if (g_engine)
            g_engine->ImageRelease(m_imageDataId);
        m_imageDataId = -1;
    }
    if (m_managed && m_manager && s_managerRelease) {
        // The manager takes us off its list, clears the link and calls
        // Release again, which then takes the unmanaged path.
        s_managerRelease(m_manager, this);
        m_managed = 0;
        m_manager = nullptr;
    } else {
        m_managed = 0;
        m_manager = nullptr;
        m_state = 0;
        Unprecache();
        m_path.clear();
    }
    // The size is cleared on both paths, so GetSize reads 0 x 0 until the next Precache.
    m_width = 0;
    m_height = 0;
}

void engImage::SetImageData(int imageDataId)
{
    // Passing the current id again skips the release, so the texture and retain are kept.
    if (imageDataId == m_imageDataId)
        return;
    // The path is cleared after Release, because the managed path of Release leaves it in place.
    // The new id is retained, which balances the ImageRelease in Release. A negative id leaves the
    // image empty, since Init then finds no path.
    Release();
    m_path.clear();
    m_imageDataId = imageDataId;
    if (imageDataId >= 0 && g_engine)
        g_engine->ImageRetain(imageDataId);
    Init();
}

void engImage::UpdateFromImageData()
{
    // Needs both a buffer and a live texture; in any other case nothing is uploaded.
    if (m_imageDataId >= 0 && m_precached && g_engine)
        g_engine->TextureUpdate(m_handle, m_imageDataId);
}

// ---- Whole image ----------------------------------------------------------------

int engImage::Draw(const vec2<float>& pos, int flags)
{
    return Draw(pos.x, pos.y, flags);
}

int engImage::Draw(const vec2<int>& pos, int flags)
{
    return Draw(static_cast<float>(pos.x), static_cast<float>(pos.y), flags);
}

// The float overloads without angle, scale or centre end here; the vector and int forms only
// convert their arguments.
int engImage::Draw(float x, float y, int flags)
{
    if (!Precache())
        return 0;
    return g_engine->DrawImage(m_handle, x, y, flags);
}

int engImage::Draw(int x, int y, int flags)
{
    return Draw(static_cast<float>(x), static_cast<float>(y), flags);
}

int engImage::Draw(const vec2<float>& pos, float angle, int flags)
{
    return Draw(pos.x, pos.y, angle, flags);
}

int engImage::Draw(float x, float y, float angle, int flags)
{
    if (!Precache())
        return 0;
    // With no scale given, both scales are 1.
    return g_engine->DrawImageRotated(m_handle, x, y, angle, 1.0f, 1.0f, flags);
}

int engImage::Draw(const vec2<float>& pos, float angle, const vec2<float>& scale, const vec2<float>& centre,
                   int flags)
{
    return Draw(pos.x, pos.y, angle, scale, centre, flags);
}

int engImage::Draw(const vec2<float>& pos, float angle, const vec2<float>& scale, int flags)
{
    return Draw(pos.x, pos.y, angle, scale, flags);
}

int engImage::Draw(float x, float y, float angle, const vec2<float>& scale, const vec2<float>& centre, int flags)
{
    if (!Precache())
        return 0;
    return g_engine->DrawImageTransformed(m_handle, x, y, angle, scale.x, scale.y, centre.x, centre.y, flags);
}

int engImage::Draw(float x, float y, float angle, const vec2<float>& scale, int flags)
{
    if (!Precache())
        return 0;
    return g_engine->DrawImageRotated(m_handle, x, y, angle, scale.x, scale.y, flags);
}

int engImage::Draw(const engTransform& transform, int flags)
{
    // The transform gives position, angle and scale, with no centre, so this is the rotated draw
    // rather than the transformed one.
    return Draw(transform.GetPosition().x, transform.GetPosition().y, transform.GetAngle(), transform.GetScale(),
                flags);
}

// ---- A region of the image --------------------------------------------------------

int engImage::DrawPart(const vec2<float>& pos, const engRect& rect, int flags)
{
    return DrawPart(pos.x, pos.y, rect, flags);
}

int engImage::DrawPart(const vec2<int>& pos, const engRect& rect, int flags)
{
    return DrawPart(static_cast<float>(pos.x), static_cast<float>(pos.y), rect, flags);
}

int engImage::DrawPart(float x, float y, const engRect& rect, int flags)
{
    if (!Precache())
        return 0;
    // The source rectangle's int pixels become floats in an EngineRect.
    return g_engine->DrawImageRegion(m_handle, ToEngineRect(rect), x, y, flags);
}

int engImage::DrawPart(int x, int y, const engRect& rect, int flags)
{
    return DrawPart(static_cast<float>(x), static_cast<float>(y), rect, flags);
}

int engImage::DrawPart(const vec2<float>& pos, float angle, const engRect& rect, int flags)
{
    return DrawPart(pos.x, pos.y, angle, rect, flags);
}

int engImage::DrawPart(float x, float y, float angle, const engRect& rect, int flags)
{
    if (!Precache())
        return 0;
    return g_engine->DrawImageRegionRotated(m_handle, ToEngineRect(rect), x, y, angle, 1.0f, 1.0f, flags);
}

int engImage::DrawPart(const vec2<float>& pos, float angle, const vec2<float>& scale, const vec2<float>& centre,
                       const engRect& rect, int flags)
{
    return DrawPart(pos.x, pos.y, angle, scale, centre, rect, flags);
}

int engImage::DrawPart(const vec2<float>& pos, float angle, const vec2<float>& scale, const engRect& rect, int flags)
{
    return DrawPart(pos.x, pos.y, angle, scale, rect, flags);
}

int engImage::DrawPart(float x, float y, float angle, const vec2<float>& scale, const vec2<float>& centre,
                       const engRect& rect, int flags)
{
    if (!Precache())
        return 0;
    return g_engine->DrawImageRegionTransformed(m_handle, ToEngineRect(rect), x, y, angle, scale.x, scale.y,
                                                centre.x, centre.y, flags);
}

int engImage::DrawPart(float x, float y, float angle, const vec2<float>& scale, const engRect& rect, int flags)
{
    if (!Precache())
        return 0;
    return g_engine->DrawImageRegionRotated(m_handle, ToEngineRect(rect), x, y, angle, scale.x, scale.y, flags);
}

// ---- Quads ------------------------------------------------------------------------

void engImage::BuildQuad(const Matrix3& matrix, const vec2<float>& centre, engQuad& out, int flags)
{
    // Covers the whole texture, from 0 to 1 on both axes, at the image's size, which reads 0 x 0
    // until Precache has run.
    BuildQuadOfBox(matrix, centre, static_cast<float>(m_width), static_cast<float>(m_height), 0.0f, 1.0f, 0.0f, 1.0f,
                   out, flags);
}

void engImage::BuildQuadOfBox(const Matrix3& matrix, const vec2<float>& centre, float width, float height,
                              float uLeft, float uRight, float vTop, float vBottom, engQuad& out, int flags) const
{
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    // Corners run clockwise from top-left, in the same order as the vertices of AddQuad.
    const vec2<float> corners[4] = {
        {centre.x - hw, centre.y - hh},
        {centre.x + hw, centre.y - hh},
        {centre.x + hw, centre.y + hh},
        {centre.x - hw, centre.y + hh},
    };
    // Mirroring swaps the ends of the texture range. Example: with flags = 1, u runs {1, 0, 0, 1}
    // across the corners instead of {0, 1, 1, 0}.
    if (flags & 1)
        std::swap(uLeft, uRight);
    if (flags & 2)
        std::swap(vTop, vBottom);
    const float us[4] = {uLeft, uRight, uRight, uLeft};
    const float vs[4] = {vTop, vTop, vBottom, vBottom};
    out.handle = m_handle;
    for (int i = 0; i < 4; ++i) {
        const vec2<float> p = matrix.Transform(corners[i]);
        out.v[i] = engVertex{p.x, p.y, us[i], vs[i]};
    }
}

// Precaches first, so a live image has its texture made before the handle is read.
int engImage::GetHandle()
{
    Precache();
    return m_handle;
}
