// Skeletal animation runtime: skeleton JSON and text atlases of the 2.1
// generation, posing, timelines, inverse kinematics and the animation state.
//
// The interface is C-shaped: plain structs whose fields the program reads and
// writes directly, created and disposed through functions. Every struct,
// array and text reachable from a public struct is allocated with the
// runtime's allocator (spMem_*), so the program may allocate, grow and free
// them itself (for instance when it appends a skin to spSkeletonData::skins)
// and the runtime's dispose functions free what they find.
//
// Conventions
// - Angles are degrees. Bone world coordinates do not include the skeleton's
//   own position (spSkeleton::x, y); the world-vertex functions add it.
// - y grows upwards unless spBone_setYDown(1) is called; then world y grows
//   downwards (screen convention). flipX / flipY mirror the whole skeleton.
// - Counts of arrays are element counts; the vertex arrays of meshes count
//   floats (two per vertex).
//
// Hooks the program installs (all optional; the defaults make the runtime
// work on its own):
//
//     char* MyReadFile(const char* path, int* length);
//     void  MyCreateTexture(spAtlasPage* page, const char* path);
//     void  MyDisposeTexture(spAtlasPage* page);
//
//     spHooks_setReadFile(MyReadFile);          // default: std::ifstream
//     spHooks_setCreateTexture(MyCreateTexture);// default: no texture
//     spHooks_setDisposeTexture(MyDisposeTexture);
//
// Passing null restores the default. The runtime never calls a hook by a
// fixed symbol name, so the program may name its hook functions as it likes
// (for instance _spUtil_readFile) without clashing with this library.
// - The read-file hook returns a buffer allocated with spMem_malloc (the
//   runtime frees it with spMem_free) and stores the number of bytes in
//   *length; on failure it returns null and sets *length to 0. The runtime
//   always uses *length and never relies on a terminating NUL.
// - The create-texture hook is called once per atlas page with the page's
//   path (the atlas file's folder, "/", the page name); it may set the page's
//   rendererObject and replace width and height with the picture's size.
// - The dispose-texture hook is called by spAtlas_dispose for every page.
//
// An attachment loader of the program's own is made by embedding
// spAttachmentLoader as the first member of a struct allocated with
// spMem_calloc, calling _spAttachmentLoader_init with its create and dispose
// functions, and handing it to spSkeletonJson_createWithLoader (the reader
// then owns it and disposes it). Attachments the loader creates may get a
// dispose function of their own (set spAttachment::dispose) that frees the
// program's resources and then calls _spAttachment_disposeDefault.
//
// Main thread only; nothing here is synchronised.
#pragma once

#include <cstddef>

// ---------------------------------------------------------------------------
// Memory and texts
// ---------------------------------------------------------------------------

void* spMem_malloc(size_t size);
void* spMem_calloc(size_t count, size_t size);
void* spMem_realloc(void* pointer, size_t size);
void spMem_free(void* pointer);
// A copy of the text made with spMem_malloc; null for null.
char* spMem_strdup(const char* text);

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

struct spAtlasPage;

typedef char* (*spReadFileHook)(const char* path, int* length);
typedef void (*spCreateTextureHook)(spAtlasPage* page, const char* path);
typedef void (*spDisposeTextureHook)(spAtlasPage* page);

void spHooks_setReadFile(spReadFileHook hook);
void spHooks_setCreateTexture(spCreateTextureHook hook);
void spHooks_setDisposeTexture(spDisposeTextureHook hook);

// Reads a whole file through the installed hook.
char* spUtil_readFile(const char* path, int* length);
// The default hook: the file read with std::ifstream into a buffer of
// length + 1 bytes, the last one a NUL that *length does not count.
char* spUtil_readFileDefault(const char* path, int* length);

// True when the text names a file inside a folder: not empty, not absolute,
// no drive letter and no ".." component ('/' and '\' both separate).
int spUtil_isContainedPath(const char* path);

// ---------------------------------------------------------------------------
// Atlas
// ---------------------------------------------------------------------------

