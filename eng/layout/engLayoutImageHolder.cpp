/*
 * Implements the shared base of the layout objects that show pictures. It holds image and sound
 * slot arrays sized once at construction, an optional particle emitter, mirroring, and a resize
 * mode that draws slot 0 as a frame of quads. In resize mode, data flows from UpdateSliceMetrics
 * (slice sizes per slot) into RebuildQuads (local quads for slot 0 at the object's size), then
 * into TransformQuads (mirrored and mapped to world space), and DrawImage draws those world quads.
 * Without resize, DrawImage draws the picture directly at the world transform. Sounds are loaded
 * only once the holder is precached, and OnPrecache runs the whole metrics-to-quads chain at its
 * end.
 */
#include "eng/layout/engLayoutImageHolder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/QuadMath.h"
#include "eng/engFile.h"
#include "eng/engFileSystem.h"
#include "eng/engGraphics.h"
#include "eng/engParticles.h"
#include "eng/engSound.h"
#include "platform/engine/Platform.h"

namespace {

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Rounds to the nearest whole number with halves going up: 2.5 gives 3 and -2.5 gives -2.
float RoundHalfUp(float v)
{
    return std::floor(v + 0.5f);
}

// The metrics file of a picture: its name cut at the first ".png", then ".txt".
String MetricsFileName(const String& imageName)
{
    String name = imageName;
    // Only the first ".png" counts and everything after it is dropped, so "ui/a.png" gives
    // "ui/a.txt". A name without ".png" just gets ".txt" appended.
    const size_t at = name.find(".png");
    if (at != String::npos)
        name.erase(at);
    return name + ".txt";
}

// Only the first line is read. It needs at least six space-separated fields in the order left,
// top, centre width, centre height, right, bottom; extra fields are ignored and runs of spaces
// count as one separator. On a missing or unreadable file, or fewer than six fields, it returns
// false without touching out.
bool ReadMetricsFile(const String& path, float out[6])
{
    if (!FileExists(path.c_str()))
        return false;
    engTextFile file(path.c_str(), engFile::kRead);
    if (!file.CanRead())
        return false;
    String line;
    file.ReadLine(line, 256);
    std::vector<String> pieces;
    for (const String& p : line.Split(' ')) {
        if (!p.empty())
            pieces.push_back(p);
    }
    if (pieces.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i)
        out[i] = Platform::string_atof(pieces[static_cast<size_t>(i)].c_str());
    return true;
}

// left = right and centre along one axis from the picture's length.
void DeriveMetrics(int length, float& first, float& centre, float& last)
{
    // Pictures of 60 pixels or more get fixed 20-pixel edges with the rest as centre, so 100 gives
    // 20, 60, 20. Shorter ones split into thirds with the remainder in the centre: 10 gives 3, 4,
    // 3, and 2 gives 0, 2, 0.
    if (length >= 60) {
        first = last = 20.0f;
        centre = static_cast<float>(length - 40);
    } else {
        const int q = length / 3;
        const int r = length % 3;
        first = last = static_cast<float>(q);
        centre = static_cast<float>(q + r);
    }
}

}  // namespace

// Negative counts become 0. Image slots are always allocated, but sound slots only when there is
// at least one. For a holder without sounds m_sounds stays null, and the sound loops rely on
// m_soundCount being 0.
engLayoutImageHolder::engLayoutImageHolder(int32_t imageCount, int32_t soundCount)
    : m_imageCount(std::max(0, imageCount)), m_soundCount(std::max(0, soundCount))
{
    m_images.reset(new ImageSlot[static_cast<size_t>(m_imageCount)]);
    if (m_soundCount > 0)
        m_sounds.reset(new SoundSlot[static_cast<size_t>(m_soundCount)]);
    // Free size and click consumption start off. SetResize and ReadXml turn free size on together
    // with resize mode.
    m_flags &= ~((1u << kFlagFreeSize) | (1u << kFlagConsumesClick));
}

engLayoutImageHolder::~engLayoutImageHolder()
{
    // Sounds and the emitter are owned raw pointers, released and deleted here. Image slots
    // release their pictures, and the arrays themselves are freed by unique_ptr.
    DeleteSounds();
    DeleteEffect();
    for (int32_t i = 0; i < m_imageCount; ++i)
        m_images[static_cast<size_t>(i)].image.Release();
}

