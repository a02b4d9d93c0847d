// Skins, skeleton data, bones, slots, IK constraints and the posed skeleton.
#include "platform/spine/SpineInternal.h"

#include <vector>

using namespace spine_detail;

namespace {

// Process-wide switch read by FlipFactors, so changing it through spBone_setYDown affects every
// skeleton the next time its world transforms are computed.
bool g_yDown = false;

// Mirror factors of world space: flipX mirrors x; y is mirrored when exactly
// one of flipY and the y-down convention is on.
void FlipFactors(const spSkeleton* skeleton, float& fx, float& fy)
{
    // A null skeleton counts as unflipped on both axes, so only the y-down switch can mirror y:
    // with g_yDown on, fy is -1.
    bool flipX = skeleton && skeleton->flipX;
    bool flipY = skeleton && skeleton->flipY;
    fx = flipX ? -1.0f : 1.0f;
    // Worked case: flipY false with g_yDown true gives fy = -1, and flipY true with g_yDown true
    // gives fy = 1, because the two mirrorings cancel.
    fy = flipY != g_yDown ? -1.0f : 1.0f;
}

// Finds a slot's position by pointer identity in the skeleton's slot array, in order. It returns
// -1 when the slot is not owned by that skeleton; spSkeleton_getAttachmentForSlotIndex turns that
// into a null attachment.
int SlotIndexOf(const spSkeleton* skeleton, const spSlot* slot)
{
    for (int i = 0; i < skeleton->slotsCount; ++i)
        if (skeleton->slots[i] == slot)
            return i;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Skin

spSkin* spSkin_create(const char* name)
{
    auto* self = NewZeroed<spSkin>();
    // A null name is stored as an owned empty copy, so dispose and lookups can always treat name
    // as a string.
    self->name = spMem_strdup(name ? name : "");
    return self;
}

// The skin owns its entries, their names and the attachments added to it. Each attachment is
// disposed here, so it must not be shared with another skin or disposed elsewhere.
void spSkin_dispose(spSkin* self)
{
    if (!self)
        return;
    for (spSkinEntry* entry = self->entries; entry;) {
        spSkinEntry* next = entry->next;
        spAttachment_dispose(entry->attachment);
        FreeText(entry->name);
        spMem_free(entry);
        entry = next;
    }
    FreeText(self->name);
    spMem_free(self);
}

// Prepends to the singly linked list without checking for duplicates. Because lookups walk from
// the head, a later entry with the same slot and name hides an earlier one. The skin takes
// ownership of the attachment. self must be non-null.
void spSkin_addAttachment(spSkin* self, int slotIndex, const char* name, spAttachment* attachment)
{
    auto* entry = NewZeroed<spSkinEntry>();
    entry->slotIndex = slotIndex;
    entry->name = spMem_strdup(name ? name : "");
    entry->attachment = attachment;
    entry->next = self->entries;
    self->entries = entry;
}

// Linear walk of the entry list. It matches slot index and exact name, and returns the first hit,
// which is the most recently added of any duplicates.
spAttachment* spSkin_getAttachment(const spSkin* self, int slotIndex, const char* name)
{
    if (!self || !name)
        return nullptr;
    for (const spSkinEntry* entry = self->entries; entry; entry = entry->next)
        if (entry->slotIndex == slotIndex && std::strcmp(entry->name, name) == 0)
            return entry->attachment;
    return nullptr;
}

// Counts only the entries for slotIndex, in list order. Since entries are prepended, index 0 is
// the last one added for that slot. An index past the end, or a negative one, returns null.
const char* spSkin_getAttachmentName(const spSkin* self, int slotIndex, int attachmentIndex)
{
    if (!self)
        return nullptr;
    int seen = 0;
    for (const spSkinEntry* entry = self->entries; entry; entry = entry->next) {
        if (entry->slotIndex != slotIndex)
            continue;
        if (seen++ == attachmentIndex)
            return entry->name;
    }
    return nullptr;
}

// Switches skins without touching slots the old skin did not set. A slot is changed only when its
// current attachment is exactly the old skin's entry. The replacement is the new skin's attachment
// with the same slot and name. If the new skin lacks one, the slot keeps the old attachment.
void spSkin_attachAll(const spSkin* self, spSkeleton* skeleton, const spSkin* oldSkin)
{
    if (!self || !skeleton || !oldSkin)
        return;
    for (const spSkinEntry* entry = oldSkin->entries; entry; entry = entry->next) {
        // Guards against entries whose slot index does not exist in this skeleton before indexing
        // the slot array.
        if (entry->slotIndex < 0 || entry->slotIndex >= skeleton->slotsCount)
            continue;
        spSlot* slot = skeleton->slots[entry->slotIndex];
        if (slot->attachment != entry->attachment)
            continue;
        if (spAttachment* attachment = spSkin_getAttachment(self, entry->slotIndex, entry->name))
            spSlot_setAttachment(slot, attachment);
    }
}

// ---------------------------------------------------------------------------
// Skeleton data

spSkeletonData* spSkeletonData_create(void)
{
    return NewZeroed<spSkeletonData>();
}

// Frees everything the data owns: bone and slot data with their names, every skin (and through it
// their attachments), event data, animations, IK constraint data with its bone arrays, and the
// version and hash strings. Skeletons built from this data keep pointers into it, so they must be
// disposed first.
void spSkeletonData_dispose(spSkeletonData* self)
{
    if (!self)
        return;
    for (int i = 0; i < self->bonesCount; ++i) {
        if (!self->bones || !self->bones[i])
            continue;
        FreeText(self->bones[i]->name);
        spMem_free(self->bones[i]);
    }
    spMem_free(self->bones);
    for (int i = 0; i < self->slotsCount; ++i) {
        if (!self->slots || !self->slots[i])
            continue;
        FreeText(self->slots[i]->name);
        FreeText(self->slots[i]->attachmentName);
        spMem_free(self->slots[i]);
    }
    spMem_free(self->slots);
    for (int i = 0; i < self->skinsCount; ++i)
        if (self->skins)
            spSkin_dispose(self->skins[i]);
    spMem_free(self->skins);
    for (int i = 0; i < self->eventsCount; ++i) {
        if (!self->events || !self->events[i])
            continue;
        FreeText(self->events[i]->name);
        FreeText(self->events[i]->stringValue);
        spMem_free(self->events[i]);
    }
    spMem_free(self->events);
    for (int i = 0; i < self->animationsCount; ++i)
        if (self->animations)
            spAnimation_dispose(self->animations[i]);
    spMem_free(self->animations);
    for (int i = 0; i < self->ikConstraintsCount; ++i) {
        if (!self->ikConstraints || !self->ikConstraints[i])
            continue;
        FreeText(self->ikConstraints[i]->name);
        spMem_free(self->ikConstraints[i]->bones);
        spMem_free(self->ikConstraints[i]);
    }
    spMem_free(self->ikConstraints);
    FreeText(self->version);
    FreeText(self->hash);
    spMem_free(self);
}

// Resolves through the index lookup, which returns -1 for a null self or name, so self->bones is
// only read after a successful match.
spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* name)
{
    int index = spSkeletonData_findBoneIndex(self, name);
    return index < 0 ? nullptr : self->bones[index];
}

// Linear search by name. The first bone whose name matches wins, and null entries are skipped.
int spSkeletonData_findBoneIndex(const spSkeletonData* self, const char* name)
{
    if (!self || !name)
        return -1;
    for (int i = 0; i < self->bonesCount; ++i)
        if (self->bones[i] && SameName(self->bones[i]->name, name))
            return i;
    return -1;
}

spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* name)
{
    int index = spSkeletonData_findSlotIndex(self, name);
    return index < 0 ? nullptr : self->slots[index];
}