typedef enum {
    SP_ATLAS_UNKNOWN_FORMAT,
    SP_ATLAS_ALPHA,
    SP_ATLAS_INTENSITY,
    SP_ATLAS_LUMINANCE_ALPHA,
    SP_ATLAS_RGB565,
    SP_ATLAS_RGBA4444,
    SP_ATLAS_RGB888,
    SP_ATLAS_RGBA8888
} spAtlasFormat;

typedef enum {
    SP_ATLAS_UNKNOWN_FILTER,
    SP_ATLAS_NEAREST,
    SP_ATLAS_LINEAR,
    SP_ATLAS_MIPMAP,
    SP_ATLAS_MIPMAP_NEAREST_NEAREST,
    SP_ATLAS_MIPMAP_LINEAR_NEAREST,
    SP_ATLAS_MIPMAP_NEAREST_LINEAR,
    SP_ATLAS_MIPMAP_LINEAR_LINEAR
} spAtlasFilter;

typedef enum { SP_ATLAS_MIRROREDREPEAT, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_REPEAT } spAtlasWrap;

struct spAtlas;

struct spAtlasPage {
    const spAtlas* atlas;
    const char* name;
    spAtlasFormat format;
    spAtlasFilter minFilter, magFilter;
    spAtlasWrap uWrap, vWrap;
    void* rendererObject;  // set by the create-texture hook
    int width, height;     // pixels
    spAtlasPage* next;
};

// One picture inside a page. x, y, width, height are pixels of the page;
// width and height are the picture's own (unrotated) size; a rotated picture
// occupies height x width pixels of the page, turned a quarter
// counter-clockwise (its top edge runs up the left side of that area).
struct spAtlasRegion {
    const char* name;
    int x, y, width, height;
    float u, v, u2, v2;
    int offsetX, offsetY;                 // whitespace stripped at the left and bottom
    int originalWidth, originalHeight;    // size before whitespace was stripped
    int index;
    int rotate;
    int flip;
    int* splits;  // four values or null
    int* pads;    // four values or null
    spAtlasPage* page;
    spAtlasRegion* next;
};

struct spAtlas {
    spAtlasPage* pages;
    spAtlasRegion* regions;
    void* rendererObject;
};

// Parses atlas text of the given length. dir is the folder the page names are
// relative to (may be empty). Null on malformed text, on a page name that is
// not a contained path, or on a page whose size stays unknown.
spAtlas* spAtlas_create(const char* text, int length, const char* dir, void* rendererObject);
// Reads the file through the read-file hook; null when it cannot be read or
// parsed.
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject);
void spAtlas_dispose(spAtlas* self);
spAtlasRegion* spAtlas_findRegion(const spAtlas* self, const char* name);

// ---------------------------------------------------------------------------
// Data: bones, slots, events, IK
// ---------------------------------------------------------------------------

struct spBoneData {
    const char* name;
    spBoneData* parent;
    float length;
    float x, y;
    float rotation;
    float scaleX, scaleY;
    int inheritScale, inheritRotation;
};

struct spSlotData {
    const char* name;
    const spBoneData* boneData;
    const char* attachmentName;  // null: no attachment in the setup pose
    float r, g, b, a;
    int additiveBlending;
};

struct spEventData {
    const char* name;
    int intValue;
    float floatValue;
    const char* stringValue;
};

struct spEvent {
    const spEventData* data;
    int intValue;
    float floatValue;
    const char* stringValue;
};

struct spIkConstraintData {
    const char* name;
    int bonesCount;          // 1 or 2; with 2 the second is a child of the first
    spBoneData** bones;
    spBoneData* target;
    int bendDirection;       // 1 or -1
    float mix;
};

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

typedef enum {
    SP_ATTACHMENT_REGION,
    SP_ATTACHMENT_BOUNDING_BOX,
    SP_ATTACHMENT_MESH,
    SP_ATTACHMENT_SKINNED_MESH
} spAttachmentType;