void engLayoutImageHolder::DeleteEffect()
{
    // Releases, deletes and nulls the emitter, so a second call, or a call with no effect, does
    // nothing.
    if (m_effect) {
        m_effect->Release();
        delete m_effect;
        m_effect = nullptr;
    }
}

void engLayoutImageHolder::DeleteSounds()
{
    for (int32_t i = 0; i < m_soundCount; ++i) {
        SoundSlot& slot = m_sounds[static_cast<size_t>(i)];
        if (slot.sound) {
            slot.sound->Release();
            delete slot.sound;
            slot.sound = nullptr;
        }
    }
}

float engLayoutImageHolder::EffectAlpha() const
{
    // 0.003921569 is 1/255: colour alpha 128 with object alpha 1 gives about 0.5, while colour
    // alpha 255 with object alpha 2 is cut back to 1.
    return Clamp01(static_cast<float>(m_color.a) * 0.003921569f * m_alpha);
}

void engLayoutImageHolder::LoadSlotImage(ImageSlot& slot)
{
    slot.image.Load(slot.name.c_str());
}

// ---- Effect, flips, resize --------------------------------------------------------

void engLayoutImageHolder::SetEffect(const char* name)
{
    const String text = name ? name : "";
    // An unchanged name keeps the current emitter. The precache state is read before the old
    // emitter is deleted.
    if (text == m_effectName)
        return;
    const bool wasPrecached = IsPrecached();
    DeleteEffect();
    m_effectName = text;
    // An empty name leaves the holder with no effect at all.
    if (m_effectName.empty())
        return;
    m_effect = engParticleManager::Instance()->CreateEmitter(m_effectName);
    if (!m_effect)
        return;
    // A new emitter is precached and shaped here only if the holder already is; otherwise
    // OnPrecache precaches it and OnAlphaChanged sets its alpha.
    if (wasPrecached) {
        m_effect->Precache();
        m_effect->SetAlpha(Clamp01(GetAlpha()));
        m_effect->useShapeChannels = 0;
        const vec2<float> scale = GetWorldTransform().GetScale();
        // Here the emitter's shape is the object's size times the world scale.
        m_effect->shapeWidth = m_size.x * scale.x;
        m_effect->shapeHeight = m_size.y * scale.y;
    }
}

void engLayoutImageHolder::SetFlipX(bool flip)
{
    if (flip == m_flipX)
        return;
    // Mirroring changes only the world quads, so the local quads stay as built and TransformQuads
    // is enough.
    m_flipX = flip;
    TransformQuads();
}

void engLayoutImageHolder::SetFlipY(bool flip)
{
    if (flip == m_flipY)
        return;
    m_flipY = flip;
    TransformQuads();
}

void engLayoutImageHolder::SetResize(bool resize)
{
    // Locked holders never change mode.
    if (m_resizeLocked || resize == m_resize)
        return;
    m_resize = resize;
    SetFlag(kFlagFreeSize, resize);
    // Turning resize on recomputes slice metrics and both quad lists. Turning it off snaps the
    // object to slot 0's picture size, or 0 by 0 without a slot.
    if (resize) {
        UpdateSliceMetrics();
        RebuildQuads();
        TransformQuads();
    } else {
        const vec2<int> s = m_imageCount > 0 ? m_images[0].image.GetSize() : vec2<int>(0, 0);
        SetSize(static_cast<float>(s.x), static_cast<float>(s.y));
    }
}

void engLayoutImageHolder::SetResizeType(int32_t type)
{
    if (type == m_resizeType)
        return;
    // The type reaches BuildBorderQuads as desc.scale, so the quads are rebuilt; outside resize
    // mode RebuildQuads returns at once.
    m_resizeType = type;
    RebuildQuads();
    TransformQuads();
}

void engLayoutImageHolder::SetBorder(int32_t bit, bool on)
{
    // Bits outside 0..4 are ignored, as is setting a bit to its current value. m_border starts at
    // 31 with all five pieces on, so clearing kBorderCentre turns it into 15.
    if (bit < 0 || bit > 4 || GetBorder(bit) == on)
        return;
    if (on)
        m_border = static_cast<uint8_t>(m_border | (1u << bit));
    else
        m_border = static_cast<uint8_t>(m_border & ~(1u << bit));
    RebuildQuads();
    TransformQuads();
}

