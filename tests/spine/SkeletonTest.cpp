// Loading skeletons (with an atlas and with loose pictures), posing bones,
// world vertices of attachments, IK and skins.
#include "tests/spine/SpineTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

using namespace spinetest;

namespace {

// Absolute tolerance for world positions, rotations and matrix entries, which are sums of float
// products across several bone levels and so are compared with EXPECT_NEAR.
constexpr float kTolerance = 1e-4f;

// Plain aggregate, so expected corner tables can be brace-initialised as arrays.
struct Point {
    float x, y;
};

// Loads crawler.json with crawler.atlas.
class CrawlerTest : public ::testing::Test {
protected:
    // spBone_setYDown is global state that other tests change, so it is reset before any world
    // transform is computed. Then the atlas is loaded, the JSON is read through a reader built on
    // that atlas, and a skeleton is built from the data. A failed ASSERT ends SetUp and gtest
    // skips the test body.
    void SetUp() override
    {
        spBone_setYDown(0);
        std::string base = DataDir() + "/crawler";
        atlas = spAtlas_createFromFile((base + ".atlas").c_str(), nullptr);
        ASSERT_NE(atlas, nullptr);
        spSkeletonJson* reader = spSkeletonJson_create(atlas);
        data = spSkeletonJson_readSkeletonDataFile(reader, (base + ".json").c_str());
        // The reader's error text goes into the failure message. The conditional avoids streaming
        // a null char pointer.
        ASSERT_NE(data, nullptr) << (reader->error ? reader->error : "");
        // Checked apart from the result, so a recorded error fails the test even when data came
        // back.
        EXPECT_EQ(reader->error, nullptr);
        // Only the data and the skeleton built from it are used after reading, so the reader goes
        // at once.
        spSkeletonJson_dispose(reader);
        skeleton = spSkeleton_create(data);
        ASSERT_NE(skeleton, nullptr);
    }

    // Teardown runs in reverse order of creation: the skeleton, then its data, then the atlas
    // whose regions the attachments point at (see the rendererObject check below). Y-down is reset
    // again so the global flag cannot reach the next test.
    void TearDown() override
    {
        spSkeleton_dispose(skeleton);
        spSkeletonData_dispose(data);
        spAtlas_dispose(atlas);
        spBone_setYDown(0);
    }

    // Name lookups on the live skeleton. Callers that dereference the result assume the name
    // exists in crawler.json.
    spBone* Bone(const char* name) { return spSkeleton_findBone(skeleton, name); }
    spSlot* Slot(const char* name) { return spSkeleton_findSlot(skeleton, name); }

