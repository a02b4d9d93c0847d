/*
 * Connects the Spine runtime to the engine and turns posed skeletons into coloured triangles. The
 * runtime hooks read files through engFile and turn each atlas page into an engImage; without an
 * atlas, SpineAttachmentLoader loads one picture per attachment from the skeleton's folder.
 * engSpineSkeletonData checks for "<path>.json" in Init, loads the atlas or pictures and the
 * skeleton data in Precache, and makes engSpineInstance objects on that shared data. An instance
 * keeps its triangles in skeleton space and rebuilds them only when its pose is dirty. Each Update
 * copies them through its position, scale and angle into the list Draw hands to engGraphics.
 */
#include "eng/engSpine.h"

#include <cmath>
#include <cstring>

#include "eng/engFile.h"
#include "eng/engGraphics.h"
#include "eng/engImage.h"
#include "eng/engLog.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

// ---- Runtime hooks -------------------------------------------------------------

char* _spUtil_readFile(const char* path, int* length)
{
    // A null length is pointed at a local, so the function can always write through it; *length
    // stays 0 on every failure.
    int ignored = 0;
    if (!length)
        length = &ignored;
    *length = 0;
    if (!path)
        return nullptr;
    engFile file;
    if (!file.Open(path, engFile::kRead))
        return nullptr;
    const int size = file.Size();
    if (size < 0)
        return nullptr;
    // One extra byte holds a terminating NUL, so the text can be parsed as a C string. For
    // example, a 10-byte file gives an 11-byte buffer with buffer[10] = 0 and *length = 10. The
    // buffer comes from spMem_malloc to pair with spMem_free.
    auto* buffer = static_cast<char*>(spMem_malloc(static_cast<size_t>(size) + 1));
    if (!buffer)
        return nullptr;
    if (!file.Read(buffer, static_cast<uint32_t>(size))) {
        spMem_free(buffer);
        return nullptr;
    }
    buffer[size] = '\0';
    *length = size;
    return buffer;
}

void _spAtlasPage_createTexture(spAtlasPage* page, const char* path)
{
    if (!page)
        return;
    // Cleared first, so a page whose picture fails keeps no image and _spAtlasPage_disposeTexture
    // has nothing to delete.
    page->rendererObject = nullptr;
    auto* image = new engImage();
    image->Load(path ? path : "");
    if (!image->Precache()) {
        delete image;
        String line = "Spine: Can't load atlas page %1";
        ReplaceArg(line, String(path ? path : ""));
        LogWrite(kLogWarning, line);
        return;
    }
    const vec2<int> size = image->GetSize();
    // The page takes the loaded picture's size.
    page->rendererObject = image;
    page->width = size.x;
    page->height = size.y;
}

void _spAtlasPage_disposeTexture(spAtlasPage* page)
{
    if (!page || !page->rendererObject)
        return;
    delete static_cast<engImage*>(page->rendererObject);
    page->rendererObject = nullptr;
}

void engSpineInstallHooks()
{
    // Called by every engSpineSkeletonData::Precache, before the runtime reads any file.
    spHooks_setReadFile(_spUtil_readFile);
    spHooks_setCreateTexture(_spAtlasPage_createTexture);
    spHooks_setDisposeTexture(_spAtlasPage_disposeTexture);
}

// ---- Loose-picture attachment loader --------------------------------------------

SpineAttachmentLoader* SpineAttachmentLoader::Create(const char* directory, spCreateAttachmentFunc createAttachment)
{
    // calloc gives zeroed fields. A null createAttachment falls back to CreatePrecached, and
    // Dispose becomes the loader's own dispose function.
    auto* self = static_cast<SpineAttachmentLoader*>(spMem_calloc(1, sizeof(SpineAttachmentLoader)));
    _spAttachmentLoader_init(&self->super, createAttachment ? createAttachment : CreatePrecached, Dispose);
    // The folder is copied, so the caller's string may go away; a null folder becomes an empty
    // one.
    self->directory = spMem_strdup(directory ? directory : "");
    return self;
}

void SpineAttachmentLoader::Dispose(spAttachmentLoader* loader)
{
    if (!loader)
        return;
    auto* self = reinterpret_cast<SpineAttachmentLoader*>(loader);
    // Frees the copied folder, then the runtime's base part, then the block allocated in Create.
    spMem_free(self->directory);
    self->directory = nullptr;
    _spAttachmentLoader_deinit(loader);
    spMem_free(self);
}