bool engLayoutImageHolder::GetBorder(int32_t bit) const
{
    return bit >= 0 && bit <= 4 && (m_border >> bit & 1u) != 0;
}

engImage* engLayoutImageHolder::GetImage(int32_t index)
{
    return ValidImage(index) ? &m_images[static_cast<size_t>(index)].image : nullptr;
}

// ---- Images and sounds -------------------------------------------------------------

void engLayoutImageHolder::SetImage(const char* name, int32_t index)
{
    if (!ValidImage(index))
        return;
    ImageSlot& slot = m_images[static_cast<size_t>(index)];
    const char* text = name ? name : "";
    // A name that string_compare finds equal to the current one returns without reloading. A null
    // name counts as empty.
    if (Platform::string_compare(text, slot.name.c_str(), false) == 0)
        return;
    slot.name = text;
    LoadSlotImage(slot);
    if (IsPrecached())
        slot.image.Precache();
    // Only slot 0 sizes the object, and not with the scale resize type, where the object keeps its
    // size. A 0 by 0 picture also leaves the size alone.
    if (index == 0 && m_resizeType != kResizeScale) {
        const vec2<int> s = slot.image.GetSize();
        if (s.x != 0 || s.y != 0)
            SetSize(static_cast<float>(s.x), static_cast<float>(s.y));
    }
}

void engLayoutImageHolder::SetSecondSound(const char* name)
{
    // Works on sound slot 1 only, and does nothing for holders with fewer than two sounds.
    if (m_soundCount < 2)
        return;
    SoundSlot& slot = m_sounds[1];
    const String text = name ? name : "";
    if (text == slot.name)
        return;
    slot.name = text;
    // The old sound is freed even when the holder is not precached. In that case OnPrecache loads
    // the new one later from the name.
    if (slot.sound) {
        slot.sound->Release();
        delete slot.sound;
        slot.sound = nullptr;
    }
    if (IsPrecached())
        slot.sound = engSoundManager::Instance()->LoadSound(slot.name.c_str());
}

bool engLayoutImageHolder::PlaySound(int32_t index)
{
    if (index < 0 || index >= m_soundCount)
        return false;
    engSound* sound = m_sounds[static_cast<size_t>(index)].sound;
    if (!sound)
        return false;
    sound->Play();
    return true;
}

// ---- Frames ----------------------------------------------------------------------------

void engLayoutImageHolder::UpdateSliceMetrics()
{
    if (!m_resize)
        return;
    for (int32_t i = 0; i < m_imageCount; ++i) {
        ImageSlot& slot = m_images[static_cast<size_t>(i)];
        const vec2<int> size = slot.image.GetSize();
        float m[6];
        // Each slot takes, in order of preference: a metrics file beside the picture; the metrics
        // of the previous slot when both pictures have the same size; or values derived from its
        // own size. Slots run in order, so a copied slot gets the previous slot's final values.
        if (ReadMetricsFile(MetricsFileName(slot.name), m)) {
            slot.left = m[0];
            slot.top = m[1];
            slot.centreWidth = m[2];
            slot.centreHeight = m[3];
            slot.right = m[4];
            slot.bottom = m[5];
        } else if (i > 0 && m_images[static_cast<size_t>(i - 1)].image.GetSize() == size) {
            const ImageSlot& prev = m_images[static_cast<size_t>(i - 1)];
            slot.left = prev.left;
            slot.top = prev.top;
            slot.centreWidth = prev.centreWidth;
            slot.centreHeight = prev.centreHeight;
            slot.right = prev.right;
            slot.bottom = prev.bottom;
        } else {
            DeriveMetrics(size.x, slot.left, slot.centreWidth, slot.right);
            DeriveMetrics(size.y, slot.top, slot.centreHeight, slot.bottom);
        }
        // Once the picture is precached, its real size overrides the stored centre sizes, so the
        // three parts always add up to the picture. A 100-pixel-wide picture with edges 20 and 30
        // gets a centre width of 50, whatever the file said.
        if (slot.image.IsPrecached()) {
            slot.centreWidth = static_cast<float>(size.x) - slot.left - slot.right;
            slot.centreHeight = static_cast<float>(size.y) - slot.top - slot.bottom;
        }
    }
}

