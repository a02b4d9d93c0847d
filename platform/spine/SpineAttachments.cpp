// Attachments (region, bounding box, mesh, skinned mesh) and attachment loaders.
#include "platform/spine/SpineInternal.h"

#include <string>

using namespace spine_detail;

namespace {

// Copies the name, turning null into an empty string, and installs the default dispose, which
// picks the buffers to free from the type set here.
void InitAttachment(spAttachment* self, const char* name, spAttachmentType type)
{
    self->name = spMem_strdup(name ? name : "");
    self->type = type;
    self->dispose = _spAttachment_disposeDefault;
}

// Maps 0..1 picture coordinates into a region's UV rectangle; a rotated
// region is stored turned a quarter counter-clockwise in its page.
void MapRegionUVs(const float* regionUVs, float* uvs, int count, float u, float v, float u2, float v2, int rotate)
{
    float width = u2 - u;
    float height = v2 - v;
    // Pairs are read as (x, y), and an odd trailing value is skipped and left as the caller had
    // it. With u 0.25, v 0.5, u2 0.75 and v2 1.0, unrotated (0.5, 0.5) maps to (0.5, 0.75), and
    // rotated (1, 0) maps to (0.25, 0.5).
    for (int i = 0; i + 1 < count; i += 2) {
        if (rotate) {
            uvs[i] = u + regionUVs[i + 1] * width;
            uvs[i + 1] = v + height - regionUVs[i] * height;
        } else {
            uvs[i] = u + regionUVs[i] * width;
            uvs[i + 1] = v + regionUVs[i + 1] * height;
        }
    }
}

// The slot's deformation when the slot shows this attachment and holds
// exactly count values.
const float* DeformFor(const spSlot* slot, const spAttachment* attachment, int count)
{
    // A zero count never matches, so an empty deformation is never used.
    if (slot && slot->attachment == attachment && slot->attachmentVerticesCount == count && count > 0)
        return slot->attachmentVertices;
    return nullptr;
}

}  // namespace

void _spAttachment_disposeDefault(spAttachment* self)
{
    if (!self)
        return;
    // The cast back to the full struct relies on type matching the create function that made the
    // attachment. Any other type frees only the name and the block.
    switch (self->type) {
    case SP_ATTACHMENT_REGION: {
        auto* region = reinterpret_cast<spRegionAttachment*>(self);
        // Region attachments hold their UVs and offsets inline, so only the path string is freed.
        FreeText(region->path);
        break;
    }
    case SP_ATTACHMENT_BOUNDING_BOX: {
        auto* box = reinterpret_cast<spBoundingBoxAttachment*>(self);
        spMem_free(box->vertices);
        break;
    }
    case SP_ATTACHMENT_MESH: {
        auto* mesh = reinterpret_cast<spMeshAttachment*>(self);
        FreeText(mesh->path);
        spMem_free(mesh->vertices);
        spMem_free(mesh->regionUVs);
        spMem_free(mesh->uvs);
        spMem_free(mesh->triangles);
        spMem_free(mesh->edges);
        break;
    }
    case SP_ATTACHMENT_SKINNED_MESH: {
        auto* mesh = reinterpret_cast<spSkinnedMeshAttachment*>(self);
        FreeText(mesh->path);
        spMem_free(mesh->bones);
        spMem_free(mesh->weights);
        spMem_free(mesh->regionUVs);
        spMem_free(mesh->uvs);
        spMem_free(mesh->triangles);
        spMem_free(mesh->edges);
        break;
    }
    }
    // Freed last because the switch above still reads through self.
    FreeText(self->name);
    spMem_free(self);
}

void spAttachment_dispose(spAttachment* self)
{
    if (!self)
        return;
    // A custom dispose takes over the whole release, including the block itself; without one the
    // default is used.
    if (self->dispose)
        self->dispose(self);
    else
        _spAttachment_disposeDefault(self);
}

// ---------------------------------------------------------------------------
// Region