void SpineAttachmentLoader::DisposeAttachment(spAttachment* attachment)
{
    if (!attachment)
        return;
    // Only region, mesh and skinned mesh attachments hold a picture in rendererObject. Each one
    // made by CreatePrecached owns its engImage, which is deleted here before the runtime's
    // default dispose.
    void** image = nullptr;
    switch (attachment->type) {
    case SP_ATTACHMENT_REGION:
        image = &reinterpret_cast<spRegionAttachment*>(attachment)->rendererObject;
        break;
    case SP_ATTACHMENT_MESH:
        image = &reinterpret_cast<spMeshAttachment*>(attachment)->rendererObject;
        break;
    case SP_ATTACHMENT_SKINNED_MESH:
        image = &reinterpret_cast<spSkinnedMeshAttachment*>(attachment)->rendererObject;
        break;
    default:
        break;
    }
    if (image && *image) {
        delete static_cast<engImage*>(*image);
        *image = nullptr;
    }
    _spAttachment_disposeDefault(attachment);
}

namespace {

// Plain and skinned meshes carry the same region fields: both show the
// whole picture, unrotated, at its own size.
template <typename Mesh>
spAttachment* SetUpWholeImageMesh(Mesh* mesh, engImage* image, const vec2<int>& size)
{
    // The attachment gets its own dispose, so the picture is deleted with it. White opaque colour
    // and UVs from 0 to 1 make it cover the whole picture.
    mesh->super.dispose = SpineAttachmentLoader::DisposeAttachment;
    mesh->r = mesh->g = mesh->b = mesh->a = 1;
    mesh->rendererObject = image;
    mesh->regionU = 0;
    mesh->regionV = 0;
    mesh->regionU2 = 1;
    mesh->regionV2 = 1;
    mesh->regionRotate = 0;
    mesh->regionOffsetX = 0;
    mesh->regionOffsetY = 0;
    mesh->regionWidth = size.x;
    mesh->regionHeight = size.y;
    mesh->regionOriginalWidth = size.x;
    mesh->regionOriginalHeight = size.y;
    return &mesh->super;
}

} // namespace

spAttachment* SpineAttachmentLoader::CreatePrecached(spAttachmentLoader* loader, spSkin* /*skin*/,
                                                     spAttachmentType type, const char* name, const char* path)
{
    auto* self = reinterpret_cast<SpineAttachmentLoader*>(loader);
    // Bounding boxes need no picture.
    if (type == SP_ATTACHMENT_BOUNDING_BOX)
        return &spBoundingBoxAttachment_create(name)->super;
    if (type != SP_ATTACHMENT_REGION && type != SP_ATTACHMENT_MESH && type != SP_ATTACHMENT_SKINNED_MESH) {
        _spAttachmentLoader_setUnknownTypeError(loader, type);
        LogWrite(kLogError, "Spine: Unknown type of the attachment");
        return nullptr;
    }

    const char* attachmentPath = path ? path : "";
    String imagePath;
    // With a folder, the picture path is "<folder>/<path>": "data/hero" and "arm" give
    // "data/hero/arm". Without a folder, it is the attachment path alone.
    if (self->directory && *self->directory) {
        imagePath = "%1/%2";
        ReplaceArg(imagePath, String(self->directory));
        ReplaceArg(imagePath, String(attachmentPath));
    } else {
        imagePath = attachmentPath;
    }
    // The attachment path comes from the skeleton file: it must stay inside
    // the skeleton's folder.
    engImage* image = nullptr;
    // The check looks at the attachment path itself, before the folder is joined. A path that
    // fails it loads nothing and falls into the error below.
    if (spUtil_isContainedPath(attachmentPath)) {
        image = new engImage();
        image->Load(imagePath.c_str());
        if (!image->Precache()) {
            delete image;
            image = nullptr;
        }
    }
    if (!image) {
        // The loader's error names the attachment path, while the log line names the joined path;
        // returning null hands the failure back to the runtime.
        _spAttachmentLoader_setError(loader, "Can't load image ", attachmentPath);
        String line = "Spine: Can't load image %1";
        ReplaceArg(line, imagePath);
        LogWrite(kLogError, line);
        return nullptr;
    }

    const vec2<int> size = image->GetSize();
    switch (type) {
    case SP_ATTACHMENT_REGION: {
        spRegionAttachment* region = spRegionAttachment_create(name);
        region->super.dispose = DisposeAttachment;
        region->rendererObject = image;
        // Bottom-left, upper-left, upper-right, bottom-right.
        const float uvs[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        std::memcpy(region->uvs, uvs, sizeof(uvs));
        region->regionOffsetX = 0;
        region->regionOffsetY = 0;
        region->regionWidth = size.x;
        region->regionHeight = size.y;
        region->regionOriginalWidth = size.x;
        region->regionOriginalHeight = size.y;
        return &region->super;
    }
    case SP_ATTACHMENT_MESH: {
        return SetUpWholeImageMesh(spMeshAttachment_create(name), image, size);
    }
    // Only skinned meshes reach this branch, since the check above let just three types through.
    default: {
        return SetUpWholeImageMesh(spSkinnedMeshAttachment_create(name), image, size);
    }
    }
}

// ---- Posed skeleton ----------------------------------------------------------------

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Multiplies the skeleton's and the slot's factors by the instance's channel and limits the result
// to 0..255. For example, 1 × 0.5 × 200 gives 100, 0.5 × 0.5 × 255 = 63.75 truncates to 63, a
// product of 300 gives 255, and NaN or a negative product gives 0.
int ColorChannel(float skeleton, float slot, int instance)
{
    const float value = skeleton * slot * static_cast<float>(instance);
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<int>(value);
}

}  // namespace