    spAtlas* atlas = nullptr;
    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
};

TEST_F(CrawlerTest, ReadsTheSkeletonData)
{
    EXPECT_STREQ(data->hash, "crawler-1");
    EXPECT_STREQ(data->version, "2.1.00");
    EXPECT_FLOAT_EQ(data->height, 80);
    EXPECT_EQ(data->bonesCount, 8);
    EXPECT_EQ(data->slotsCount, 6);
    EXPECT_EQ(data->ikConstraintsCount, 1);
    ASSERT_EQ(data->skinsCount, 3);
    // File order is kept for skins and animations.
    EXPECT_STREQ(data->skins[0]->name, "default");
    EXPECT_STREQ(data->skins[1]->name, "red");
    EXPECT_STREQ(data->skins[2]->name, "blue");
    // Compared by pointer: the default skin is the first skins entry itself.
    EXPECT_EQ(data->defaultSkin, data->skins[0]);
    ASSERT_EQ(data->animationsCount, 8);
    EXPECT_STREQ(data->animations[0]->name, "swing");
    EXPECT_STREQ(data->animations[7]->name, "relax");
    EXPECT_FLOAT_EQ(spSkeletonData_findAnimation(data, "steps")->duration, 2);
    EXPECT_EQ(spSkeletonData_findAnimation(data, "nothing"), nullptr);

    const spBoneData* hand = spSkeletonData_findBone(data, "hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_STREQ(hand->parent->name, "arm");
    EXPECT_FLOAT_EQ(hand->length, 5);
    EXPECT_FLOAT_EQ(hand->scaleY, 0.5f);
    // Because hand skips its parent's scale, its expected world scale below is its own (1, 0.5)
    // and is not multiplied by the arm's x scale of 2.
    EXPECT_FALSE(hand->inheritScale);
    EXPECT_TRUE(hand->inheritRotation);
    EXPECT_FALSE(spSkeletonData_findBone(data, "head")->inheritRotation);

    const spSlotData* gem = spSkeletonData_findSlot(data, "gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_FLOAT_EQ(gem->r, 1);
    EXPECT_FLOAT_EQ(gem->g, 0);
    // Colour channels are stored normalised, so a byte of 128 becomes 128/255 and is compared with
    // a small tolerance.
    EXPECT_NEAR(gem->a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(gem->additiveBlending);
    EXPECT_STREQ(gem->attachmentName, "gem");

    const spEventData* step = spSkeletonData_findEvent(data, "step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->intValue, 1);
    EXPECT_FLOAT_EQ(step->floatValue, 0.5f);
    EXPECT_STREQ(step->stringValue, "left");

    const spIkConstraintData* reach = data->ikConstraints[0];
    EXPECT_STREQ(reach->name, "reach");
    EXPECT_EQ(reach->bonesCount, 2);
    EXPECT_STREQ(reach->target->name, "aim");
    EXPECT_EQ(reach->bendDirection, 1);
    EXPECT_FLOAT_EQ(reach->mix, 1);

    // Attachments of the atlas loader refer to their regions.
    auto* torso = reinterpret_cast<spRegionAttachment*>(Slot("torso")->attachment);
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(torso->super.type, SP_ATTACHMENT_REGION);
    // For atlas-loaded attachments, rendererObject is the atlas region, compared by pointer.
    EXPECT_EQ(torso->rendererObject, spAtlas_findRegion(atlas, "torso"));
    EXPECT_STREQ(torso->path, "torso");
}

TEST_F(CrawlerTest, SetupPoseShowsTheSetupAttachments)
{
    EXPECT_STREQ(Slot("torso")->attachment->name, "torso");
    EXPECT_EQ(Slot("limb")->attachment->type, SP_ATTACHMENT_MESH);
    EXPECT_EQ(Slot("skin")->attachment->type, SP_ATTACHMENT_SKINNED_MESH);
    EXPECT_EQ(Slot("hitbox")->attachment->type, SP_ATTACHMENT_BOUNDING_BOX);
    // The hat lives only in the red and blue skins.
    EXPECT_EQ(Slot("hat")->attachment, nullptr);
    EXPECT_FLOAT_EQ(Slot("gem")->g, 0);
    // Before any reordering, the draw order holds the same slot pointers as the slot list, index
    // by index.
    for (int i = 0; i < skeleton->slotsCount; ++i)
        EXPECT_EQ(skeleton->drawOrder[i], skeleton->slots[i]);
}

// World positions of the bones in the skeleton's own frame (y up, no flip),
// worked out by hand from crawler.json.
struct BoneExpectation {
    const char* bone;
    float x, y, rotation, scaleX, scaleY;
};

// Expected values are in the y-up, unmirrored frame. Tests mirror them with sign factors instead
// of keeping one table per flip mode. For example, hand sits at x 30 on the arm's x axis, because
// the arm's rotation is 0.
const BoneExpectation kBones[] = {
    {"root", 0, 0, 0, 1, 1},
    {"body", 10, 20, 90, 1, 1},
    {"arm", 10, 50, 0, 2, 1},
    {"head", 10, 60, 30, 1, 1},  // rotation not inherited
    {"hand", 30, 50, 0, 1, 0.5f},  // scale not inherited
    {"aim", -40, 10, 0, 1, 1},
};

struct FlipMode {
    bool yDown, flipX, flipY;
};

TEST_F(CrawlerTest, BoneWorldTransformsMatchHandValuesInEveryFlipMode)
{
    // Six of the eight combinations of y-down, flipX and flipY.
    const FlipMode modes[] = {
        {false, false, false}, {true, false, false}, {false, true, false},
        {false, false, true},  {true, true, false},  {true, true, true},
    };
    for (const FlipMode& mode : modes) {
        SCOPED_TRACE(testing::Message() << "yDown " << mode.yDown << " flipX " << mode.flipX << " flipY "
                                        << mode.flipY);
        // World values change only on spSkeleton_updateWorldTransform, so the global and
        // per-skeleton flags are set before it.
        spBone_setYDown(mode.yDown);
        skeleton->flipX = mode.flipX;
        skeleton->flipY = mode.flipY;
        spSkeleton_updateWorldTransform(skeleton);
        float fx = mode.flipX ? -1.0f : 1.0f;
        // Y is mirrored when exactly one of flipY and yDown is set, since each cancels the other.
        // For {yDown, flipX, flipY} all true, fx = -1 and fy = 1, so body is expected at (-10,
        // 20).
        float fy = mode.flipY != mode.yDown ? -1.0f : 1.0f;
        for (const BoneExpectation& e : kBones) {
            SCOPED_TRACE(e.bone);
            const spBone* bone = Bone(e.bone);
            ASSERT_NE(bone, nullptr);
            EXPECT_NEAR(bone->worldX, fx * e.x, kTolerance);
            EXPECT_NEAR(bone->worldY, fy * e.y, kTolerance);
            // Rotation and scale are expected unchanged by mirroring. Mirroring shows only in
            // positions and in the matrix.
            EXPECT_NEAR(bone->worldRotation, e.rotation, kTolerance);
            EXPECT_NEAR(bone->worldScaleX, e.scaleX, kTolerance);
            EXPECT_NEAR(bone->worldScaleY, e.scaleY, kTolerance);
            // The bone's x axis in world space, mirrored like the positions.
            float radians = e.rotation * 3.14159265f / 180;
            // (m00, m10) is the bone's x axis scaled by world scale X, and (m01, m11) its y axis
            // scaled by world scale Y, each row signed by fx or fy. For body unmirrored (90
            // degrees) that is m00 ≈ 0, m10 = 1, m01 = -1, m11 ≈ 0.
            EXPECT_NEAR(bone->m00, fx * std::cos(radians) * e.scaleX, kTolerance);
            EXPECT_NEAR(bone->m10, fy * std::sin(radians) * e.scaleX, kTolerance);
            EXPECT_NEAR(bone->m01, -fx * std::sin(radians) * e.scaleY, kTolerance);
            EXPECT_NEAR(bone->m11, fy * std::cos(radians) * e.scaleY, kTolerance);
        }
    }
}

TEST_F(CrawlerTest, LocalAndWorldConversionsAreInverse)
{
    // Only flipX: the arm's world origin becomes (-10, 50), and its x axis, scaled by 2, points to
    // -x.
    skeleton->flipX = 1;
    spSkeleton_updateWorldTransform(skeleton);
    const spBone* arm = Bone("arm");
    float wx, wy, lx, ly;
    spBone_localToWorld(arm, 3, 4, &wx, &wy);
    // Local (3, 4) goes to x = -10 - 2 * 3 = -16 and y = 50 + 4 = 54. worldToLocal must then give
    // back (3, 4).
    EXPECT_NEAR(wx, -10 - 6, kTolerance);
    EXPECT_NEAR(wy, 54, kTolerance);
    spBone_worldToLocal(arm, wx, wy, &lx, &ly);
    EXPECT_NEAR(lx, 3, kTolerance);
    EXPECT_NEAR(ly, 4, kTolerance);
}

// computeWorldVertices writes four x/y pairs into 8 floats. They are repacked in the same corner
// order, BL, UL, UR, BR.
std::array<Point, 4> RegionCorners(const spRegionAttachment* region, const spBone* bone)
{
    float v[8];
    spRegionAttachment_computeWorldVertices(region, bone, v);
    return {Point{v[0], v[1]}, Point{v[2], v[3]}, Point{v[4], v[5]}, Point{v[6], v[7]}};
}

TEST_F(CrawlerTest, RegionWorldVerticesIncludeBoneAndSkeletonPosition)
{
    // The skeleton position is added after the bone transforms, so every expected corner below is
    // shifted by (100, 200).
    skeleton->x = 100;
    skeleton->y = 200;
    spSkeleton_updateWorldTransform(skeleton);
    // torso: 20 x 10 centred 15 along the body bone, which points up.
    auto* torso = reinterpret_cast<spRegionAttachment*>(Slot("torso")->attachment);
    // Body points up, so the torso's 20-unit width runs along world y (25..45) and its 10-unit
    // height along world x (5..15), around the centre (10, 35) before the offset.
    const Point torsoCorners[4] = {{115, 225}, {105, 225}, {105, 245}, {115, 245}};  // BL, UL, UR, BR
    auto corners = RegionCorners(torso, Slot("torso")->bone);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, torsoCorners[i].x, kTolerance) << i;
        EXPECT_NEAR(corners[i].y, torsoCorners[i].y, kTolerance) << i;
    }
    // gem: an 8 x 8 picture stripped from a 16 x 16 frame at offset (4, 2),
    // drawn 16 x 16 on the hand (whose y scale is 0.5).
    auto* gem = reinterpret_cast<spRegionAttachment*>(Slot("gem")->attachment);
    // In the 16 x 16 frame centred on hand (130, 250 with the offset), x runs from -8 + 4 = -4 to
    // 4, giving 126..134. Y runs from -8 + 2 = -6 to 2, halved by the hand's y scale to -3..1,
    // giving 247..251.
    const Point gemCorners[4] = {{126, 247}, {126, 251}, {134, 251}, {134, 247}};
    corners = RegionCorners(gem, Slot("gem")->bone);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, gemCorners[i].x, kTolerance) << i;
        EXPECT_NEAR(corners[i].y, gemCorners[i].y, kTolerance) << i;
    }
    // UVs are fractions of the 64-pixel page. The bottom-left corner takes v 10/64 and the
    // upper-right corner v 0, so v grows toward the bottom of the picture.
    EXPECT_FLOAT_EQ(torso->uvs[SP_VERTEX_X1], 0);
    EXPECT_FLOAT_EQ(torso->uvs[SP_VERTEX_Y1], 10 / 64.0f);
    EXPECT_FLOAT_EQ(torso->uvs[SP_VERTEX_X3], 20 / 64.0f);
    EXPECT_FLOAT_EQ(torso->uvs[SP_VERTEX_Y3], 0);
}

TEST_F(CrawlerTest, RotatedRegionUVsTurnWithThePicture)
{
    spAttachment* alt = spSkeleton_getAttachmentForSlotName(skeleton, "torso", "torso2");
    ASSERT_NE(alt, nullptr);
    const float* uv = reinterpret_cast<spRegionAttachment*>(alt)->uvs;
    const float u = 20 / 64.0f, u2 = 30 / 64.0f, v = 0, v2 = 20 / 64.0f;
    const float expected[8] = {u2, v2, u, v2, u, v, u2, v};  // BL, UL, UR, BR
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(uv[i], expected[i]) << i;
}

// Signed area of a triangle; its sign is the winding.
float Winding(Point a, Point b, Point c)
{
    // The z component of (b - a) x (c - a), which is twice the triangle's signed area. Each half
    // of a 20 x 10 quad therefore gives 200 in magnitude.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The corner order the skeleton drawing uses to keep the winding when the
// skeleton is mirrored: flipX takes the corners 1, 0, 3, 2, flipY then
// reverses that order.
std::array<int, 4> DrawingOrder(bool flipX, bool flipY)
{
    // With both flips, {1, 0, 3, 2} reversed becomes {2, 3, 0, 1}, matching the third case in the
    // region flip test.
    std::array<int, 4> order = flipX ? std::array<int, 4>{1, 0, 3, 2} : std::array<int, 4>{0, 1, 2, 3};
    if (flipY)
        order = {order[3], order[2], order[1], order[0]};
    return order;
}

TEST_F(CrawlerTest, RegionFlipOrdersKeepTheQuadAndItsWinding)
{
    // With y-down on, even the unflipped case mirrors y, so the torso corners are expected at (x,
    // -y).
    spBone_setYDown(1);
    auto* torso = reinterpret_cast<spRegionAttachment*>(Slot("torso")->attachment);
    // Unmirrored y-up corners (BL, UL, UR, BR) of the torso.
    const Point base[4] = {{15, 25}, {5, 25}, {5, 45}, {15, 45}};
    // Expected corner names of the two triangles for each flip state.
    struct Case {
        bool flipX, flipY;
        std::array<int, 6> triangles;
    };
    const Case cases[] = {
        {false, false, {0, 1, 2, 0, 2, 3}},  // (BL, UL, UR) (BL, UR, BR)
        {true, false, {1, 0, 3, 1, 3, 2}},   // (UL, BL, BR) (UL, BR, UR)
        {true, true, {2, 3, 0, 2, 0, 1}},    // (UR, BR, BL) (UR, BL, UL)
        {false, true, {3, 2, 1, 3, 1, 0}},   // (BR, UR, UL) (BR, UL, BL)
    };
    // Zero means "not yet set". It is safe as a sentinel because every winding is expected to be
    // about 200 in magnitude.
    float referenceWinding = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        skeleton->flipX = c.flipX;
        skeleton->flipY = c.flipY;
        spSkeleton_updateWorldTransform(skeleton);
        auto corners = RegionCorners(torso, Slot("torso")->bone);
        float fx = c.flipX ? -1.0f : 1.0f;
        // The y sign is inverted relative to the bone test because y-down is always on here.
        float fy = c.flipY ? 1.0f : -1.0f;  // y-down mirrors y unless flipY undoes it
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners[i].x, fx * base[i].x, kTolerance);
            EXPECT_NEAR(corners[i].y, fy * base[i].y, kTolerance);
        }
        // The standard triangle list is mapped through the drawing order. For flipX, {0, 1, 2, 0,
        // 2, 3} becomes {1, 0, 3, 1, 3, 2}.
        std::array<int, 4> order = DrawingOrder(c.flipX, c.flipY);
        const int triangleCorners[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(order[static_cast<size_t>(triangleCorners[i])], c.triangles[static_cast<size_t>(i)]);
        // Every triangle in every flip state must share the sign of the first triangle measured.
        // Mirroring the positions is offset by the reordered corners.
        for (int t = 0; t < 2; ++t) {
            float w = Winding(corners[static_cast<size_t>(c.triangles[t * 3])],
                              corners[static_cast<size_t>(c.triangles[t * 3 + 1])],
                              corners[static_cast<size_t>(c.triangles[t * 3 + 2])]);
            EXPECT_NEAR(std::fabs(w), 200, 1e-2);  // half of the 20 x 10 quad
            if (referenceWinding == 0)
                referenceWinding = w;
            EXPECT_GT(w * referenceWinding, 0) << "triangle " << t;
        }
    }
}