int spSkeletonData_findSlotIndex(const spSkeletonData* self, const char* name)
{
    if (!self || !name)
        return -1;
    for (int i = 0; i < self->slotsCount; ++i)
        if (self->slots[i] && SameName(self->slots[i]->name, name))
            return i;
    return -1;
}

spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* name)
{
    if (!self || !name)
        return nullptr;
    for (int i = 0; i < self->skinsCount; ++i)
        if (self->skins[i] && SameName(self->skins[i]->name, name))
            return self->skins[i];
    return nullptr;
}

spEventData* spSkeletonData_findEvent(const spSkeletonData* self, const char* name)
{
    if (!self || !name)
        return nullptr;
    for (int i = 0; i < self->eventsCount; ++i)
        if (self->events[i] && SameName(self->events[i]->name, name))
            return self->events[i];
    return nullptr;
}

spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* name)
{
    if (!self || !name)
        return nullptr;
    for (int i = 0; i < self->animationsCount; ++i)
        if (self->animations[i] && SameName(self->animations[i]->name, name))
            return self->animations[i];
    return nullptr;
}

spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* self, const char* name)
{
    if (!self || !name)
        return nullptr;
    for (int i = 0; i < self->ikConstraintsCount; ++i)
        if (self->ikConstraints[i] && SameName(self->ikConstraints[i]->name, name))
            return self->ikConstraints[i];
    return nullptr;
}