spRegionAttachment* spRegionAttachment_create(const char* name)
{
    auto* self = NewZeroed<spRegionAttachment>();
    InitAttachment(&self->super, name, SP_ATTACHMENT_REGION);
    // Unit scale and opaque white; position, rotation and size start at zero from the zeroed
    // allocation.
    self->scaleX = self->scaleY = 1;
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate)
{
    float* uvs = self->uvs;
    // Corners follow spRegionAttachment_updateOffset: 1 bottom-left, 2 top-left, 3 top-right, 4
    // bottom-right, with v2 on the bottom edge. For a rotated region each corner takes the UV the
    // previous corner has unrotated, so corner 1 gets corner 4's (u2, v2), and the picture turns a
    // quarter back upright.
    if (rotate) {
        uvs[SP_VERTEX_X1] = u2;
        uvs[SP_VERTEX_Y1] = v2;
        uvs[SP_VERTEX_X2] = u;
        uvs[SP_VERTEX_Y2] = v2;
        uvs[SP_VERTEX_X3] = u;
        uvs[SP_VERTEX_Y3] = v;
        uvs[SP_VERTEX_X4] = u2;
        uvs[SP_VERTEX_Y4] = v;
    } else {
        uvs[SP_VERTEX_X1] = u;
        uvs[SP_VERTEX_Y1] = v2;
        uvs[SP_VERTEX_X2] = u;
        uvs[SP_VERTEX_Y2] = v;
        uvs[SP_VERTEX_X3] = u2;
        uvs[SP_VERTEX_Y3] = v;
        uvs[SP_VERTEX_X4] = u2;
        uvs[SP_VERTEX_Y4] = v2;
    }
}

void spRegionAttachment_updateOffset(spRegionAttachment* self)
{
    // The stored picture, placed inside the untrimmed frame, scaled so that
    // the frame covers width x height, centred on the attachment's origin.
    float frameScaleX = self->regionOriginalWidth > 0 ? self->width / self->regionOriginalWidth * self->scaleX : 0;
    float frameScaleY = self->regionOriginalHeight > 0 ? self->height / self->regionOriginalHeight * self->scaleY : 0;
    // Example: width 100, scaleX 1, regionOriginalWidth 100, regionWidth 80 and regionOffsetX 10
    // give frameScaleX 1, left = -50 + 10 = -40 and right = -40 + 80 = 40. The 80-pixel trimmed
    // picture then sits where it was inside the 100-pixel frame.
    float left = -self->width / 2 * self->scaleX + self->regionOffsetX * frameScaleX;
    float bottom = -self->height / 2 * self->scaleY + self->regionOffsetY * frameScaleY;
    float right = left + self->regionWidth * frameScaleX;
    float top = bottom + self->regionHeight * frameScaleY;
    // With no original size the frame scale is 0, which would leave both edges at minus half the
    // size; they are set to 0 instead, collapsing that axis onto the origin.
    if (self->regionOriginalWidth <= 0)
        left = right = 0;
    if (self->regionOriginalHeight <= 0)
        bottom = top = 0;

    // Rotates by rotation degrees about the origin, then adds x, y.
    // spRegionAttachment_computeWorldVertices reads only offset, so this must run again after any
    // change to size, scale, rotation, position or region fields.
    float radians = self->rotation * kDegRad;
    float c = std::cos(radians);
    float s = std::sin(radians);
    auto place = [&](int index, float px, float py) {
        self->offset[index] = px * c - py * s + self->x;
        self->offset[index + 1] = px * s + py * c + self->y;
    };
    place(SP_VERTEX_X1, left, bottom);
    place(SP_VERTEX_X2, left, top);
    place(SP_VERTEX_X3, right, top);
    place(SP_VERTEX_X4, right, bottom);
}

void spRegionAttachment_computeWorldVertices(const spRegionAttachment* self, const spBone* bone, float* vertices)
{
    // The skeleton position is added once on top of the bone's world position; a bone without a
    // skeleton adds nothing.
    float baseX = bone->worldX + (bone->skeleton ? bone->skeleton->x : 0);
    float baseY = bone->worldY + (bone->skeleton ? bone->skeleton->y : 0);
    // vertices must hold 8 floats, one pair per corner in the order of offset.
    for (int i = 0; i < 8; i += 2) {
        float ox = self->offset[i];
        float oy = self->offset[i + 1];
        vertices[i] = bone->m00 * ox + bone->m01 * oy + baseX;
        vertices[i + 1] = bone->m10 * ox + bone->m11 * oy + baseY;
    }
}

// ---------------------------------------------------------------------------
// Bounding box

spBoundingBoxAttachment* spBoundingBoxAttachment_create(const char* name)
{
    auto* self = NewZeroed<spBoundingBoxAttachment>();
    InitAttachment(&self->super, name, SP_ATTACHMENT_BOUNDING_BOX);
    return self;
}