TEST_F(CrawlerTest, MeshWorldVerticesFollowTheBone)
{
    skeleton->x = 1;
    // Shifts every mesh vertex 1 to the right.
    spSkeleton_updateWorldTransform(skeleton);
    spSlot* limb = Slot("limb");
    auto* mesh = reinterpret_cast<spMeshAttachment*>(limb->attachment);
    // These counts are in floats, not vertices: 8 floats are 4 vertices, and 6 triangle indices
    // are 2 triangles.
    ASSERT_EQ(mesh->verticesCount, 8);
    EXPECT_EQ(mesh->trianglesCount, 6);
    EXPECT_EQ(mesh->hullLength, 8);
    EXPECT_EQ(mesh->edgesCount, 8);
    float world[8];
    spMeshAttachment_computeWorldVertices(mesh, limb, world);
    // The arm's x scale of 2 stretches the mesh to 20 units wide (11..31 after the +1 shift),
    // while its height of 10 is unscaled.
    const float expected[8] = {11, 50, 31, 50, 31, 60, 11, 60};  // arm at (10, 50), x scale 2
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(world[i], expected[i], kTolerance) << i;
    // UVs map into the limb region: 16 x 16 at (0, 20) of a 64 x 64 page.
    EXPECT_FLOAT_EQ(mesh->uvs[0], 0);
    EXPECT_FLOAT_EQ(mesh->uvs[1], 36 / 64.0f);
    EXPECT_FLOAT_EQ(mesh->uvs[2], 16 / 64.0f);
    EXPECT_FLOAT_EQ(mesh->uvs[5], 20 / 64.0f);

    float small[6];
    // The bounded variant returns 0 when the capacity (6) is less than the float count (8), and
    // returns the count when it fits.
    EXPECT_EQ(spMeshAttachment_computeWorldVerticesBounded(mesh, limb, small, 6), 0);
    EXPECT_EQ(spMeshAttachment_computeWorldVerticesBounded(mesh, limb, world, 8), 8);
}