// ---------------------------------------------------------------------------
// Bone

void spBone_setYDown(int yDown)
{
    g_yDown = yDown != 0;
}

int spBone_isYDown(void)
{
    return g_yDown ? 1 : 0;
}

// Copies the setup values from the bone data. rotationIK is reset to the setup rotation as well,
// so a stale IK result does not survive until the next world update.
void spBone_setToSetupPose(spBone* self)
{
    const spBoneData* data = self->data;
    self->x = data->x;
    self->y = data->y;
    self->rotation = data->rotation;
    self->rotationIK = data->rotation;
    self->scaleX = data->scaleX;
    self->scaleY = data->scaleY;
}

// Parents must already be posed, because the child reads the parent's matrix and world position.
// spSkeleton_updateWorldTransform ensures this by walking bones in array order, parents first. The
// pose is built from rotationIK, not rotation, so IK results are included.
void spBone_updateWorldTransform(spBone* self)
{
    float fx, fy;
    FlipFactors(self->skeleton, fx, fy);
    const spBone* parent = self->parent;
    // A child's local offset goes through the parent's matrix. Flips are already baked into that
    // matrix, so fx and fy are applied again only for the root.
    if (parent) {
        self->worldX = parent->m00 * self->x + parent->m01 * self->y + parent->worldX;
        self->worldY = parent->m10 * self->x + parent->m11 * self->y + parent->worldY;
        if (self->data->inheritScale) {
            self->worldScaleX = parent->worldScaleX * self->scaleX;
            self->worldScaleY = parent->worldScaleY * self->scaleY;
        } else {
            self->worldScaleX = self->scaleX;
            self->worldScaleY = self->scaleY;
        }
        // With inheritRotation off, the world rotation is the bone's own IK-adjusted rotation.
        // Example: parent at 30 and bone at 20 give 50 with inheritance and 20 without.
        self->worldRotation =
            self->data->inheritRotation ? parent->worldRotation + self->rotationIK : self->rotationIK;
    } else {
        self->worldX = fx * self->x;
        self->worldY = fy * self->y;
        self->worldScaleX = self->scaleX;
        self->worldScaleY = self->scaleY;
        self->worldRotation = self->rotationIK;
    }
    // Builds a rotation-and-scale matrix with the mirror factors on its rows. Example:
    // worldRotation 90, scales 1, no flip gives m00 = 0, m01 = -1, m10 = 1, m11 = 0, which maps
    // local (1, 0) to world offset (0, 1).
    float radians = self->worldRotation * kDegRad;
    float c = std::cos(radians);
    float s = std::sin(radians);
    self->m00 = fx * c * self->worldScaleX;
    self->m01 = -fx * s * self->worldScaleY;
    self->m10 = fy * s * self->worldScaleX;
    self->m11 = fy * c * self->worldScaleY;
}

// Inverts the bone's 2x2 matrix on the offset from its world origin. Example: with the 90-degree
// matrix above (det 1) and the bone at (0, 0), world (0, 1) maps back to local (1, 0).
void spBone_worldToLocal(const spBone* self, float worldX, float worldY, float* localX, float* localY)
{
    float dx = worldX - self->worldX;
    float dy = worldY - self->worldY;
    float det = self->m00 * self->m11 - self->m01 * self->m10;
    // A singular matrix, such as one with a zero world scale, has no inverse; the result is then
    // reported as the local origin.
    if (det == 0) {
        *localX = 0;
        *localY = 0;
        return;
    }
    *localX = (dx * self->m11 - dy * self->m01) / det;
    *localY = (dy * self->m00 - dx * self->m10) / det;
}