void spBoundingBoxAttachment_computeWorldVertices(const spBoundingBoxAttachment* self, const spBone* bone,
                                                  float* vertices)
{
    float baseX = bone->worldX + (bone->skeleton ? bone->skeleton->x : 0);
    float baseY = bone->worldY + (bone->skeleton ? bone->skeleton->y : 0);
    // vertices must hold verticesCount floats, and an odd trailing value is skipped.
    for (int i = 0; i + 1 < self->verticesCount; i += 2) {
        float px = self->vertices[i];
        float py = self->vertices[i + 1];
        vertices[i] = bone->m00 * px + bone->m01 * py + baseX;
        vertices[i + 1] = bone->m10 * px + bone->m11 * py + baseY;
    }
}

// ---------------------------------------------------------------------------
// Mesh

spMeshAttachment* spMeshAttachment_create(const char* name)
{
    auto* self = NewZeroed<spMeshAttachment>();
    InitAttachment(&self->super, name, SP_ATTACHMENT_MESH);
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spMeshAttachment_updateUVs(spMeshAttachment* self)
{
    // Frees any earlier array and allocates a zeroed one of verticesCount floats. NewArray gives
    // null for a count of zero or less, and without regionUVs the array stays zeroed. The region
    // fields must be set first, as the atlas loader does.
    spMem_free(self->uvs);
    self->uvs = NewArray<float>(self->verticesCount);
    if (self->uvs && self->regionUVs)
        MapRegionUVs(self->regionUVs, self->uvs, self->verticesCount, self->regionU, self->regionV, self->regionU2,
                     self->regionV2, self->regionRotate);
}

void spMeshAttachment_computeWorldVertices(const spMeshAttachment* self, const spSlot* slot, float* worldVertices)
{
    const spBone* bone = slot->bone;
    float baseX = bone->worldX + (bone->skeleton ? bone->skeleton->x : 0);
    float baseY = bone->worldY + (bone->skeleton ? bone->skeleton->y : 0);
    // A matching deformation replaces the local vertices entirely instead of being added, unlike
    // in the skinned mesh.
    const float* vertices = DeformFor(slot, &self->super, self->verticesCount);
    if (!vertices)
        vertices = self->vertices;
    for (int i = 0; i + 1 < self->verticesCount; i += 2) {
        float px = vertices[i];
        float py = vertices[i + 1];
        worldVertices[i] = bone->m00 * px + bone->m01 * py + baseX;
        worldVertices[i + 1] = bone->m10 * px + bone->m11 * py + baseY;
    }
}

int spMeshAttachment_computeWorldVerticesBounded(const spMeshAttachment* self, const spSlot* slot,
                                                 float* worldVertices, int capacity)
{
    // Returns 0 when the buffer is too small; a mesh with no vertices also returns 0.
    if (self->verticesCount > capacity)
        return 0;
    spMeshAttachment_computeWorldVertices(self, slot, worldVertices);
    return self->verticesCount;
}

// ---------------------------------------------------------------------------
// Skinned mesh

spSkinnedMeshAttachment* spSkinnedMeshAttachment_create(const char* name)
{
    auto* self = NewZeroed<spSkinnedMeshAttachment>();
    InitAttachment(&self->super, name, SP_ATTACHMENT_SKINNED_MESH);
    self->r = self->g = self->b = self->a = 1;
    return self;
}

void spSkinnedMeshAttachment_updateUVs(spSkinnedMeshAttachment* self)
{
    spMem_free(self->uvs);
    self->uvs = NewArray<float>(self->uvsCount);
    if (self->uvs && self->regionUVs)
        MapRegionUVs(self->regionUVs, self->uvs, self->uvsCount, self->regionU, self->regionV, self->regionU2,
                     self->regionV2, self->regionRotate);
}

void spSkinnedMeshAttachment_computeWorldVertices(const spSkinnedMeshAttachment* self, const spSlot* slot,
                                                  float* worldVertices)
{
    const spSkeleton* skeleton = slot->bone->skeleton;
    // The deformation holds one x, y pair per weight entry, so weightsCount 9 (three entries)
    // expects 6 deform values.
    const float* deform = DeformFor(slot, &self->super, self->weightsCount / 3 * 2);
    float baseX = skeleton ? skeleton->x : 0;
    float baseY = skeleton ? skeleton->y : 0;
    // bones lists, per vertex, an influence count followed by that many bone indices, and weights
    // holds x, y, weight per influence. With bones {2, 0, 3, 1, 0}, vertex 0 blends bones 0 and 3
    // (weight entries 0 and 1) and vertex 1 uses bone 0 (entry 2).
    int b = 0;  // position in bones
    int w = 0;  // weight entry
    // The vertex count comes from uvsCount; once bones runs out, the remaining vertices get only
    // the skeleton position.
    for (int out = 0; out + 1 < self->uvsCount; out += 2) {
        float x = 0;
        float y = 0;
        int count = b < self->bonesCount ? self->bones[b++] : 0;
        // A missing skeleton or a bad bone index skips the influence through continue, yet the
        // loop header still advances b and w, so later vertices stay aligned with their entries.
        for (int n = 0; n < count && b < self->bonesCount; ++n, ++b, ++w) {
            // Stops before a weight entry would read past the end of weights.
            if ((w + 1) * 3 > self->weightsCount)
                break;
            int boneIndex = self->bones[b];
            if (!skeleton || boneIndex < 0 || boneIndex >= skeleton->bonesCount)
                continue;
            const spBone* bone = skeleton->bones[boneIndex];
            float px = self->weights[w * 3];
            float py = self->weights[w * 3 + 1];
            float weight = self->weights[w * 3 + 2];
            if (deform) {
                px += deform[w * 2];
                py += deform[w * 2 + 1];
            }
            // The deformation offsets are added in the bone's local space before the transform,
            // and each bone's world position is scaled by the weight along with the point.
            x += (bone->m00 * px + bone->m01 * py + bone->worldX) * weight;
            y += (bone->m10 * px + bone->m11 * py + bone->worldY) * weight;
        }
        // The skeleton position is added once per vertex, after the weighted sum.
        worldVertices[out] = x + baseX;
        worldVertices[out + 1] = y + baseY;
    }
}

int spSkinnedMeshAttachment_computeWorldVerticesBounded(const spSkinnedMeshAttachment* self, const spSlot* slot,
                                                        float* worldVertices, int capacity)
{
    // Returns 0 when the buffer is too small; an attachment with no UVs also returns 0.
    if (self->uvsCount > capacity)
        return 0;
    spSkinnedMeshAttachment_computeWorldVertices(self, slot, worldVertices);
    return self->uvsCount;
}

// ---------------------------------------------------------------------------
// Loaders

void _spAttachmentLoader_init(spAttachmentLoader* self, spCreateAttachmentFunc createAttachment,
                              spAttachmentLoaderDisposeFunc dispose)
{
    self->error1 = nullptr;
    self->error2 = nullptr;
    // Each loader gets its own vtable block, which _spAttachmentLoader_deinit frees.
    self->vtable = NewZeroed<spAttachmentLoaderVtable>();
    self->vtable->createAttachment = createAttachment;
    self->vtable->dispose = dispose;
}

void _spAttachmentLoader_deinit(spAttachmentLoader* self)
{
    // Frees the vtable and error strings but not the loader block, which the caller frees.
    spMem_free(self->vtable);
    self->vtable = nullptr;
    FreeText(self->error1);
    FreeText(self->error2);
    self->error1 = self->error2 = nullptr;
}

void _spAttachmentLoader_setError(spAttachmentLoader* self, const char* error1, const char* error2)
{
    // Replaces both strings, freeing the earlier copies.
    ReplaceText(self->error1, error1);
    ReplaceText(self->error2, error2);
}

void _spAttachmentLoader_setUnknownTypeError(spAttachmentLoader* self, spAttachmentType type)
{
    // Type 7, for example, gives "Unknown attachment type: " and "7".
    std::string number = std::to_string(static_cast<int>(type));
    _spAttachmentLoader_setError(self, "Unknown attachment type: ", number.c_str());
}

spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* self, spSkin* skin, spAttachmentType type,
                                                  const char* name, const char* path)
{
    // Clears earlier errors, so afterwards they describe only this call. A loader with no vtable
    // or create function returns null and sets no error.
    FreeText(self->error1);
    FreeText(self->error2);
    self->error1 = self->error2 = nullptr;
    if (!self->vtable || !self->vtable->createAttachment)
        return nullptr;
    return self->vtable->createAttachment(self, skin, type, name, path);
}