TEST_F(CrawlerTest, SkinnedMeshVerticesBlendTheirBones)
{
    spSkeleton_updateWorldTransform(skeleton);
    spSlot* slot = Slot("skin");
    auto* mesh = reinterpret_cast<spSkinnedMeshAttachment*>(slot->attachment);
    // Three vertices. bonesCount 7 is consistent with one influence count per vertex plus four
    // bone references (1, 2 and 1). weightsCount 12 is consistent with three floats (x, y, weight)
    // per reference.
    ASSERT_EQ(mesh->uvsCount, 6);
    EXPECT_EQ(mesh->bonesCount, 7);
    EXPECT_EQ(mesh->weightsCount, 12);
    float world[6];
    spSkinnedMeshAttachment_computeWorldVertices(mesh, slot, world);
    // v0: 5 along body; v1: half body origin, half 10 along arm; v2: 4 up the hand.
    const float expected[6] = {10, 25, 20, 35, 30, 52};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(world[i], expected[i], kTolerance) << i;

    float small[4];
    // Four floats cannot hold three vertices, so the call returns 0.
    EXPECT_EQ(spSkinnedMeshAttachment_computeWorldVerticesBounded(mesh, slot, small, 4), 0);
}

TEST_F(CrawlerTest, BoundingBoxVertices)
{
    spSkeleton_updateWorldTransform(skeleton);
    spSlot* slot = Slot("hitbox");
    auto* box = reinterpret_cast<spBoundingBoxAttachment*>(slot->attachment);
    ASSERT_EQ(box->verticesCount, 6);
    float world[6];
    // Unlike the mesh variant, this call takes the bone, not the slot.
    spBoundingBoxAttachment_computeWorldVertices(box, slot->bone, world);
    const float expected[6] = {10, 20, 10, 30, 5, 30};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(world[i], expected[i], kTolerance) << i;
}