// Forward transform with the current matrix, so it reflects the most recent world update only.
void spBone_localToWorld(const spBone* self, float localX, float localY, float* worldX, float* worldY)
{
    *worldX = self->m00 * localX + self->m01 * localY + self->worldX;
    *worldY = self->m10 * localX + self->m11 * localY + self->worldY;
}

// ---------------------------------------------------------------------------
// Slot

void spSlot_setAttachment(spSlot* self, spAttachment* attachment)
{
    // Records the skeleton time at the moment of attaching, so the elapsed time can be derived
    // later. Any deformed vertex count is cleared because it belonged to the previous attachment.
    // A slot without a bone or skeleton uses 0 as its base time.
    self->attachment = attachment;
    self->attachmentTime = self->bone && self->bone->skeleton ? self->bone->skeleton->time : 0;
    self->attachmentVerticesCount = 0;
}

// Elapsed time since the attachment was set. Example: attached at skeleton time 5, queried at time
// 7.5, it returns 2.5.
float spSlot_getAttachmentTime(const spSlot* self)
{
    const spSkeleton* skeleton = self->bone ? self->bone->skeleton : nullptr;
    return (skeleton ? skeleton->time : 0) - self->attachmentTime;
}

// Back-dates the attach moment so that the getter returns time. Example: at skeleton time 7.5,
// setting 1 stores 6.5.
void spSlot_setAttachmentTime(spSlot* self, float time)
{
    const spSkeleton* skeleton = self->bone ? self->bone->skeleton : nullptr;
    self->attachmentTime = (skeleton ? skeleton->time : 0) - time;
}

// Restores the setup color. It then looks up the setup attachment through the skeleton's current
// skin, falling back to the default skin. When there is no setup name or no skeleton, or the
// lookup fails, the slot is left empty.
void spSlot_setToSetupPose(spSlot* self)
{
    const spSlotData* data = self->data;
    self->r = data->r;
    self->g = data->g;
    self->b = data->b;
    self->a = data->a;
    spAttachment* attachment = nullptr;
    spSkeleton* skeleton = self->bone ? self->bone->skeleton : nullptr;
    if (data->attachmentName && skeleton) {
        // The slot's index is needed because skin entries are keyed by slot index, not by slot
        // pointer.
        int index = SlotIndexOf(skeleton, self);
        attachment = spSkeleton_getAttachmentForSlotIndex(skeleton, index, data->attachmentName);
    }
    spSlot_setAttachment(self, attachment);
}

// ---------------------------------------------------------------------------
// IK

void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, float alpha)
{
    // A zero mix would leave rotationIK unchanged, so the work is skipped.
    if (alpha == 0)
        return;
    float fx, fy;
    FlipFactors(bone->skeleton, fx, fy);
    // Angles are measured in the skeleton's own (unmirrored) frame.
    float dx = (targetX - bone->worldX) * fx;
    // The offset to the target is multiplied by the flip factors, which undoes the mirroring. The
    // angle then matches the unmirrored rotations the bones store.
    float dy = (targetY - bone->worldY) * fy;
    float worldAngle = std::atan2(dy, dx) * kRadDeg;
    // A bone with negative x scale points backward along its own axis, so it must be turned an
    // extra half turn to face the target.
    if (bone->worldScaleX < 0)
        worldAngle += 180;
    // The wanted world angle is made local by removing the parent's world rotation, but only when
    // the bone inherits rotation.
    float parentRotation = bone->parent && bone->data->inheritRotation ? bone->parent->worldRotation : 0;
    float wanted = worldAngle - parentRotation;
    // The difference goes through WrapDegrees before being scaled by alpha. Example: rotationIK 10
    // and wanted 50 with alpha 0.5 give 30, for a difference of 40 that WrapDegrees leaves as is.
    bone->rotationIK += WrapDegrees(wanted - bone->rotationIK) * alpha;
}