engSpineInstance::engSpineInstance(spSkeleton* skeleton, bool usesAtlas)
    : m_skeleton(skeleton), m_usesAtlas(usesAtlas ? 1 : 0)
{
    // With no skeleton, nothing is set up and m_stateData stays null, so the instance never
    // animates and Update returns at once.
    if (!m_skeleton)
        return;
    m_skeleton->flipX = 0;
    m_skeleton->flipY = 0;
    // spBone_setYDown takes no skeleton, so it is a runtime-wide switch, and every instance sets
    // it again.
    spBone_setYDown(1);
    SetupPose();
    // State data is built once per instance, and each SetAnimation makes a fresh state from it.
    m_stateData = spAnimationStateData_create(m_skeleton->data);
}

engSpineInstance::~engSpineInstance()
{
    // The instance owns the skeleton it was given and disposes it along with its animation state.
    spAnimationStateData_dispose(m_stateData);
    m_stateData = nullptr;
    spAnimationState_dispose(m_state);
    m_state = nullptr;
    spSkeleton_dispose(m_skeleton);
    m_skeleton = nullptr;
}

void engSpineInstance::SetupPose()
{
    spSkeleton_setBonesToSetupPose(m_skeleton);
    spSkeleton_setSlotsToSetupPose(m_skeleton);
}

// Dropping the animation returns the skeleton to its setup pose, and the dirty pose makes the next
// Update rebuild the triangles.
void engSpineInstance::DisposeState()
{
    spAnimationState_dispose(m_state);
    m_state = nullptr;
    SetupPose();
    m_poseDirty = 1;
}

void engSpineInstance::SetPosition(float x, float y)
{
    // Unchanged values return early, so the matrix is rebuilt in Update only when something moved.
    if (m_x == x && m_y == y)
        return;
    m_x = x;
    m_y = y;
    m_transformDirty = 1;
}

void engSpineInstance::SetScale(float scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    m_transformDirty = 1;
}

void engSpineInstance::SetAngle(float degrees)
{
    if (m_angle == degrees)
        return;
    m_angle = degrees;
    m_transformDirty = 1;
}

void engSpineInstance::SetFlip(bool horizontal, bool vertical)
{
    if (!m_skeleton)
        return;
    // Flipping changes both the bone world transforms and the corner order in AddRegion, so it
    // needs a pose rebuild, not only a new matrix.
    if ((m_skeleton->flipX != 0) != horizontal) {
        m_skeleton->flipX = horizontal ? 1 : 0;
        m_poseDirty = 1;
    }
    if ((m_skeleton->flipY != 0) != vertical) {
        m_skeleton->flipY = vertical ? 1 : 0;
        m_poseDirty = 1;
    }
}

void engSpineInstance::SetColor(const TBaseColor<int>& color)
{
    if (m_color == color)
        return;
    // RebuildTriangles bakes the colour into each triangle, so a change needs a pose rebuild.
    m_color = color;
    m_poseDirty = 1;
}

void engSpineInstance::SetSkin(const String& name)
{
    if (Platform::string_compare(name.c_str(), m_skinName.c_str(), false) == 0)
        return;
    // The name is stored even with no skeleton, so repeating it returns early. A name with no
    // matching skin clears the skeleton's skin.
    m_skinName = name;
    if (!m_skeleton)
        return;
    spSkin* skin = spSkeletonData_findSkin(m_skeleton->data, name.c_str());
    if (skin)
        spSkeleton_setSkin(m_skeleton, skin);
    else
        m_skeleton->skin = nullptr;
    SetupPose();
    // The new attachments must reach the triangles even when nothing else moves.
    m_poseDirty = 1;
}