// End of a bone: its origin plus its length along its x axis.
Point BoneEnd(const spBone* bone)
{
    // m00 and m10 already carry world scale and mirroring, so the length is scaled and mirrored
    // with the bone.
    return {bone->worldX + bone->m00 * bone->data->length, bone->worldY + bone->m10 * bone->data->length};
}

TEST_F(CrawlerTest, IkBendsTheChainToItsTarget)
{
    struct Case {
        bool yDown, flipX, flipY;
        int bend;
        Point elbow;  // unmirrored
    };
    // upper at (-50, 0), both bones 10 long, aim at (-40, 10): the chain
    // bends a right angle, the elbow on either side of the line to the aim.
    const Case cases[] = {
        {false, false, false, 1, {-40, 0}},  {false, false, false, -1, {-50, 10}},
        {true, false, false, 1, {-40, 0}},   {true, true, false, 1, {-40, 0}},
        {true, true, true, -1, {-50, 10}},   {false, true, false, -1, {-50, 10}},
    };
    spIkConstraint* ik = spSkeleton_findIkConstraint(skeleton, "reach");
    ASSERT_NE(ik, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yDown " << c.yDown << " flipX " << c.flipX << " flipY " << c.flipY
                                        << " bend " << c.bend);
        spBone_setYDown(c.yDown);
        skeleton->flipX = c.flipX;
        skeleton->flipY = c.flipY;
        // Written on the runtime constraint, so it takes effect on the next world update.
        ik->bendDirection = c.bend;
        spSkeleton_updateWorldTransform(skeleton);
        float fx = c.flipX ? -1.0f : 1.0f;
        float fy = c.flipY != c.yDown ? -1.0f : 1.0f;
        const spBone* lower = Bone("lower");
        // The lower bone's origin is the elbow, and its end must land on the aim. Tolerances are
        // looser than kTolerance because the IK solve goes through trigonometry.
        EXPECT_NEAR(lower->worldX, fx * c.elbow.x, 1e-3);
        EXPECT_NEAR(lower->worldY, fy * c.elbow.y, 1e-3);
        Point end = BoneEnd(lower);
        EXPECT_NEAR(end.x, fx * -40, 1e-3);
        EXPECT_NEAR(end.y, fy * 10, 1e-3);
    }
}