struct spAttachment;
typedef void (*spAttachmentDisposeFunc)(spAttachment* self);

struct spAttachment {
    const char* name;
    spAttachmentType type;
    spAttachmentDisposeFunc dispose;  // see _spAttachment_disposeDefault
};

// Frees the runtime's own arrays and texts of any attachment kind and the
// attachment itself (the default dispose function of every kind).
void _spAttachment_disposeDefault(spAttachment* self);
// Calls the attachment's dispose function; nothing for null.
void spAttachment_dispose(spAttachment* self);

// Corner order of region offsets, UVs and world vertices:
// 1 bottom-left, 2 upper-left, 3 upper-right, 4 bottom-right.
typedef enum {
    SP_VERTEX_X1 = 0, SP_VERTEX_Y1, SP_VERTEX_X2, SP_VERTEX_Y2,
    SP_VERTEX_X3, SP_VERTEX_Y3, SP_VERTEX_X4, SP_VERTEX_Y4
} spVertexIndex;

struct spRegionAttachment {
    spAttachment super;
    const char* path;
    float x, y, scaleX, scaleY, rotation, width, height;
    float r, g, b, a;
    void* rendererObject;
    int regionOffsetX, regionOffsetY;            // whitespace stripped
    int regionWidth, regionHeight;               // size of the stored picture
    int regionOriginalWidth, regionOriginalHeight;  // size before stripping
    float offset[8];  // corners in the bone's space (spRegionAttachment_updateOffset)
    float uvs[8];
};

struct spBone;
struct spSlot;

spRegionAttachment* spRegionAttachment_create(const char* name);
void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate);
// Recomputes offset[] from x, y, scale, rotation, width, height and the region
// fields. A zero original size places all corners at the centre.
void spRegionAttachment_updateOffset(spRegionAttachment* self);
// Eight floats: the corners mapped by the bone and the skeleton's position.
void spRegionAttachment_computeWorldVertices(const spRegionAttachment* self, const spBone* bone, float* vertices);

struct spBoundingBoxAttachment {
    spAttachment super;
    int verticesCount;
    float* vertices;
};

spBoundingBoxAttachment* spBoundingBoxAttachment_create(const char* name);
// verticesCount floats.
void spBoundingBoxAttachment_computeWorldVertices(const spBoundingBoxAttachment* self, const spBone* bone, float* vertices);

struct spMeshAttachment {
    spAttachment super;
    const char* path;
    int verticesCount;   // floats
    float* vertices;     // bone space
    int hullLength;
    float* regionUVs;    // verticesCount floats, 0..1 over the picture
    float* uvs;          // verticesCount floats, made by spMeshAttachment_updateUVs
    int trianglesCount;
    int* triangles;      // vertex numbers, each < verticesCount / 2
    float r, g, b, a;
    void* rendererObject;
    int regionOffsetX, regionOffsetY, regionWidth, regionHeight, regionOriginalWidth, regionOriginalHeight;
    float regionU, regionV, regionU2, regionV2;
    int regionRotate;
    int edgesCount;
    int* edges;
    float width, height;
};

spMeshAttachment* spMeshAttachment_create(const char* name);
// Maps regionUVs into the region's UV rectangle.
void spMeshAttachment_updateUVs(spMeshAttachment* self);
// verticesCount floats. Uses the slot's deformed vertices when the slot shows
// this attachment and holds exactly verticesCount of them.
void spMeshAttachment_computeWorldVertices(const spMeshAttachment* self, const spSlot* slot, float* worldVertices);
// Bounded form: writes nothing and returns 0 when capacity (floats) is below
// verticesCount; otherwise the number of floats written.
int spMeshAttachment_computeWorldVerticesBounded(const spMeshAttachment* self, const spSlot* slot,
                                                 float* worldVertices, int capacity);