void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bendDirection,
                           float alpha)
{
    // With alpha 0 neither bone would move, so the solve is skipped.
    if (alpha == 0)
        return;
    float fx, fy;
    FlipFactors(parent->skeleton, fx, fy);
    // All positions are moved into the unmirrored frame, so the triangle solve below works in the
    // same frame as the stored rotations.
    float px = parent->worldX * fx, py = parent->worldY * fy;
    float cx = child->worldX * fx, cy = child->worldY * fy;
    float tx = targetX * fx, ty = targetY * fy;

    // len1 is the measured distance from the parent's origin to the child's origin in world space,
    // so parent scale is already included.
    float len1 = std::hypot(cx - px, cy - py);
    if (len1 < 1e-4f) {
        // The child sits on the parent's origin: only the child can turn.
        spIkConstraint_apply1(child, targetX, targetY, alpha);
        return;
    }
    // The child's segment length is its data length scaled by the magnitude of its world x scale.
    // A zero length leaves bend at 0 below.
    float len2 = child->data->length * std::fabs(child->worldScaleX);
    // Direction of the child's origin relative to the parent's x axis.
    float childOffset = std::atan2(cy - py, cx - px) * kRadDeg - parent->worldRotation;

    float dx = tx - px, dy = ty - py;
    float distance = std::hypot(dx, dy);
    float bend = 0;  // radians between the two segments
    if (len2 > 1e-4f) {
        // Law of cosines for the angle between the two segments. Example: len1 3, len2 4, target
        // distance 5 gives (25 - 9 - 16) / 24 = 0, so the bend is 90 degrees, with its sign taken
        // from bendDirection.
        float cosBend = (distance * distance - len1 * len1 - len2 * len2) / (2 * len1 * len2);
        // An out-of-reach target, such as distance 10 with lengths 3 and 4 (cosine 75/24), is
        // clamped to 1. This gives bend 0 and a straight chain pointing at the target, instead of
        // a NaN from acos.
        cosBend = cosBend < -1 ? -1 : cosBend > 1 ? 1 : cosBend;
        bend = std::acos(cosBend) * (bendDirection < 0 ? -1.0f : 1.0f);
    }
    // Parent direction is the target direction minus the angle the bent child adds at the parent.
    // Example: target at (5, 0) with lengths 3, 4 and bend +90 gives first = 0 - atan2(4, 3) =
    // -53.13 degrees. The child then points at 36.87, and the segments sum to (1.8, -2.4) + (3.2,
    // 2.4) = (5, 0).
    float first = std::atan2(dy, dx) - std::atan2(len2 * std::sin(bend), len1 + len2 * std::cos(bend));

    // childOffset is subtracted so that the line from the parent to the child's origin points
    // along first, even if the child is not on the parent's x axis.
    float parentWorld = first * kRadDeg - childOffset;
    float childWorld = (first + bend) * kRadDeg;
    if (child->worldScaleX < 0)
        childWorld += 180;

    // Both results are world angles. Each is converted to local by removing what the bone
    // inherits, then blended by alpha through the wrapped difference, as in the one-bone case.
    float grandRotation = parent->parent && parent->data->inheritRotation ? parent->parent->worldRotation : 0;
    parent->rotationIK += WrapDegrees(parentWorld - grandRotation - parent->rotationIK) * alpha;
    float childLocal = child->data->inheritRotation ? childWorld - parentWorld : childWorld;
    child->rotationIK += WrapDegrees(childLocal - child->rotationIK) * alpha;
}

// Aims at the target bone's current world position, so the target must be posed before this runs.
// Chains of any length other than 1 or 2 are left untouched.
void spIkConstraint_apply(spIkConstraint* self)
{
    if (!self->target)
        return;
    float targetX = self->target->worldX;
    float targetY = self->target->worldY;
    if (self->bonesCount == 1)
        spIkConstraint_apply1(self->bones[0], targetX, targetY, self->mix);
    else if (self->bonesCount == 2)
        spIkConstraint_apply2(self->bones[0], self->bones[1], targetX, targetY, self->bendDirection, self->mix);
}

// ---------------------------------------------------------------------------
// Skeleton