void engSpineInstance::SetAnimation(const String& name, bool loop)
{
    // Any running animation is dropped first, which returns to the setup pose. An unknown name
    // then leaves the skeleton there with no animation.
    if (m_state)
        DisposeState();
    if (!m_skeleton || !m_stateData)
        return;
    spAnimation* animation = spSkeletonData_findAnimation(m_skeleton->data, name.c_str());
    if (!animation)
        return;
    m_state = spAnimationState_create(m_stateData);
    // Only track 0 is used. Applying at once poses the first frame before the next Update.
    spAnimationState_setAnimation(m_state, 0, animation, loop ? 1 : 0);
    spAnimationState_apply(m_state, m_skeleton);
    m_poseDirty = 1;
}

void engSpineInstance::ClearAnimation()
{
    if (m_state)
        DisposeState();
}

bool engSpineInstance::IsAnimating() const
{
    if (!m_state || m_state->tracksCount < 1 || !m_state->tracks)
        return false;
    const spTrackEntry* entry = m_state->tracks[0];
    return entry && (entry->loop || entry->animation);
}

void engSpineInstance::Update(float dt)
{
    if (!m_skeleton)
        return;
    // The steps run in this order: advance time, apply the animation, rebuild the matrix if the
    // instance moved, rebuild the triangles if the pose changed, then transform every triangle for
    // drawing.
    spSkeleton_update(m_skeleton, dt);
    if (m_state) {
        spAnimationState_update(m_state, dt);
        spAnimationState_apply(m_state, m_skeleton);
        // A running animation changes the pose every frame, so the triangles are rebuilt on each
        // Update while one is set.
        m_poseDirty = 1;
    }
    if (m_transformDirty) {
        m_transformDirty = 0;
        // Rotation and scale go in the upper 2×2 block, and translation in m[2] and m[5]. For 90
        // degrees and scale 2, c ≈ 0 and s ≈ 2, so the point (1, 0) goes to (m_x, m_y - 2).
        const float a = m_angle * kDegreesToRadians;
        const float c = std::cos(a) * m_scale;
        const float s = std::sin(a) * m_scale;
        m_transform.m[0] = c;
        m_transform.m[1] = s;
        m_transform.m[2] = m_x;
        m_transform.m[3] = -s;
        m_transform.m[4] = c;
        m_transform.m[5] = m_y;
        m_transform.m[6] = 0;
        m_transform.m[7] = 0;
        m_transform.m[8] = 1;
    }
    if (m_poseDirty) {
        m_poseDirty = 0;
        spSkeleton_updateWorldTransform(m_skeleton);
        RebuildTriangles();
    }

    const float* m = m_transform.m;
    // m_triangles stays untransformed and is copied through the matrix every frame, so a move
    // alone never needs a pose rebuild.
    m_drawnTriangles.resize(m_triangles.size());
    for (size_t i = 0; i < m_triangles.size(); ++i) {
        engColoredTriangle& out = m_drawnTriangles[i];
        out = m_triangles[i];
        for (engVertex& v : out.triangle.v) {
            const float x = v.x;
            const float y = v.y;
            v.x = m[0] * x + m[1] * y + m[2];
            v.y = m[3] * x + m[4] * y + m[5];
        }
    }
}

void engSpineInstance::Draw() const
{
    engGraphics::Instance()->DrawColoredTriangles(m_drawnTriangles);
}

int engSpineInstance::ImageHandle(void* rendererObject) const
{
    engImage* image = nullptr;
    // With an atlas, rendererObject is an spAtlasRegion whose page holds the engImage made by
    // _spAtlasPage_createTexture. Without one, it is the engImage made by CreatePrecached. The
    // result is -1 when neither holds a picture.
    if (m_usesAtlas) {
        const auto* region = static_cast<const spAtlasRegion*>(rendererObject);
        if (region && region->page)
            image = static_cast<engImage*>(region->page->rendererObject);
    } else {
        image = static_cast<engImage*>(rendererObject);
    }
    return image ? image->GetHandle() : -1;
}