void engLayoutImageHolder::RebuildQuads()
{
    // Outside resize mode the local quads are left exactly as they were.
    if (!m_resize)
        return;
    m_localQuads.clear();
    if (m_imageCount == 0)
        return;
    ImageSlot& slot = m_images[0];
    // Zero left and top edges (for example a picture under 3 pixels wide and high, whose derived
    // edges are 0) leave the quad list empty. A 0 by 0 picture does the same, and GetQuadCount
    // then reports 0.
    if (slot.left == 0.0f && slot.top == 0.0f)
        return;
    if (slot.image.GetSize() == vec2<int>(0, 0))
        return;
    engBorderDesc desc;
    desc.mask = m_border;
    desc.scale = m_resizeType;
    // Slice sizes are rounded half up to whole pixels before BuildBorderQuads sees them, so an
    // edge of 19.5 becomes 20.
    desc.left = static_cast<int32_t>(RoundHalfUp(slot.left));
    desc.top = static_cast<int32_t>(RoundHalfUp(slot.top));
    desc.centreWidth = static_cast<int32_t>(RoundHalfUp(slot.centreWidth));
    desc.centreHeight = static_cast<int32_t>(RoundHalfUp(slot.centreHeight));
    desc.right = static_cast<int32_t>(RoundHalfUp(slot.right));
    desc.bottom = static_cast<int32_t>(RoundHalfUp(slot.bottom));
    engGraphics::Instance()->BuildBorderQuads(slot.image.GetHandle(), desc, m_size, m_localQuads);
}

void engLayoutImageHolder::TransformQuads()
{
    // The world list is resized first, so an emptied local list also empties the world one.
    m_worldQuads.resize(m_localQuads.size());
    if (m_localQuads.empty())
        return;
    const Matrix3& world = GetWorldMatrix();
    for (size_t i = 0; i < m_localQuads.size(); ++i) {
        engQuad q = m_localQuads[i];
        // Mirroring negates local coordinates before the world matrix is applied, so it happens
        // about the object's local origin; both flips can apply to the same quad.
        if (m_flipX) {
            for (engVertex& v : q.v)
                v.x = -v.x;
            std::swap(q.v[0], q.v[1]);
            std::swap(q.v[2], q.v[3]);
        }
        if (m_flipY) {
            for (engVertex& v : q.v)
                v.y = -v.y;
            std::swap(q.v[0], q.v[3]);
            std::swap(q.v[1], q.v[2]);
        }
        MapQuadAffine(m_worldQuads[i], world.m, q);
    }
}

bool engLayoutImageHolder::DrawImage(int32_t index, const vec2<float>& offset)
{
    if (!ValidImage(index))
        return false;
    engImage& image = m_images[static_cast<size_t>(index)].image;
    if (!image.IsInited())
        return false;
    const engTransform& world = GetWorldTransform();
    // Without resize the whole picture goes through engImage::Draw with the angle turned to 360
    // minus the world angle. Flipping both axes is drawn as an extra 180-degree turn; a single
    // flip passes flag 1 for x or 2 for y.
    if (!m_resize) {
        const vec2<float> p = world.GetPosition() + offset;
        float angle = 360.0f - world.GetAngle();
        int flags = 0;
        if (m_flipX && m_flipY)
            angle += 180.0f;
        else if (m_flipX)
            flags = 1;
        else if (m_flipY)
            flags = 2;
        image.Draw(p, angle, world.GetScale(), flags);
        return true;
    }
    // In resize mode any slot is drawn in slot 0's frame geometry with its own image handle
    // written into the stored quads. The offset is added to a copy, so m_worldQuads stay
    // unshifted.
    const int handle = image.GetHandle();
    engGraphics* graphics = engGraphics::Instance();
    for (engQuad& q : m_worldQuads) {
        q.handle = handle;
        engQuad shifted = q;
        for (engVertex& v : shifted.v) {
            v.x += offset.x;
            v.y += offset.y;
        }
        graphics->DrawQuad(shifted);
    }
    return true;
}

// ---- Hooks ------------------------------------------------------------------------------

int32_t engLayoutImageHolder::OnInit()
{
    return m_imageCount >= 1 ? 1 : 0;
}

void engLayoutImageHolder::OnUpdate(float dt)
{
    if (m_effect)
        m_effect->Update(dt);
}

