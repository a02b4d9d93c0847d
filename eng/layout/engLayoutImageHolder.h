// The common base of the layout kinds that show images (image, scroll,
// button, check box, bar, slider). A holder owns a fixed number of image
// slots and sound slots chosen by its kind, an optional particle effect that
// follows the object, mirroring, and a resize mode in which image slot 0 is
// drawn as a nine-piece frame stretched or tiled over the object's size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/BaseString.h"
#include "eng/engImage.h"
#include "eng/engQuad.h"
#include "eng/layout/engLayoutObject.h"

class engParticleEmitterRef;
class engSound;

// One picture of a holder with its slice metrics (pixels): the widths of
// the left and right columns, the heights of the top and bottom rows and
// the size of the middle cell.
struct ImageSlot {
    String name;
    engImage image;
    float left = 0.0f;
    float top = 0.0f;
    float centreWidth = 0.0f;
    float centreHeight = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct SoundSlot {
    String name;
    engSound* sound = nullptr;  // owned; made when the holder is precached
};

class engLayoutImageHolder : public engLayoutObject {
public:
    enum ResizeType : int32_t { kResizeRepeat = 0, kResizeScale = 1 };
    // Border bits: which pieces of the frame are built.
    enum BorderBit : int32_t { kBorderTop = 0, kBorderBottom = 1, kBorderLeft = 2, kBorderRight = 3, kBorderCentre = 4 };

    engLayoutImageHolder(int32_t imageCount, int32_t soundCount);
    ~engLayoutImageHolder() override;

    // ---- Added operations --------------------------------------------------------------
    virtual void SetEffect(const char* name);
    virtual const char* GetEffect() const { return m_effectName.c_str(); }
    virtual void SetFlipX(bool flip);
    virtual bool GetFlipX() const { return m_flipX; }
    virtual void SetFlipY(bool flip);
    virtual bool GetFlipY() const { return m_flipY; }
    virtual void SetEffectBefore(bool before) { m_effectBefore = before ? 1 : 0; }
    virtual bool IsEffectBefore() const { return m_effectBefore != 0; }
    virtual void SetResize(bool resize);
    virtual bool IsResize() const { return m_resize; }
    virtual void SetResizeType(int32_t type);
    virtual int32_t GetResizeType() const { return m_resizeType; }
    // Draws image slot index shifted by offset; false when its image is not
    // initialised.
    virtual bool DrawImage(int32_t index, const vec2<float>& offset);
    // false when the slot has no sound (not precached, or no name).
    virtual bool PlaySound(int32_t index);
    virtual engImage* GetImage(int32_t index);
    virtual int32_t GetImageCount() const { return m_imageCount; }
    virtual void SetBorder(int32_t bit, bool on);
    virtual bool GetBorder(int32_t bit) const;
    virtual void RebuildQuads();
    virtual void TransformQuads();

    // ---- Replaced operations -----------------------------------------------------------
    int32_t GetQuadCount() const override { return static_cast<int32_t>(m_localQuads.size()); }
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;
    // Succeeds when the holder has an image slot. The object base raises the
    // "init" event of the object.
    int32_t OnInit() override;
    void OnUpdate(float dt) override;
    void OnTransformUpdated() override;
    int32_t OnPrecache() override;
    int32_t OnUnprecache() override;
    void OnAlphaChanged() override;
    void CollectResources(std::vector<String>& names) override;

    // ---- Not virtual ---------------------------------------------------------------------
    // Loads the slot's picture from the name; slot 0 without the "scale"
    // resize type gives the object the picture's size.
    void SetImage(const char* name, int32_t index);
    void SetSecondSound(const char* name);
    // Reads or derives the slice metrics of every slot (only in resize mode).
    void UpdateSliceMetrics();

    ImageSlot& GetSlot(int32_t index) { return m_images[static_cast<size_t>(index)]; }
    const ImageSlot& GetSlot(int32_t index) const { return m_images[static_cast<size_t>(index)]; }
    int32_t GetSoundCount() const { return m_soundCount; }
    const SoundSlot& GetSoundSlot(int32_t index) const { return m_sounds[static_cast<size_t>(index)]; }
    engParticleEmitterRef* GetEffectObject() const { return m_effect; }
    int32_t GetVisualState() const { return m_visualState; }
    const std::vector<engQuad>& GetLocalQuads() const { return m_localQuads; }
    const std::vector<engQuad>& GetWorldQuads() const { return m_worldQuads; }
    bool IsResizeLocked() const { return m_resizeLocked; }

protected:
    // The alpha that the effect takes: colour alpha / 255 times the
    // object's alpha, within 0..1.
    float EffectAlpha() const;
    void DeleteEffect();
    void DeleteSounds();
    bool ValidImage(int32_t index) const { return index >= 0 && index < m_imageCount; }
    // Puts the slot's image through its load; an empty name unloads it.
    static void LoadSlotImage(ImageSlot& slot);

    int32_t m_imageCount;
    int32_t m_soundCount;
    std::unique_ptr<ImageSlot[]> m_images;
    std::unique_ptr<SoundSlot[]> m_sounds;
    // The kinds' visual state (the button's normal, hovered and pressed).
    int32_t m_visualState = 0;
    String m_effectName;
    bool m_flipX = false;
    bool m_flipY = false;
    int32_t m_effectBefore = 0;
    bool m_resize = false;
    int32_t m_resizeType = kResizeRepeat;
    bool m_resizeLocked = false;
    engParticleEmitterRef* m_effect = nullptr;
    uint8_t m_border = 31;
    std::vector<engQuad> m_localQuads;
    std::vector<engQuad> m_worldQuads;
};