void engSpineInstance::AddRegion(const spSlot* slot, const spRegionAttachment* region, const TBaseColor<int>& color)
{
    float world[8];
    // world holds four x, y pairs. corner takes the position and the uv of the same index c, so
    // the picture follows each vertex when the order changes.
    spRegionAttachment_computeWorldVertices(region, slot->bone, world);
    // Corners bottom-left, upper-left, upper-right, bottom-right; mirroring
    // reorders them so that the triangles keep their winding.
    int order[4] = {0, 1, 2, 3};
    // flipX swaps corners 0 and 1 and corners 2 and 3; flipY then reverses the list, so both flips
    // together give {2, 3, 0, 1}.
    if (m_skeleton->flipX) {
        const int flipped[4] = {1, 0, 3, 2};
        std::memcpy(order, flipped, sizeof(order));
    }
    if (m_skeleton->flipY) {
        const int reversed[4] = {order[3], order[2], order[1], order[0]};
        std::memcpy(order, reversed, sizeof(order));
    }
    const int handle = ImageHandle(region->rendererObject);
    auto corner = [&](int k) {
        const int c = order[k];
        engVertex v;
        v.x = world[c * 2];
        v.y = world[c * 2 + 1];
        v.u = region->uvs[c * 2];
        v.v = region->uvs[c * 2 + 1];
        return v;
    };
    // Two triangles, 0-1-2 and 0-2-3 of the reordered corners, cover the quad.
    const int pieces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& piece : pieces) {
        engColoredTriangle t;
        for (int k = 0; k < 3; ++k)
            t.triangle.v[k] = corner(piece[k]);
        t.triangle.handle = handle;
        t.color = color;
        m_triangles.push_back(t);
    }
}

void engSpineInstance::AddMesh(const float* world, int valueCount, const float* uvs, const int* triangles,
                               int trianglesCount, int handle, const TBaseColor<int>& color)
{
    if (!world || !uvs || !triangles || trianglesCount < 3)
        return;
    // valueCount counts floats, two per vertex. The index list is cut to whole triangles, so 7
    // indices give 6, which make two triangles.
    const int vertexCount = valueCount / 2;
    const int usable = trianglesCount - trianglesCount % 3;
    // Indices come from the skeleton file: a mesh naming a vertex it does
    // not have is left out whole.
    for (int i = 0; i < usable; ++i) {
        if (triangles[i] < 0 || triangles[i] >= vertexCount)
            return;
    }
    for (int i = 0; i < usable; i += 3) {
        engColoredTriangle t;
        for (int k = 0; k < 3; ++k) {
            // Positions and uvs share one layout, so a vertex's index times 2 finds both pairs.
            const int index = triangles[i + k] * 2;
            t.triangle.v[k] = engVertex{world[index], world[index + 1], uvs[index], uvs[index + 1]};
        }
        t.triangle.handle = handle;
        t.color = color;
        m_triangles.push_back(t);
    }
}

void engSpineInstance::RebuildTriangles()
{
    m_trianglesDirty = 1;
    m_triangles.clear();
    // The triangles are cleared first, so a skeleton without a draw order draws nothing.
    if (!m_skeleton || !m_skeleton->drawOrder)
        return;
    // Drawing order, so that draw-order keys of animations take effect.
    for (int i = 0; i < m_skeleton->slotsCount; ++i) {
        const spSlot* slot = m_skeleton->drawOrder[i];
        if (!slot || !slot->attachment || !slot->bone)
            continue;
        const TBaseColor<int> color(ColorChannel(m_skeleton->r, slot->r, m_color.r),
                                    ColorChannel(m_skeleton->g, slot->g, m_color.g),
                                    ColorChannel(m_skeleton->b, slot->b, m_color.b),
                                    ColorChannel(m_skeleton->a, slot->a, m_color.a));
        spAttachment* attachment = slot->attachment;
        switch (attachment->type) {
        case SP_ATTACHMENT_REGION:
            AddRegion(slot, reinterpret_cast<const spRegionAttachment*>(attachment), color);
            break;
        case SP_ATTACHMENT_MESH: {
            const auto* mesh = reinterpret_cast<const spMeshAttachment*>(attachment);
            // The mesh's value count is checked against kMaxMeshValues before m_scratch grows. A
            // bounded compute that writes any other count than was asked for drops the mesh.
            if (mesh->verticesCount <= 0 || mesh->verticesCount > kMaxMeshValues)
                break;
            m_scratch.resize(static_cast<size_t>(mesh->verticesCount));
            const int written = spMeshAttachment_computeWorldVerticesBounded(
                mesh, slot, m_scratch.data(), static_cast<int>(m_scratch.size()));
            if (written != mesh->verticesCount)
                break;
            AddMesh(m_scratch.data(), written, mesh->uvs, mesh->triangles, mesh->trianglesCount,
                    ImageHandle(mesh->rendererObject), color);
            break;
        }
        case SP_ATTACHMENT_SKINNED_MESH: {
            const auto* mesh = reinterpret_cast<const spSkinnedMeshAttachment*>(attachment);
            // A skinned mesh has one world value per uv value, so uvsCount sizes the buffer.
            if (mesh->uvsCount <= 0 || mesh->uvsCount > kMaxMeshValues)
                break;
            m_scratch.resize(static_cast<size_t>(mesh->uvsCount));
            const int written = spSkinnedMeshAttachment_computeWorldVerticesBounded(
                mesh, slot, m_scratch.data(), static_cast<int>(m_scratch.size()));
            if (written != mesh->uvsCount)
                break;
            AddMesh(m_scratch.data(), written, mesh->uvs, mesh->triangles, mesh->trianglesCount,
                    ImageHandle(mesh->rendererObject), color);
            break;
        }
        default:
            break;  // bounding boxes are not drawn
        }
    }
}