// A mesh whose vertices follow several bones. For each vertex, bones[] holds
// the number n of bones followed by n bone numbers (into the skeleton's
// bones); weights[] holds x, y, weight for each of those bones in turn.
struct spSkinnedMeshAttachment {
    spAttachment super;
    const char* path;
    int bonesCount;
    int* bones;
    int weightsCount;
    float* weights;
    int trianglesCount;
    int* triangles;
    int uvsCount;        // floats, two per vertex
    float* regionUVs;
    float* uvs;
    int hullLength;
    float r, g, b, a;
    void* rendererObject;
    int regionOffsetX, regionOffsetY, regionWidth, regionHeight, regionOriginalWidth, regionOriginalHeight;
    float regionU, regionV, regionU2, regionV2;
    int regionRotate;
    int edgesCount;
    int* edges;
    float width, height;
};

spSkinnedMeshAttachment* spSkinnedMeshAttachment_create(const char* name);
void spSkinnedMeshAttachment_updateUVs(spSkinnedMeshAttachment* self);
// uvsCount floats. Deformation offsets of the slot (two per weight entry) are
// added when the slot shows this attachment and holds exactly that many.
// Bone numbers outside the skeleton are skipped.
void spSkinnedMeshAttachment_computeWorldVertices(const spSkinnedMeshAttachment* self, const spSlot* slot,
                                                  float* worldVertices);
int spSkinnedMeshAttachment_computeWorldVerticesBounded(const spSkinnedMeshAttachment* self, const spSlot* slot,
                                                        float* worldVertices, int capacity);

// ---------------------------------------------------------------------------
// Skins
// ---------------------------------------------------------------------------

// One attachment of a skin: a record allocated with spMem_calloc whose name
// is a spMem_strdup copy; the skin's entries form a singly linked list.
struct spSkinEntry {
    int slotIndex;
    const char* name;
    spAttachment* attachment;
    spSkinEntry* next;
};

struct spSkin {
    const char* name;
    spSkinEntry* entries;
};

struct spSkeleton;

spSkin* spSkin_create(const char* name);
// Disposes every attachment, every entry and the skin.
void spSkin_dispose(spSkin* self);
// Puts a new entry in front of the list; the skin owns the attachment.
void spSkin_addAttachment(spSkin* self, int slotIndex, const char* name, spAttachment* attachment);
spAttachment* spSkin_getAttachment(const spSkin* self, int slotIndex, const char* name);
// The name of the n-th entry of the slot (list order), null past the end.
const char* spSkin_getAttachmentName(const spSkin* self, int slotIndex, int attachmentIndex);
// For every slot of the skeleton whose attachment comes from oldSkin, the
// attachment of this skin with the same name (when there is one) is shown.
void spSkin_attachAll(const spSkin* self, spSkeleton* skeleton, const spSkin* oldSkin);

// ---------------------------------------------------------------------------
// Animations and timelines
// ---------------------------------------------------------------------------

// Events fired while applying an animation: a growable list of borrowed
// pointers (the events belong to their timelines).
struct spEventBuffer {
    spEvent** events;
    int count;
    int capacity;
};
void spEventBuffer_add(spEventBuffer* self, spEvent* event);
void spEventBuffer_clear(spEventBuffer* self);
void spEventBuffer_free(spEventBuffer* self);  // releases the storage

typedef enum {
    SP_TIMELINE_SCALE,
    SP_TIMELINE_ROTATE,
    SP_TIMELINE_TRANSLATE,
    SP_TIMELINE_COLOR,
    SP_TIMELINE_ATTACHMENT,
    SP_TIMELINE_EVENT,
    SP_TIMELINE_DRAWORDER,
    SP_TIMELINE_FFD,
    SP_TIMELINE_IKCONSTRAINT
} spTimelineType;

struct spTimeline {
    spTimelineType type;
};

// Applies the timeline at time; events between lastTime (exclusive) and time
// (inclusive) go to events (may be null). alpha mixes from the current pose
// (0) to the timeline's value (1).
void spTimeline_apply(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time,
                      spEventBuffer* events, float alpha);
void spTimeline_dispose(spTimeline* self);