spSkeleton* spSkeleton_create(const spSkeletonData* data)
{
    if (!data)
        return nullptr;
    // Every link to data is resolved by pointer identity against data->bones. Any failure only
    // sets ok, and the build continues so that every array is filled before the single dispose
    // path at the end.
    auto* self = NewZeroed<spSkeleton>();
    self->data = data;
    // Skeleton tint defaults to opaque white.
    self->r = self->g = self->b = self->a = 1;

    auto boneIndexOf = [&](const spBoneData* boneData) {
        for (int i = 0; i < data->bonesCount; ++i)
            if (data->bones[i] == boneData)
                return i;
        return -1;
    };

    bool ok = true;
    self->bonesCount = data->bonesCount;
    self->bones = NewArray<spBone*>(data->bonesCount);
    for (int i = 0; i < data->bonesCount; ++i) {
        auto* bone = NewZeroed<spBone>();
        bone->data = data->bones[i];
        bone->skeleton = self;
        self->bones[i] = bone;
    }
    for (int i = 0; i < data->bonesCount; ++i) {
        const spBoneData* parentData = data->bones[i]->parent;
        if (!parentData)
            continue;
        int parentIndex = boneIndexOf(parentData);
        // Parents come first, so that one pass in order poses every bone.
        if (parentIndex < 0 || parentIndex >= i)
            ok = false;
        else
            self->bones[i]->parent = self->bones[parentIndex];
    }
    // The root is taken to be the first bone, which the ordering rule above makes parentless.
    self->root = self->bonesCount > 0 ? self->bones[0] : nullptr;

    self->slotsCount = data->slotsCount;
    self->slots = NewArray<spSlot*>(data->slotsCount);
    // Draw order starts as the slot order, and spSkeleton_setSlotsToSetupPose restores it to that
    // order.
    self->drawOrder = NewArray<spSlot*>(data->slotsCount);
    for (int i = 0; i < data->slotsCount; ++i) {
        auto* slot = NewZeroed<spSlot>();
        slot->data = data->slots[i];
        int boneIndex = boneIndexOf(slot->data->boneData);
        if (boneIndex < 0) {
            ok = false;
            boneIndex = 0;
        }
        // An unresolved slot bone falls back to bone 0 only to keep the structure filled. ok is
        // already false, so the skeleton is discarded.
        slot->bone = self->bonesCount > 0 ? self->bones[boneIndex] : nullptr;
        self->slots[i] = slot;
        self->drawOrder[i] = slot;
    }

    self->ikConstraintsCount = data->ikConstraintsCount;
    self->ikConstraints = NewArray<spIkConstraint*>(data->ikConstraintsCount);
    self->_ikAffectedCounts = NewArray<int>(data->ikConstraintsCount);
    self->_ikAffected = NewArray<int*>(data->ikConstraintsCount);
    for (int i = 0; i < data->ikConstraintsCount; ++i) {
        const spIkConstraintData* ikData = data->ikConstraints[i];
        auto* ik = NewZeroed<spIkConstraint>();
        ik->data = ikData;
        ik->bendDirection = ikData->bendDirection;
        ik->mix = ikData->mix;
        ik->bonesCount = ikData->bonesCount;
        ik->bones = NewArray<spBone*>(ikData->bonesCount);
        self->ikConstraints[i] = ik;
        for (int b = 0; b < ikData->bonesCount; ++b) {
            int index = boneIndexOf(ikData->bones[b]);
            if (index < 0)
                ok = false;
            else
                ik->bones[b] = self->bones[index];
        }
        int targetIndex = boneIndexOf(ikData->target);
        if (targetIndex < 0)
            ok = false;
        else
            ik->target = self->bones[targetIndex];
        // Only one- or two-bone chains are accepted, and in a two-bone chain the second bone must
        // be the direct child of the first, as spIkConstraint_apply2 assumes.
        if (ikData->bonesCount < 1 || ikData->bonesCount > 2 ||
            (ikData->bonesCount == 2 && ik->bones[1] && ik->bones[1]->parent != ik->bones[0]))
            ok = false;
        // Once any check has failed, the affected lists are not built for this or later
        // constraints, since the skeleton will be disposed.
        if (!ok || ikData->bonesCount < 1)
            continue;

        // The constrained chain and everything below it.
        int first = boneIndexOf(ikData->bones[0]);
        std::vector<char> below(static_cast<size_t>(self->bonesCount), 0);
        std::vector<int> affected;
        // One forward pass marks the first chain bone and every bone whose parent is marked.
        // Parents precede children, so this reaches the whole subtree. Example: bones 0 (root), 1
        // (child of 0, chain start), 2 (child of 1), 3 (child of 0) give the list {1, 2}.
        for (int b = first; b < self->bonesCount; ++b) {
            const spBone* bone = self->bones[b];
            int parentIndex = bone->parent ? boneIndexOf(bone->parent->data) : -1;
            if (b == first || (parentIndex >= 0 && below[static_cast<size_t>(parentIndex)])) {
                below[static_cast<size_t>(b)] = 1;
                affected.push_back(b);
            }
        }
        // These index lists are what spSkeleton_updateWorldTransform re-poses after each
        // constraint, so only the moved subtree is recomputed.
        self->_ikAffectedCounts[i] = static_cast<int>(affected.size());
        self->_ikAffected[i] = NewArray<int>(static_cast<int>(affected.size()));
        std::memcpy(self->_ikAffected[i], affected.data(), affected.size() * sizeof(int));
    }

    // On any link or shape failure the partly built skeleton is freed and null is returned. A
    // successful one starts in its setup pose.
    if (!ok) {
        spSkeleton_dispose(self);
        return nullptr;
    }
    spSkeleton_setToSetupPose(self);
    return self;
}