void engLayoutImageHolder::OnTransformUpdated()
{
    const engTransform& world = GetWorldTransform();
    if (m_effect) {
        // The emitter moves by the difference between the object's position and its own, so it
        // follows the object. Here its shape is the unscaled size and SetScale carries the scale.
        m_effect->Move(world.GetPosition() - m_effect->position);
        m_effect->SetScale(world.GetScale().x, world.GetScale().y);
        m_effect->shapeWidth = m_size.x;
        m_effect->shapeHeight = m_size.y;
        m_effect->SetAngle(world.GetAngle());
    }
    // Once precached in resize mode, the object cannot shrink below both edges plus a centre of at
    // most 20 pixels. Edges 20 and 20 with centre 60 give a minimum of 60; with centre 8 it is 48.
    if (m_resize && IsPrecached() && m_imageCount > 0) {
        const ImageSlot& slot = m_images[0];
        const float minW = slot.left + slot.right + std::min(slot.centreWidth, 20.0f);
        const float minH = slot.top + slot.bottom + std::min(slot.centreHeight, 20.0f);
        if (m_size.x < minW || m_size.y < minH)
            SetSize(std::max(m_size.x, minW), std::max(m_size.y, minH));
    }
    // Quads are redone on every transform change, since the size feeds BuildBorderQuads and the
    // world matrix feeds TransformQuads.
    RebuildQuads();
    TransformQuads();
}

int32_t engLayoutImageHolder::OnPrecache()
{
    for (int32_t i = 0; i < m_imageCount; ++i) {
        ImageSlot& slot = m_images[static_cast<size_t>(i)];
        slot.image.Precache();
        // If slot 0 fails to initialise, the whole precache fails before sounds, effect or quads
        // are touched; other slots are not checked.
        if (i == 0 && !slot.image.IsInited())
            return 0;
    }
    // With no image slot nothing was precached and the call fails.
    if (m_imageCount == 0)
        return 0;
    if (!m_resize) {
        const vec2<int> s = m_images[0].image.GetSize();
        SetSize(static_cast<float>(s.x), static_cast<float>(s.y));
    }
    for (int32_t i = 0; i < m_soundCount; ++i) {
        SoundSlot& slot = m_sounds[static_cast<size_t>(i)];
        // Unnamed sound slots stay null, so PlaySound returns false for them. An already loaded
        // sound is replaced.
        if (slot.name.empty())
            continue;
        if (slot.sound) {
            slot.sound->Release();
            delete slot.sound;
        }
        slot.sound = engSoundManager::Instance()->LoadSound(engStringConverter::Instance()->FromUtf8(slot.name.c_str()));
    }
    if (m_effect) {
        m_effect->Precache();
        // Gives the freshly precached emitter EffectAlpha.
        OnAlphaChanged();
    }
    // Metrics come after image precache so that the real picture sizes can correct the centre
    // sizes.
    UpdateSliceMetrics();
    RebuildQuads();
    TransformQuads();
    return 1;
}

int32_t engLayoutImageHolder::OnUnprecache()
{
    // Sounds are deleted outright and reloaded by the next OnPrecache, while pictures and the
    // emitter are only unprecached and keep their objects.
    for (int32_t i = 0; i < m_imageCount; ++i)
        m_images[static_cast<size_t>(i)].image.Unprecache();
    DeleteSounds();
    if (m_effect)
        m_effect->Unprecache();
    return 1;
}

void engLayoutImageHolder::OnAlphaChanged()
{
    if (m_effect)
        m_effect->SetAlpha(EffectAlpha());
}

void engLayoutImageHolder::CollectResources(std::vector<String>& names)
{
    for (int32_t i = 0; i < m_imageCount; ++i) {
        if (!m_images[static_cast<size_t>(i)].name.empty())
            names.push_back(m_images[static_cast<size_t>(i)].name);
    }
    for (int32_t i = 0; i < m_soundCount; ++i) {
        if (!m_sounds[static_cast<size_t>(i)].name.empty())
            names.push_back(m_sounds[static_cast<size_t>(i)].name);
    }
    // Empty names are skipped, and the effect is listed under a gfx/particles/ prefix.
    if (!m_effectName.empty())
        names.push_back("gfx/particles/" + m_effectName);
}