TEST_F(CrawlerTest, IkStretchesTowardsAnUnreachableTargetAndMixes)
{
    spBone* aim = Bone("aim");
    aim->x = -50;
    // The aim is 100 above upper at (-50, 0), far beyond the chain's 20-unit reach, so both bones
    // straighten and point straight up (90 degrees).
    aim->y = 100;  // straight up, far out of reach
    spSkeleton_updateWorldTransform(skeleton);
    EXPECT_NEAR(Bone("upper")->worldRotation, 90, 1e-3);
    EXPECT_NEAR(Bone("lower")->worldRotation, 90, 1e-3);

    // Half the constraint: half way from the setup pose.
    spSkeleton_findIkConstraint(skeleton, "reach")->mix = 0.5f;
    spSkeleton_updateWorldTransform(skeleton);
    // A mix of 0.5 puts rotationIK halfway between the setup rotation 0 and the full IK result 90.
    // The pose rotation itself stays 0.
    EXPECT_NEAR(Bone("upper")->rotationIK, 45, 1e-3);
    EXPECT_FLOAT_EQ(Bone("upper")->rotation, 0);

    // A single-bone constraint turns the bone to point at the target.
    spBone* head = Bone("head");
    // apply1 reads the bone's world position, so the world transform is recomputed first.
    spSkeleton_updateWorldTransform(skeleton);
    // The target is 10 right and 10 up of the head, so atan2(10, 10) gives 45 degrees.
    spIkConstraint_apply1(head, head->worldX + 10, head->worldY + 10, 1);
    EXPECT_NEAR(head->rotationIK, 45, 1e-3);
}