// Timelines with curves keep one curve per key except the last: linear,
// stepped or a cubic Bezier from (0, 0) to (1, 1) with two control points.
typedef enum { SP_CURVE_LINEAR, SP_CURVE_STEPPED, SP_CURVE_BEZIER } spCurveType;

struct spCurveTimeline {
    spTimeline super;
    int keysCount;
    float* curves;  // (keysCount - 1) x 5: type, cx1, cy1, cx2, cy2
};

void spCurveTimeline_setLinear(spCurveTimeline* self, int keyIndex);
void spCurveTimeline_setStepped(spCurveTimeline* self, int keyIndex);
// Control x values are clamped to 0..1 so that the curve stays a function.
void spCurveTimeline_setCurve(spCurveTimeline* self, int keyIndex, float cx1, float cy1, float cx2, float cy2);
// The curve of the key maps percent (0..1) between it and the next key.
float spCurveTimeline_getCurvePercent(const spCurveTimeline* self, int keyIndex, float percent);

// Bone timelines. frames: per key time and value(s) (rotate 2 floats: time,
// angle; translate and scale 3 floats: time, x, y). framesCount = length of
// frames.
struct spBaseTimeline {
    spCurveTimeline super;
    int framesCount;
    float* frames;
    int boneIndex;
};
typedef spBaseTimeline spRotateTimeline;
typedef spBaseTimeline spTranslateTimeline;
typedef spBaseTimeline spScaleTimeline;

spRotateTimeline* spRotateTimeline_create(int keysCount);
void spRotateTimeline_setFrame(spRotateTimeline* self, int keyIndex, float time, float angle);
spTranslateTimeline* spTranslateTimeline_create(int keysCount);
void spTranslateTimeline_setFrame(spTranslateTimeline* self, int keyIndex, float time, float x, float y);
spScaleTimeline* spScaleTimeline_create(int keysCount);
void spScaleTimeline_setFrame(spScaleTimeline* self, int keyIndex, float time, float x, float y);

// frames: time, r, g, b, a per key.
struct spColorTimeline {
    spCurveTimeline super;
    int framesCount;
    float* frames;
    int slotIndex;
};
spColorTimeline* spColorTimeline_create(int keysCount);
void spColorTimeline_setFrame(spColorTimeline* self, int keyIndex, float time, float r, float g, float b, float a);

// frames: one time per key; attachmentNames: per key, null to clear the slot.
struct spAttachmentTimeline {
    spTimeline super;
    int framesCount;
    float* frames;
    int slotIndex;
    const char** attachmentNames;
};
spAttachmentTimeline* spAttachmentTimeline_create(int keysCount);
void spAttachmentTimeline_setFrame(spAttachmentTimeline* self, int keyIndex, float time, const char* attachmentName);

// frames: one time per key; events: per key, owned.
struct spEventTimeline {
    spTimeline super;
    int framesCount;
    float* frames;
    spEvent** events;
};
spEventTimeline* spEventTimeline_create(int keysCount);
void spEventTimeline_setFrame(spEventTimeline* self, int keyIndex, float time, spEvent* event);

// frames: one time per key; drawOrders: per key the setup slot number of
// every draw position (slotsCount values), or null for the setup order.
struct spDrawOrderTimeline {
    spTimeline super;
    int framesCount;
    float* frames;
    int** drawOrders;
    int slotsCount;
};
spDrawOrderTimeline* spDrawOrderTimeline_create(int keysCount, int slotsCount);
// Takes ownership of drawOrder (spMem_malloc'd, slotsCount values) or null.
void spDrawOrderTimeline_setFrame(spDrawOrderTimeline* self, int keyIndex, float time, int* drawOrder);

// Mesh deformation: per key the full vertex list of a mesh (bone space) or
// the offsets of a skinned mesh (two per weight entry); all keys hold
// frameVerticesCount floats.
struct spFFDTimeline {
    spCurveTimeline super;
    int framesCount;
    float* frames;
    int frameVerticesCount;
    float** frameVertices;
    int slotIndex;
    spAttachment* attachment;  // borrowed from the skin
};
spFFDTimeline* spFFDTimeline_create(int keysCount, int frameVerticesCount);
// Copies frameVerticesCount floats.
void spFFDTimeline_setFrame(spFFDTimeline* self, int keyIndex, float time, const float* vertices);

