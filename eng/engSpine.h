// Spine skeletons in the framework: the runtime's file and texture hooks,
// the attachment loader for skeletons whose pictures are loose files, the
// skeleton data resource and a posed, animated skeleton that turns its
// attachments into coloured textured triangles for engGraphics.
//
//     engSpineSkeletonData data;
//     data.Load("spine/hero.json");          // stored as "spine/hero"
//     engSpineInstance* hero = data.CreateInstance();
//     hero->SetAnimation("walk", true);
//     hero->Update(dt);
//     engGraphics::Instance()->DrawColoredTriangles(hero->GetDrawnTriangles());
//     delete hero;                            // before the data is released
//
// A skeleton loads "<path>.json" with its atlas "<path>.atlas" when that
// exists; without an atlas every textured attachment is the picture file
// "<folder of path>/<attachment path>".
#pragma once

#include <cstdint>
#include <vector>

#include "core/BaseString.h"
#include "core/Color.h"
#include "eng/engMatrix.h"
#include "eng/engQuad.h"
#include "eng/engResource.h"
#include "platform/spine/spine.h"

// ---- Runtime hooks -------------------------------------------------------------

// Reads the whole file through engFile into a buffer from spMem_malloc and
// stores its size in *length. The buffer holds one extra NUL that *length
// does not count; callers use the length. Null and *length 0 when the file
// does not open or cannot be read whole.
char* _spUtil_readFile(const char* path, int* length);
// Loads the atlas page's picture as a precached engImage: the page's renderer
// object becomes the image and its size the picture's. On failure the page
// keeps no renderer object.
void _spAtlasPage_createTexture(spAtlasPage* page, const char* path);
// Deletes the page's image; a page without one is accepted.
void _spAtlasPage_disposeTexture(spAtlasPage* page);
// Installs the three hooks above in the runtime. Cheap; safe to repeat.
void engSpineInstallHooks();

// ---- Loose-picture attachment loader --------------------------------------------

// The runtime's loader record followed by the folder the pictures are loaded
// from. Made with the runtime's allocator; the JSON reader that receives it
// owns it and disposes it through Dispose.
struct SpineAttachmentLoader {
    spAttachmentLoader super;
    char* directory;  // owned, NUL-terminated

    // A loader for the folder (copied). createAttachment null: CreatePrecached.
    static SpineAttachmentLoader* Create(const char* directory, spCreateAttachmentFunc createAttachment = nullptr);
    // Frees the folder text, the operation table, the error texts and the loader.
    static void Dispose(spAttachmentLoader* loader);

    // Regions, meshes and skinned meshes get the picture "<directory>/<path>"
    // (just <path> when the folder is empty) as a precached engImage covering
    // the whole picture; the attachment owns the image. A picture that does
    // not load fails the attachment with "Can't load image <path>". Bounding
    // boxes need no picture; other kinds fail as unknown.
    static spAttachment* CreatePrecached(spAttachmentLoader* loader, spSkin* skin, spAttachmentType type,
                                         const char* name, const char* path);
    // Dispose function of the textured attachments made here: deletes the
    // image, then the runtime's own parts.
    static void DisposeAttachment(spAttachment* attachment);
};

// ---- Posed skeleton ----------------------------------------------------------------

class engSpineInstance {
public:
    // Meshes whose vertex values (skinned meshes: UV values) exceed this are
    // not drawn.
    static constexpr int kMaxMeshValues = 1000;

    // Takes ownership of the skeleton (may be null: the instance then does
    // nothing). usesAtlas tells how attachments carry their pictures.
    engSpineInstance(spSkeleton* skeleton, bool usesAtlas);
    ~engSpineInstance();
    engSpineInstance(const engSpineInstance&) = delete;
    engSpineInstance& operator=(const engSpineInstance&) = delete;