TEST_F(CrawlerTest, SkinsSwitchAttachments)
{
    spSkin* red = spSkeletonData_findSkin(data, "red");
    spSkin* blue = spSkeletonData_findSkin(data, "blue");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(spSkeletonData_findSkin(data, "green"), nullptr);

    // Without a previous skin the setup attachments of the new skin show.
    spSkeleton_setSkin(skeleton, red);
    spAttachment* hat = Slot("hat")->attachment;
    ASSERT_NE(hat, nullptr);
    EXPECT_STREQ(reinterpret_cast<spRegionAttachment*>(hat)->path, "hat-red");
    // Switching replaces what came from the old skin.
    spSkeleton_setSkin(skeleton, blue);
    hat = Slot("hat")->attachment;
    ASSERT_NE(hat, nullptr);
    EXPECT_STREQ(reinterpret_cast<spRegionAttachment*>(hat)->path, "hat-blue");
    // Colour comes from the skin's own entry, so the blue hat has r = 128/255.
    EXPECT_FLOAT_EQ(reinterpret_cast<spRegionAttachment*>(hat)->b, 1);
    EXPECT_NEAR(reinterpret_cast<spRegionAttachment*>(hat)->r, 128 / 255.0f, 1e-6);
    // Lookup by slot name still finds default-skin attachments while another skin is active. Index
    // 0 is the slot the tests use for the torso.
    EXPECT_EQ(spSkeleton_getAttachmentForSlotName(skeleton, "torso", "torso"),
              spSkin_getAttachment(data->defaultSkin, 0, "torso"));

    // No skin: only the default skin's attachments remain after the setup pose.
    spSkeleton_setSkin(skeleton, nullptr);
    // Setting a null skin alone does not clear slots. The setup pose re-resolves the setup names,
    // and the hat then has no entry outside the red and blue skins.
    spSkeleton_setSlotsToSetupPose(skeleton);
    EXPECT_EQ(Slot("hat")->attachment, nullptr);
    EXPECT_NE(Slot("torso")->attachment, nullptr);
    // An unknown skin name returns 0. A known name returns 1 and becomes skeleton->skin.
    EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "green"), 0);
    EXPECT_EQ(spSkeleton_setSkinByName(skeleton, "red"), 1);
    EXPECT_EQ(skeleton->skin, red);
}

TEST_F(CrawlerTest, AttachmentsSetByName)
{
    // A known attachment returns 1. An unknown attachment or slot returns 0, and an unknown
    // attachment leaves the current one in place. A null name clears the slot and still returns 1.
    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "torso", "torso2"), 1);
    EXPECT_STREQ(Slot("torso")->attachment->name, "torso2");
    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "torso", "nothing"), 0);
    EXPECT_STREQ(Slot("torso")->attachment->name, "torso2");
    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "nothing", "torso"), 0);
    EXPECT_EQ(spSkeleton_setAttachment(skeleton, "torso", nullptr), 1);
    EXPECT_EQ(Slot("torso")->attachment, nullptr);

    // Entries are listed newest first.
    EXPECT_STREQ(spSkin_getAttachmentName(data->defaultSkin, 0, 0), "torso2");
    EXPECT_STREQ(spSkin_getAttachmentName(data->defaultSkin, 0, 1), "torso");
    EXPECT_EQ(spSkin_getAttachmentName(data->defaultSkin, 0, 2), nullptr);

    // The attachment time counts from when the attachment was shown.
    spSkeleton_update(skeleton, 2);
    // Setting the attachment restarts its clock, so after the earlier 2 seconds and 0.5 more, the
    // slot reports 0.5, not 2.5.
    spSkeleton_setAttachment(skeleton, "torso", "torso");
    spSkeleton_update(skeleton, 0.5f);
    EXPECT_FLOAT_EQ(spSlot_getAttachmentTime(Slot("torso")), 0.5f);
}

// ---------------------------------------------------------------------------
// The same skeleton with a picture file for every attachment.