// frames: time, mix, bendDirection per key.
struct spIkConstraintTimeline {
    spCurveTimeline super;
    int framesCount;
    float* frames;
    int ikConstraintIndex;
};
spIkConstraintTimeline* spIkConstraintTimeline_create(int keysCount);
void spIkConstraintTimeline_setFrame(spIkConstraintTimeline* self, int keyIndex, float time, float mix,
                                     int bendDirection);

struct spAnimation {
    const char* name;
    float duration;
    int timelinesCount;
    spTimeline** timelines;
};

spAnimation* spAnimation_create(const char* name, int timelinesCount);
void spAnimation_dispose(spAnimation* self);
// Applies every timeline fully. With loop and a positive duration, both
// times wrap around the duration.
void spAnimation_apply(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                       spEventBuffer* events);
// The same, mixed with weight alpha into the current pose.
void spAnimation_mix(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                     spEventBuffer* events, float alpha);

// ---------------------------------------------------------------------------
// Skeleton data
// ---------------------------------------------------------------------------

struct spSkeletonData {
    const char* version;
    const char* hash;
    float width, height;

    int bonesCount;
    spBoneData** bones;  // a parent always comes before its children

    int slotsCount;
    spSlotData** slots;

    int skinsCount;
    spSkin** skins;
    spSkin* defaultSkin;  // also in skins

    int eventsCount;
    spEventData** events;

    int animationsCount;
    spAnimation** animations;

    int ikConstraintsCount;
    spIkConstraintData** ikConstraints;
};

spSkeletonData* spSkeletonData_create(void);
void spSkeletonData_dispose(spSkeletonData* self);
spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* name);
int spSkeletonData_findBoneIndex(const spSkeletonData* self, const char* name);
spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* name);
int spSkeletonData_findSlotIndex(const spSkeletonData* self, const char* name);
spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* name);
spEventData* spSkeletonData_findEvent(const spSkeletonData* self, const char* name);
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* name);
spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* self, const char* name);

// ---------------------------------------------------------------------------
// Posed skeleton
// ---------------------------------------------------------------------------

struct spBone {
    const spBoneData* data;
    spSkeleton* skeleton;
    spBone* parent;
    float x, y;
    float rotation;
    float rotationIK;  // rotation after inverse kinematics
    float scaleX, scaleY;
    float m00, m01, worldX;  // world transform; world = m * local + (worldX, worldY)
    float m10, m11, worldY;
    float worldRotation;
    float worldScaleX, worldScaleY;
};

// The y-down convention for every skeleton (off at start).
void spBone_setYDown(int yDown);
int spBone_isYDown(void);
void spBone_setToSetupPose(spBone* self);
// Needs the parent's world transform to be current.
void spBone_updateWorldTransform(spBone* self);
void spBone_worldToLocal(const spBone* self, float worldX, float worldY, float* localX, float* localY);
void spBone_localToWorld(const spBone* self, float localX, float localY, float* worldX, float* worldY);

struct spSlot {
    const spSlotData* data;
    spBone* bone;
    float r, g, b, a;
    spAttachment* attachment;  // set through spSlot_setAttachment
    float attachmentTime;      // skeleton time when the attachment was set
    int attachmentVerticesCapacity;
    int attachmentVerticesCount;
    float* attachmentVertices;  // deformed vertices of a mesh, see spFFDTimeline
};

// Shows an attachment (null for none); clears the deformation and stamps the
// attachment time with the skeleton's time.
void spSlot_setAttachment(spSlot* self, spAttachment* attachment);
float spSlot_getAttachmentTime(const spSlot* self);
void spSlot_setAttachmentTime(spSlot* self, float time);
void spSlot_setToSetupPose(spSlot* self);