void spAttachmentLoader_dispose(spAttachmentLoader* self)
{
    if (!self)
        return;
    // A custom dispose must free the loader block itself; deinit isn't run here.
    if (self->vtable && self->vtable->dispose) {
        self->vtable->dispose(self);
        return;
    }
    _spAttachmentLoader_deinit(self);
    spMem_free(self);
}

namespace {

void FillMeshRegion(const spAtlasRegion* region, float& u, float& v, float& u2, float& v2, int& rotate,
                    int& offsetX, int& offsetY, int& width, int& height, int& originalWidth, int& originalHeight)
{
    // Copies the region's placement into the caller's fields through references, so one helper
    // serves both mesh types.
    u = region->u;
    v = region->v;
    u2 = region->u2;
    v2 = region->v2;
    rotate = region->rotate;
    offsetX = region->offsetX;
    offsetY = region->offsetY;
    width = region->width;
    height = region->height;
    originalWidth = region->originalWidth;
    originalHeight = region->originalHeight;
}

spAttachment* AtlasCreateAttachment(spAttachmentLoader* loader, spSkin*, spAttachmentType type, const char* name,
                                    const char* path)
{
    auto* self = reinterpret_cast<spAtlasAttachmentLoader*>(loader);
    // Bounding boxes need no picture, so they skip the atlas lookup.
    if (type == SP_ATTACHMENT_BOUNDING_BOX)
        return &spBoundingBoxAttachment_create(name)->super;
    if (type != SP_ATTACHMENT_REGION && type != SP_ATTACHMENT_MESH && type != SP_ATTACHMENT_SKINNED_MESH) {
        _spAttachmentLoader_setUnknownTypeError(loader, type);
        return nullptr;
    }
    // The region is found by path, not by attachment name.
    spAtlasRegion* region = spAtlas_findRegion(self->atlas, path);
    if (!region) {
        const char* what = type == SP_ATTACHMENT_REGION ? "Region not found: "
                           : type == SP_ATTACHMENT_MESH ? "Region for mesh not found: "
                                                        : "Region for skinned mesh not found: ";
        _spAttachmentLoader_setError(loader, what, path);
        return nullptr;
    }
    switch (type) {
    case SP_ATTACHMENT_REGION: {
        spRegionAttachment* attachment = spRegionAttachment_create(name);
        // rendererObject borrows the atlas region, and disposing the attachment leaves it alone,
        // so the atlas has to outlive the attachments made from it.
        attachment->rendererObject = region;
        // UVs are set here, but offsets still need spRegionAttachment_updateOffset once size,
        // scale and position are set.
        spRegionAttachment_setUVs(attachment, region->u, region->v, region->u2, region->v2, region->rotate);
        attachment->regionOffsetX = region->offsetX;
        attachment->regionOffsetY = region->offsetY;
        attachment->regionWidth = region->width;
        attachment->regionHeight = region->height;
        attachment->regionOriginalWidth = region->originalWidth;
        attachment->regionOriginalHeight = region->originalHeight;
        return &attachment->super;
    }
    case SP_ATTACHMENT_MESH: {
        spMeshAttachment* a = spMeshAttachment_create(name);
        a->rendererObject = region;
        // Mesh UVs aren't computed here; spMeshAttachment_updateUVs derives them from these fields
        // once regionUVs is set.
        FillMeshRegion(region, a->regionU, a->regionV, a->regionU2, a->regionV2, a->regionRotate, a->regionOffsetX,
                       a->regionOffsetY, a->regionWidth, a->regionHeight, a->regionOriginalWidth,
                       a->regionOriginalHeight);
        return &a->super;
    }
    // Only skinned meshes reach this case, given the type check above.
    default: {
        spSkinnedMeshAttachment* a = spSkinnedMeshAttachment_create(name);
        a->rendererObject = region;
        FillMeshRegion(region, a->regionU, a->regionV, a->regionU2, a->regionV2, a->regionRotate, a->regionOffsetX,
                       a->regionOffsetY, a->regionWidth, a->regionHeight, a->regionOriginalWidth,
                       a->regionOriginalHeight);
        return &a->super;
    }
    }
}

void AtlasDisposeLoader(spAttachmentLoader* loader)
{
    // Frees the loader but leaves its atlas alone.
    _spAttachmentLoader_deinit(loader);
    spMem_free(loader);
}

}  // namespace

spAtlasAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas)
{
    auto* self = NewZeroed<spAtlasAttachmentLoader>();
    _spAttachmentLoader_init(&self->super, AtlasCreateAttachment, AtlasDisposeLoader);
    // The atlas is borrowed, and neither the loader nor its attachments free it.
    self->atlas = atlas;
    return self;
}