// ---- XML ----------------------------------------------------------------------------------

void engLayoutImageHolder::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    for (int32_t i = 0; i < m_imageCount; ++i) {
        ImageSlot& slot = m_images[static_cast<size_t>(i)];
        String name;
        // Attributes image0, image1, and so on map to slots by index. A missing attribute keeps
        // the slot's current name, and every image slot is reloaded either way.
        if (element.GetAttribute(("image" + IntToString(i)).c_str(), name))
            slot.name = name;
        LoadSlotImage(slot);
    }
    for (int32_t i = 0; i < m_soundCount; ++i) {
        String name;
        if (element.GetAttribute(("sound" + IntToString(i)).c_str(), name))
            m_sounds[static_cast<size_t>(i)].name = name;
    }
    String effect;
    if (element.GetAttribute("effect", effect))
        m_effectName = effect;
    // The emitter is rebuilt whenever a name is set, even an unchanged one. It is given the
    // object's alpha but is not precached here.
    if (!m_effectName.empty()) {
        DeleteEffect();
        m_effect = engParticleManager::Instance()->CreateEmitter(m_effectName);
        if (m_effect) {
            m_effect->SetAlpha(Clamp01(m_alpha));
            m_effect->useShapeChannels = 0;
        }
    }
    int fx = 0, fy = 0;
    if (element.GetVec2i("flip", fx, fy)) {
        // Flip values above 0 count as on.
        m_flipX = fx > 0;
        m_flipY = fy > 0;
    }
    element.GetInt("effbefore", m_effectBefore);
    // Locked holders ignore the resize attribute and leave their free-size flag alone.
    if (!m_resizeLocked) {
        int resize = 0;
        if (element.GetInt("resize", resize))
            m_resize = resize != 0;
        SetFlag(kFlagFreeSize, m_resize);
    }
    String type;
    // The type resets to repeat unless the attribute says "scale", so a missing attribute clears
    // an earlier scale.
    m_resizeType = kResizeRepeat;
    if (element.GetAttribute("resizetype", type)) {
        if (Platform::string_compare(type.c_str(), "scale", false) == 0)
            m_resizeType = kResizeScale;
    }
    String border;
    if (element.GetAttribute("border", border)) {
        // From the last character backwards: bit 0, 1, ... at most five.
        const int n = static_cast<int>(border.size());
        // "10110" sets bits 1, 2 and 4 and clears bits 0 and 3. Any character other than '0'
        // counts as 1, and a shorter string leaves the higher bits as they were.
        for (int k = 0; k < 5 && k < n; ++k) {
            const char c = border[static_cast<size_t>(n - 1 - k)];
            if (c == '0')
                m_border = static_cast<uint8_t>(m_border & ~(1u << k));
            else
                m_border = static_cast<uint8_t>(m_border | (1u << k));
        }
    }
}

void engLayoutImageHolder::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    // Image and sound names are written for every slot, empty ones too.
    for (int32_t i = 0; i < m_imageCount; ++i)
        element.SetAttribute(("image" + IntToString(i)).c_str(), m_images[static_cast<size_t>(i)].name.c_str());
    for (int32_t i = 0; i < m_soundCount; ++i)
        element.SetAttribute(("sound" + IntToString(i)).c_str(), m_sounds[static_cast<size_t>(i)].name.c_str());
    if (!m_effectName.empty())
        element.SetAttribute("effect", m_effectName.c_str());
    if (m_flipX || m_flipY)
        element.SetVec2i("flip", m_flipX ? 1 : 0, m_flipY ? 1 : 0);
    // effbefore is written only together with an effect.
    if (!m_effectName.empty())
        element.SetInt("effbefore", m_effectBefore);
    if (!m_resizeLocked)
        element.SetBool("resize", m_resize);
    if (m_resizeType == kResizeScale)
        element.SetAttribute("resizetype", "scale");
    // Written only when some piece is off, as five characters with bit 4 first, the order ReadXml
    // reads back. m_border 15 gives "01111".
    if ((m_border & 31u) != 31u) {
        char text[6];
        for (int k = 0; k < 5; ++k)
            text[k] = (m_border >> (4 - k) & 1u) ? '1' : '0';
        text[5] = 0;
        element.SetAttribute("border", text);
    }
}