// Frees only what the skeleton allocated: bones, slots with their deformed vertices, IK
// constraints and the affected lists. Bone data, slot data, skins and attachments belong to the
// skeleton data.
void spSkeleton_dispose(spSkeleton* self)
{
    if (!self)
        return;
    for (int i = 0; i < self->bonesCount; ++i)
        spMem_free(self->bones[i]);
    spMem_free(self->bones);
    for (int i = 0; i < self->slotsCount; ++i) {
        if (!self->slots[i])
            continue;
        spMem_free(self->slots[i]->attachmentVertices);
        spMem_free(self->slots[i]);
    }
    spMem_free(self->slots);
    spMem_free(self->drawOrder);
    for (int i = 0; i < self->ikConstraintsCount; ++i) {
        if (self->ikConstraints[i]) {
            spMem_free(self->ikConstraints[i]->bones);
            spMem_free(self->ikConstraints[i]);
        }
        spMem_free(self->_ikAffected[i]);
    }
    spMem_free(self->ikConstraints);
    spMem_free(self->_ikAffected);
    spMem_free(self->_ikAffectedCounts);
    spMem_free(self);
}

void spSkeleton_updateWorldTransform(const spSkeleton* self)
{
    // rotationIK is reset from rotation each frame, so IK results do not accumulate across frames.
    // Every bone is then posed in parent-first order.
    for (int i = 0; i < self->bonesCount; ++i) {
        spBone* bone = self->bones[i];
        bone->rotationIK = bone->rotation;
        spBone_updateWorldTransform(bone);
    }
    // Constraints run in data order. Each one rewrites rotationIK and then re-poses its subtree,
    // so a later constraint sees the effect of earlier ones. A zero mix skips both steps.
    for (int i = 0; i < self->ikConstraintsCount; ++i) {
        spIkConstraint* ik = self->ikConstraints[i];
        if (ik->mix == 0)
            continue;
        spIkConstraint_apply(ik);
        for (int n = 0; n < self->_ikAffectedCounts[i]; ++n)
            spBone_updateWorldTransform(self->bones[self->_ikAffected[i][n]]);
    }
}

void spSkeleton_setToSetupPose(const spSkeleton* self)
{
    spSkeleton_setBonesToSetupPose(self);
    spSkeleton_setSlotsToSetupPose(self);
}

// Besides bone transforms, each IK constraint's bend direction and mix, which animations may
// change, are restored from the data.
void spSkeleton_setBonesToSetupPose(const spSkeleton* self)
{
    for (int i = 0; i < self->bonesCount; ++i)
        spBone_setToSetupPose(self->bones[i]);
    for (int i = 0; i < self->ikConstraintsCount; ++i) {
        spIkConstraint* ik = self->ikConstraints[i];
        ik->bendDirection = ik->data->bendDirection;
        ik->mix = ik->data->mix;
    }
}

// Draw order is reset to slot order before each slot restores its setup color and attachment.
void spSkeleton_setSlotsToSetupPose(const spSkeleton* self)
{
    for (int i = 0; i < self->slotsCount; ++i) {
        self->drawOrder[i] = self->slots[i];
        spSlot_setToSetupPose(self->slots[i]);
    }
}