    // Each stores the value only when it differs and then marks the
    // transform dirty.
    void SetPosition(float x, float y);
    void SetScale(float scale);
    void SetAngle(float degrees);
    // The skeleton's mirror flags; a change marks the pose dirty.
    void SetFlip(bool horizontal, bool vertical);
    // Multiplies every slot colour; a change marks the pose dirty.
    void SetColor(const TBaseColor<int>& color);
    // Switches to the named skin (no skin when the data holds none of that
    // name) and returns to the setup pose; the current name does nothing.
    void SetSkin(const String& name);
    // Drops any running animation (back to the setup pose), then plays the
    // named one on track 0; an unknown name leaves no animation.
    void SetAnimation(const String& name, bool loop);
    // Drops the running animation and returns to the setup pose.
    void ClearAnimation();
    // Track 0 holds an entry that loops or has an animation.
    bool IsAnimating() const;
    // Advances the clock and the animation, then rebuilds what changed; the
    // drawn triangles are remade every call.
    void Update(float dt);
    // Draws the drawn triangles through engGraphics.
    void Draw() const;

    spSkeleton* GetSkeleton() const { return m_skeleton; }
    spAnimationState* GetAnimationState() const { return m_state; }
    spAnimationStateData* GetAnimationStateData() const { return m_stateData; }
    vec2<float> GetPosition() const { return vec2<float>(m_x, m_y); }
    float GetScale() const { return m_scale; }
    float GetAngle() const { return m_angle; }
    const Matrix3& GetTransform() const { return m_transform; }
    const TBaseColor<int>& GetColor() const { return m_color; }
    const String& GetSkinName() const { return m_skinName; }
    bool UsesAtlas() const { return m_usesAtlas != 0; }
    // Skeleton space, in drawing order.
    const std::vector<engColoredTriangle>& GetTriangles() const { return m_triangles; }
    // Mapped through the transform: what the owner draws.
    const std::vector<engColoredTriangle>& GetDrawnTriangles() const { return m_drawnTriangles; }

private:
    void SetupPose();
    void DisposeState();
    void RebuildTriangles();
    int ImageHandle(void* rendererObject) const;
    void AddRegion(const spSlot* slot, const spRegionAttachment* region, const TBaseColor<int>& color);
    void AddMesh(const float* world, int valueCount, const float* uvs, const int* triangles, int trianglesCount,
                 int handle, const TBaseColor<int>& color);

    spSkeleton* m_skeleton = nullptr;
    spAnimationState* m_state = nullptr;
    spAnimationStateData* m_stateData = nullptr;
    float m_x = 0.0f, m_y = 0.0f;
    float m_scale = 1.0f;
    float m_angle = 0.0f;
    Matrix3 m_transform;
    uint8_t m_transformDirty = 1;
    TBaseColor<int> m_color = TBaseColor<int>::White();
    String m_skinName;
    uint8_t m_usesAtlas = 0;
    std::vector<engColoredTriangle> m_triangles;
    std::vector<engColoredTriangle> m_drawnTriangles;
    uint8_t m_poseDirty = 1;
    uint8_t m_trianglesDirty = 1;
    std::vector<float> m_scratch;  // world positions of one mesh, sized from its counts
};

// ---- Skeleton data resource ----------------------------------------------------------

class engSpineSkeletonData : public engFileResource {
public:
    engSpineSkeletonData() = default;
    ~engSpineSkeletonData() override;

    // Cuts the stored path at its last ".json"; inited when "<path>.json" exists.
    void Init() override;
    // Both give the skeleton data (and its atlas) back.
    void Release() override;
    bool Precache() override;
    void Unprecache() override;

    // Precaches; null when that fails. The caller owns the instance and
    // deletes it before this resource is released.
    engSpineInstance* CreateInstance();

    spSkeletonData* GetSkeletonData() const { return m_skeletonData; }
    bool UsesAtlas() const { return m_usesAtlas != 0; }

private:
    void DisposeData();

    spSkeletonData* m_skeletonData = nullptr;
    int32_t m_usesAtlas = 0;
    // Region attachments refer to its pages: disposed after the skeleton data.
    spAtlas* m_atlas = nullptr;
};