struct spIkConstraint {
    const spIkConstraintData* data;
    int bonesCount;
    spBone** bones;
    spBone* target;
    int bendDirection;
    float mix;
};

// Sets the rotationIK of the constrained bones (the world transforms of the
// bones and the target must be current).
void spIkConstraint_apply(spIkConstraint* self);
void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, float alpha);
void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bendDirection,
                           float alpha);

struct spSkeleton {
    const spSkeletonData* data;

    int bonesCount;
    spBone** bones;
    spBone* root;

    int slotsCount;
    spSlot** slots;
    spSlot** drawOrder;  // the slots in drawing order

    int ikConstraintsCount;
    spIkConstraint** ikConstraints;

    spSkin* skin;  // not owned
    float r, g, b, a;
    float time;
    int flipX, flipY;
    float x, y;

    // Runtime-private: per IK constraint the bones whose world transform
    // follows the constrained chain.
    int* _ikAffectedCounts;
    int** _ikAffected;
};

// Null for null data.
spSkeleton* spSkeleton_create(const spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* self);
// Poses every bone in world space, then applies the IK constraints in order.
void spSkeleton_updateWorldTransform(const spSkeleton* self);
void spSkeleton_setToSetupPose(const spSkeleton* self);
void spSkeleton_setBonesToSetupPose(const spSkeleton* self);
void spSkeleton_setSlotsToSetupPose(const spSkeleton* self);
spBone* spSkeleton_findBone(const spSkeleton* self, const char* name);
int spSkeleton_findBoneIndex(const spSkeleton* self, const char* name);
spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* name);
int spSkeleton_findSlotIndex(const spSkeleton* self, const char* name);
spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* self, const char* name);
// Switches skin. With a previous skin, slots showing one of its attachments
// show the new skin's attachment of the same name; without one, slots show
// the new skin's attachment named by their setup pose. Null: no skin.
void spSkeleton_setSkin(spSkeleton* self, spSkin* skin);
// 1 when set (null name: no skin), 0 when no skin has that name.
int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName);
// Looks in the current skin, then in the default skin.
spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* self, const char* slotName,
                                                  const char* attachmentName);
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex,
                                                   const char* attachmentName);
// Shows the named attachment on the named slot (null name: none). 1 on
// success, 0 when the slot or the attachment is not found.
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName);
// Advances the skeleton's clock.
void spSkeleton_update(spSkeleton* self, float deltaTime);

// ---------------------------------------------------------------------------
// Attachment loaders
// ---------------------------------------------------------------------------

struct spAttachmentLoader;

typedef spAttachment* (*spCreateAttachmentFunc)(spAttachmentLoader* self, spSkin* skin, spAttachmentType type,
                                                 const char* name, const char* path);
typedef void (*spAttachmentLoaderDisposeFunc)(spAttachmentLoader* self);

// The loader's operations; allocated by _spAttachmentLoader_init.
struct spAttachmentLoaderVtable {
    spCreateAttachmentFunc createAttachment;
    spAttachmentLoaderDisposeFunc dispose;
};

// error1 + error2 together are the loader's error text. A loader that returns
// null with error1 set makes the JSON reader fail with that text; null with
// no error skips the attachment.
struct spAttachmentLoader {
    const char* error1;
    const char* error2;
    spAttachmentLoaderVtable* vtable;
};

void _spAttachmentLoader_init(spAttachmentLoader* self, spCreateAttachmentFunc createAttachment,
                              spAttachmentLoaderDisposeFunc dispose);
// Frees the operation table and the error texts (not the loader itself).
void _spAttachmentLoader_deinit(spAttachmentLoader* self);
void _spAttachmentLoader_setError(spAttachmentLoader* self, const char* error1, const char* error2);
// "Unknown attachment type: " and the type number.
void _spAttachmentLoader_setUnknownTypeError(spAttachmentLoader* self, spAttachmentType type);
spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* self, spSkin* skin, spAttachmentType type,
                                                  const char* name, const char* path);