spBone* spSkeleton_findBone(const spSkeleton* self, const char* name)
{
    int index = spSkeleton_findBoneIndex(self, name);
    return index < 0 ? nullptr : self->bones[index];
}

// Searches the skeleton's bones by their data names. Indices match data->bones because the
// skeleton builds bones in data order.
int spSkeleton_findBoneIndex(const spSkeleton* self, const char* name)
{
    if (!self || !name)
        return -1;
    for (int i = 0; i < self->bonesCount; ++i)
        if (SameName(self->bones[i]->data->name, name))
            return i;
    return -1;
}

spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* name)
{
    int index = spSkeleton_findSlotIndex(self, name);
    return index < 0 ? nullptr : self->slots[index];
}

int spSkeleton_findSlotIndex(const spSkeleton* self, const char* name)
{
    if (!self || !name)
        return -1;
    for (int i = 0; i < self->slotsCount; ++i)
        if (SameName(self->slots[i]->data->name, name))
            return i;
    return -1;
}

spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* self, const char* name)
{
    if (!self || !name)
        return nullptr;
    for (int i = 0; i < self->ikConstraintsCount; ++i)
        if (SameName(self->ikConstraints[i]->data->name, name))
            return self->ikConstraints[i];
    return nullptr;
}

// With a previous skin, only attachments that came from it are swapped. With none, each slot's
// setup attachment is looked up in the new skin, not the default skin, and set when found. A null
// skin just clears the pointer and leaves the slots as they are.
void spSkeleton_setSkin(spSkeleton* self, spSkin* skin)
{
    if (skin) {
        if (self->skin) {
            spSkin_attachAll(skin, self, self->skin);
        } else {
            for (int i = 0; i < self->slotsCount; ++i) {
                const char* name = self->slots[i]->data->attachmentName;
                if (!name)
                    continue;
                if (spAttachment* attachment = spSkin_getAttachment(skin, i, name))
                    spSlot_setAttachment(self->slots[i], attachment);
            }
        }
    }
    // The skin is stored after attaching, because spSkin_attachAll compares slots with the old
    // skin's entries.
    self->skin = skin;
}

// Returns 1 for a null name, which clears the skin. It returns 0 and leaves the current skin in
// place when no skin has that name.
int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName)
{
    if (!skinName) {
        spSkeleton_setSkin(self, nullptr);
        return 1;
    }
    spSkin* skin = spSkeletonData_findSkin(self->data, skinName);
    if (!skin)
        return 0;
    spSkeleton_setSkin(self, skin);
    return 1;
}

spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* self, const char* slotName,
                                                  const char* attachmentName)
{
    // The slot index comes from the skeleton data, and it matches the skeleton's slot array
    // because slots are created in data order. An unknown name gives -1, which yields null.
    int index = spSkeletonData_findSlotIndex(self->data, slotName);
    return spSkeleton_getAttachmentForSlotIndex(self, index, attachmentName);
}

spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex,
                                                   const char* attachmentName)
{
    // A negative index or a null name returns null before any skin is consulted.
    if (slotIndex < 0 || !attachmentName)
        return nullptr;
    // The current skin takes precedence, and the default skin covers names the current skin does
    // not define.
    if (self->skin) {
        if (spAttachment* attachment = spSkin_getAttachment(self->skin, slotIndex, attachmentName))
            return attachment;
    }
    if (self->data->defaultSkin)
        return spSkin_getAttachment(self->data->defaultSkin, slotIndex, attachmentName);
    return nullptr;
}

// Returns 0 without touching the slot when the slot name is unknown, or when no skin provides the
// attachment. A null attachment name empties the slot and returns 1.
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName)
{
    int index = spSkeleton_findSlotIndex(self, slotName);
    if (index < 0)
        return 0;
    if (!attachmentName) {
        spSlot_setAttachment(self->slots[index], nullptr);
        return 1;
    }
    spAttachment* attachment = spSkeleton_getAttachmentForSlotIndex(self, index, attachmentName);
    if (!attachment)
        return 0;
    spSlot_setAttachment(self->slots[index], attachment);
    return 1;
}

// Only advances the clock. Slot attachment times are measured against this value, so it must be
// called each frame for them to change.
void spSkeleton_update(spSkeleton* self, float deltaTime)
{
    self->time += deltaTime;
}