// ---- Skeleton data resource ----------------------------------------------------------

engSpineSkeletonData::~engSpineSkeletonData()
{
    DisposeData();
}

void engSpineSkeletonData::Init()
{
    if (m_state)
        return;
    // m_path keeps the base name without ".json", which Precache extends with ".atlas" and
    // ".json". The resource is inited only when the ".json" file exists.
    CutAtLast(m_path, WString(u".json"));
    if (m_path.empty() || !g_engine)
        return;
    const WString file = m_path + u".json";
    if (g_engine->FileExists(file.c_str()))
        m_state = 1;
}

void engSpineSkeletonData::Release()
{
    DisposeData();
}

void engSpineSkeletonData::Unprecache()
{
    DisposeData();
}

void engSpineSkeletonData::DisposeData()
{
    if (m_skeletonData) {
        spSkeletonData_dispose(m_skeletonData);
        m_skeletonData = nullptr;
    }
    if (m_atlas) {
        spAtlas_dispose(m_atlas);
        m_atlas = nullptr;
    }
    m_precached = 0;
}

bool engSpineSkeletonData::Precache()
{
    if (!m_state)
        return false;
    if (m_precached)
        return true;
    engSpineInstallHooks();

    const String s = engStringConverter::Instance()->ToUtf8(m_path.c_str());
    // An atlas next to the skeleton is tried first. Without one, pictures are loaded one per
    // attachment from the skeleton's folder.
    spAtlas* atlas = spAtlas_createFromFile((s + ".atlas").c_str(), nullptr);
    spSkeletonJson* json = nullptr;
    if (atlas) {
        json = spSkeletonJson_create(atlas);
        m_usesAtlas = 1;
    } else {
        String folder = s;
        const size_t slash = folder.find_last_of("/\\");
        // The folder ends before the last slash: "data/hero" gives "data", and a bare "hero" gives
        // an empty folder, so attachment paths are used alone.
        folder.erase(slash == String::npos ? 0 : slash);
        json = spSkeletonJson_createWithLoader(&SpineAttachmentLoader::Create(folder.c_str())->super);
        m_usesAtlas = 0;
    }
    spSkeletonData* data = spSkeletonJson_readSkeletonDataFile(json, (s + ".json").c_str());
    // The error text is copied before the reader that holds it is disposed.
    String error = json->error ? json->error : "";
    spSkeletonJson_dispose(json);

    if (!data) {
        // On failure nothing is kept: the atlas is disposed and m_precached stays 0, so a later
        // Precache tries again.
        spAtlas_dispose(atlas);
        String line = "Spine: Can't load skeleton %1";
        ReplaceArg(line, s);
        LogWrite(kLogError, line);
        if (!error.empty())
            LogWrite(kLogDebug, "Spine: " + error);
        return false;
    }
    m_skeletonData = data;
    m_atlas = atlas;
    m_precached = 1;
    return true;
}

engSpineInstance* engSpineSkeletonData::CreateInstance()
{
    if (!Precache())
        return nullptr;
    // Every instance gets its own skeleton built on the shared m_skeletonData, and the instance
    // takes ownership of it.
    spSkeleton* skeleton = spSkeleton_create(m_skeletonData);
    if (!skeleton)
        return nullptr;
    return new engSpineInstance(skeleton, m_usesAtlas != 0);
}