void spAttachmentLoader_dispose(spAttachmentLoader* self);

// Textured attachments take the atlas region named by their path as their
// renderer object; a missing region is an error ("Region not found: ").
struct spAtlasAttachmentLoader {
    spAttachmentLoader super;
    spAtlas* atlas;  // not owned
};
spAtlasAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas);

// ---------------------------------------------------------------------------
// Skeleton JSON reader
// ---------------------------------------------------------------------------

struct spSkeletonJson {
    float scale;  // applied to lengths and positions, 1 by default
    spAttachmentLoader* attachmentLoader;  // owned
    const char* error;  // the last error text, null after a success
};

// A reader with an atlas attachment loader for the atlas (not owned).
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas);
// A reader that takes ownership of the loader.
spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader);
// Disposes the reader and its loader.
void spSkeletonJson_dispose(spSkeletonJson* self);
// Reads NUL-terminated JSON text. Null on failure, with error set.
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json);
// Reads JSON text of the given length (no terminator needed).
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json, int length);
// Reads the file through the read-file hook; "Unable to read skeleton file: "
// and the path when it cannot be read.
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path);

// ---------------------------------------------------------------------------
// Animation state
// ---------------------------------------------------------------------------

struct spAnimationStateData {
    const spSkeletonData* skeletonData;
    float defaultMix;
    void* _mixes;  // runtime-private table of mix durations
};

spAnimationStateData* spAnimationStateData_create(const spSkeletonData* skeletonData);
void spAnimationStateData_dispose(spAnimationStateData* self);
void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration);
void spAnimationStateData_setMix(spAnimationStateData* self, const spAnimation* from, const spAnimation* to,
                                 float duration);
// The duration set for the pair, else defaultMix.
float spAnimationStateData_getMix(const spAnimationStateData* self, const spAnimation* from, const spAnimation* to);

typedef enum { SP_ANIMATION_START, SP_ANIMATION_END, SP_ANIMATION_COMPLETE, SP_ANIMATION_EVENT } spEventType;

struct spAnimationState;
// event is set for SP_ANIMATION_EVENT; loopCount for SP_ANIMATION_COMPLETE.
typedef void (*spAnimationStateListener)(spAnimationState* state, int trackIndex, spEventType type, spEvent* event,
                                         int loopCount);

struct spTrackEntry {
    spAnimationState* state;
    spTrackEntry* next;      // queued after this one
    spTrackEntry* previous;  // being mixed out
    spAnimation* animation;
    int loop;
    float delay, time, lastTime, endTime, timeScale;
    spAnimationStateListener listener;
    float mixTime, mixDuration, mix;
    void* rendererObject;
    spTrackEntry* _disposeNext;  // runtime-private
};

struct spAnimationState {
    spAnimationStateData* data;  // not owned
    float timeScale;
    spAnimationStateListener listener;
    int tracksCount;
    spTrackEntry** tracks;
    void* rendererObject;

    // Runtime-private.
    spEventBuffer _events;
    int _dispatching;
    spTrackEntry* _disposeQueue;
};

// Listeners may set, queue and clear animations of any track, but must not
// dispose the state.
spAnimationState* spAnimationState_create(spAnimationStateData* data);
void spAnimationState_dispose(spAnimationState* self);
// Advances every track; starts queued entries whose delay has passed; clears a
// non-looping track once it has been applied at or past its end.
void spAnimationState_update(spAnimationState* self, float delta);
// Poses the skeleton from every track and reports events and completions.
void spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton);
void spAnimationState_clearTracks(spAnimationState* self);
void spAnimationState_clearTrack(spAnimationState* self, int trackIndex);
// Replaces the track's entry and its queue (mixing from the old entry).
spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop);
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop);
// Queues after the last entry of the track. delay <= 0: the previous entry's
// duration plus delay, less the mix duration.
spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay);
spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay);
spTrackEntry* spAnimationState_getCurrent(const spAnimationState* self, int trackIndex);