class LooseCrawlerTest : public ::testing::Test {
protected:
    // Each attachment gets its own PNG in a scratch copy of the data. The sizes written here are
    // the ones the loader later reports as the picture's width and height.
    void SetUp() override
    {
        spBone_setYDown(0);
        WriteText(dir.Path() / "crawler.json", ReadText(DataDir() + "/crawler.json"));
        const struct {
            const char* name;
            int width, height;
        } pictures[] = {{"torso", 20, 10}, {"torso-alt", 10, 20}, {"limb", 16, 16}, {"flesh", 16, 16},
                        {"hat-red", 8, 8}, {"hat-blue", 8, 8},   {"gem", 12, 6}};
        for (const auto& picture : pictures)
            WritePng(dir.Path() / (std::string(picture.name) + ".png"), picture.width, picture.height);
    }

    // The reader uses a loader that resolves attachment names to files in the scratch directory.
    // The error text is copied before the reader is disposed, because the string is held by the
    // reader. The caller disposes any returned data.
    spSkeletonData* Load(std::string* error)
    {
        spSkeletonJson* reader = spSkeletonJson_createWithLoader(CreateFileAttachmentLoader(dir.Path().string()));
        spSkeletonData* loaded =
            spSkeletonJson_readSkeletonDataFile(reader, (dir.Path() / "crawler.json").string().c_str());
        if (error)
            *error = reader->error ? reader->error : "";
        spSkeletonJson_dispose(reader);
        return loaded;
    }

    ScratchDir dir;
};

TEST_F(LooseCrawlerTest, LoadsEveryAttachmentFromItsOwnPicture)
{
    std::string error;
    spSkeletonData* data = Load(&error);
    ASSERT_NE(data, nullptr) << error;
    spSkeleton* skeleton = spSkeleton_create(data);
    ASSERT_NE(skeleton, nullptr);
    spSkeleton_updateWorldTransform(skeleton);

    spSlot* torsoSlot = spSkeleton_findSlot(skeleton, "torso");
    auto* torso = reinterpret_cast<spRegionAttachment*>(torsoSlot->attachment);
    // With this loader, rendererObject is a LoosePicture that holds the file path and size.
    auto* picture = static_cast<LoosePicture*>(torso->rendererObject);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->file, dir.Path().string() + "/torso.png");
    EXPECT_EQ(torso->regionOriginalWidth, 20);
    // A loose picture spans the whole texture, so the UVs run 0..1 and do not map into a page.
    EXPECT_FLOAT_EQ(torso->uvs[SP_VERTEX_Y1], 1);
    EXPECT_FLOAT_EQ(torso->uvs[SP_VERTEX_X3], 1);
    // The picture covers the attachment's size: same corners as from the atlas.
    float v[8];
    spRegionAttachment_computeWorldVertices(torso, torsoSlot->bone, v);
    // These are the same corners as the atlas case without the (100, 200) skeleton offset.
    const float expected[8] = {15, 25, 5, 25, 5, 45, 15, 45};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(v[i], expected[i], kTolerance) << i;

    auto* mesh = reinterpret_cast<spMeshAttachment*>(spSkeleton_findSlot(skeleton, "limb")->attachment);
    EXPECT_EQ(static_cast<LoosePicture*>(mesh->rendererObject)->width, 16);
    EXPECT_FLOAT_EQ(mesh->uvs[1], 1);  // whole picture
    auto* gem = reinterpret_cast<spRegionAttachment*>(spSkeleton_findSlot(skeleton, "gem")->attachment);
    EXPECT_EQ(static_cast<LoosePicture*>(gem->rendererObject)->height, 6);

    // Switching skin must resolve the hat to its own file.
    spSkeleton_setSkinByName(skeleton, "blue");
    auto* hat = reinterpret_cast<spRegionAttachment*>(spSkeleton_findSlot(skeleton, "hat")->attachment);
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(static_cast<LoosePicture*>(hat->rendererObject)->file, dir.Path().string() + "/hat-blue.png");

    // The skeleton is disposed before the data it was built from.
    spSkeleton_dispose(skeleton);
    spSkeletonData_dispose(data);
}

TEST_F(LooseCrawlerTest, MissingPictureFailsWithTheLoadersError)
{
    // Only the gem picture is missing, so loading fails and the error names that image.
    std::filesystem::remove(dir.Path() / "gem.png");
    std::string error;
    EXPECT_EQ(Load(&error), nullptr);
    EXPECT_NE(error.find("Can't load image gem"), std::string::npos) << error;
}

TEST(SpineSkeleton, CreateWithoutDataGivesNothing)
{
    // Null skeleton data yields no skeleton.
    EXPECT_EQ(spSkeleton_create(nullptr), nullptr);
}

}  // namespace
