// A drawable that owns one resource (as a rule an engImage) and carries its
// own placement: position, centre offset, angle, scale, colour and draw
// flags. It draws its resource directly through the Engine library or fills
// a quad for batched drawing. Frame animations and the game's sprites
// derive from it.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "core/Geometry.h"
#include "eng/engColoredItem.h"
#include "eng/engMatrix.h"
#include "eng/engQuad.h"
#include "eng/engResource.h"

class engSprite : public engAbstractResource, public engColoredItem {
public:
    engSprite() = default;
    // Releases (and deletes) the resource.
    ~engSprite() override;
    engSprite(const engSprite&) = delete;
    engSprite& operator=(const engSprite&) = delete;

    void Init() override {}
    // When initialised: unprecaches, releases and deletes the resource.
    void Release() override;
    // With no resource the flag is simply set; otherwise the resource's answer.
    bool Precache() override;
    void Unprecache() override;

    // The resource held so far is released and deleted; a new resource is
    // precached at once. Null leaves the sprite not initialised.
    virtual void SetResource(engAbstractResource* resource);
    // A new image loaded from the name; false (the sprite unchanged) for an
    // empty name or an image that cannot be found.
    virtual bool Load(const WString& name);
    virtual bool Load(const char* utf8Name);
    // SetResource(null).
    virtual void Clear();
    // Sets the draw colour to the sprite's and draws the resource with the
    // sprite's placement; 0 (and the colour untouched) unless precached.
    virtual int Draw();
    // The resource's quad through the sprite's placement; 0 unless precached.
    virtual int FillQuad(engQuad& out);
    virtual void Update(float dt) { (void)dt; }

    // The resource's size when precached, else (0, 0).
    vec2<int> GetSize() const;
    engAbstractResource* GetResource() const { return m_resource; }
    // [sx cos a, sy sin a, x; -sx sin a, sy cos a, y] with a in radians.
    Matrix3 GetPlacementMatrix() const;

    // Placement, set directly by owners.
    vec2<float> position;
    // The point of the picture (before rotation and scale) it is centred on.
    vec2<float> centre;
    float angle = 0.0f;  // degrees
    vec2<float> scale{1.0f, 1.0f};
    int32_t flags = 0;  // 1 mirrors horizontally, 2 vertically

protected:
    engAbstractResource* m_resource = nullptr;
};
