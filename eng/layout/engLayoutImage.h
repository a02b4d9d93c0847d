// The "image" kind: one picture (image slot 0), optionally drawn without
// alpha blending, with an effect that runs while the pointer hovers over
// it; and the "scroll" kind: a picture that repeats sideways and moves at a
// set speed.
#pragma once

#include <cstdint>

#include "eng/layout/engLayoutImageHolder.h"

class engLayoutImage : public engLayoutImageHolder {
public:
    engLayoutImage();
    ~engLayoutImage() override = default;

    void SetNoAlpha(bool noAlpha) { m_noAlpha = noAlpha; }
    bool IsNoAlpha() const { return m_noAlpha; }

    void OnDraw() override;
    void OnHover(bool inside) override;
    // Kind 9: a text value becomes the picture; any other value makes the
    // image answer with the name of its picture.
    void OnRequest(const engLayoutRequest& request) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

protected:
    bool m_noAlpha = false;
};

class engLayoutImageScroll : public engLayoutImage {
public:
    // Tiles made for one row; a wider object leaves the rest empty.
    static constexpr int kMaxTiles = 4096;

    engLayoutImageScroll();
    ~engLayoutImageScroll() override = default;

    // 0 also stops the picture.
    virtual void SetSpeed(float speed);
    virtual float GetSpeed() const { return m_speed; }
    // Shifts the picture to x (modulo the object's width).
    virtual void SetPos(float x);
    virtual float GetPos() const { return m_pos; }
    // A scroll without speed does not play.
    virtual void SetPlay(bool play);
    virtual bool IsPlaying() const { return m_play; }

    void OnDraw() override;
    void OnUpdate(float dt) override;
    // A scroll is always exactly as tall as its picture.
    void OnResized() override;
    void OnRequest(const engLayoutRequest& request) override;
    // The picture tiled along x at its own size, shifted right by the offset.
    void RebuildQuads() override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

    float GetOffset() const { return m_offset; }

private:
    bool m_play = false;
    float m_speed = 0.0f;
    float m_offset = 0.0f;
    float m_pos = 0.0f;
};
