// Damaged and hostile skeleton JSON, and the reader's hooks.
#include "tests/spine/SpineTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace spinetest;

namespace {

// A small valid skeleton that the damaged cases below change in one place.
const std::string kBones = R"("bones":[{"name":"root"},{"name":"a","parent":"root"},{"name":"b","parent":"a"}])";
// Slot s sits on bone a with setup attachment r; slot t sits on bone b with none.
const std::string kSlots = R"("slots":[{"name":"s","bone":"a","attachment":"r"},{"name":"t","bone":"b"}])";

// Wraps the bones, slots and an optional extra member into one object; an empty extra adds no
// trailing comma.
std::string Skeleton(const std::string& extra)
{
    return "{" + kBones + "," + kSlots + (extra.empty() ? "" : "," + extra) + "}";
}

// Places the given attachment as r in slot s of the default skin, the name s shows at setup.
std::string WithSkin(const std::string& attachment)
{
    return Skeleton(R"("skins":{"default":{"s":{"r":)" + attachment + "}}}");
}

// Adds region r, a three-vertex one-triangle mesh m, IK constraint k over a and b aiming at root,
// and event e, then wraps the body as the single animation go.
std::string WithAnimation(const std::string& body)
{
    return Skeleton(R"("skins":{"default":{"s":{"r":{"width":4,"height":4},)"
                    R"("m":{"type":"mesh","uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1,2]}}}},)"
                    R"("ik":[{"name":"k","bones":["a","b"],"target":"root"}],)"
                    R"("events":{"e":{}},"animations":{"go":)" +
                    body + "}");
}

TEST(SpineJson, TheBaseSkeletonsAreValid)
{
    // These must load with an empty error so each damaged case below fails only for its one
    // change.
    for (const std::string& json :
         {Skeleton(""), WithSkin(R"({"width":4,"height":4})"), WithAnimation(R"({"events":[{"time":0,"name":"e"}]})")}) {
        std::string error;
        spSkeletonData* data = ReadPlain(json, &error);
        EXPECT_NE(data, nullptr) << json << "\n" << error;
        EXPECT_EQ(error, "");
        spSkeletonData_dispose(data);
    }
}

struct DamagedJson {
    const char* label;
    std::string json;
    // Matched as a substring of the reader's error text.
    const char* error;  // expected part of the error text
};

class DamagedJsonTest : public ::testing::TestWithParam<DamagedJson> {};

TEST_P(DamagedJsonTest, FailsCleanlyWithAnErrorText)
{
    std::string error;
    spSkeletonData* data = ReadPlain(GetParam().json, &error);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << "error was: " << error;
    // Disposal is called even on the expected null result.
    spSkeletonData_dispose(data);
}

// Mesh triangles index vertex pairs, so three vertices allow 0 to 2 and 3 is out of range. Skinned
// vertices are a bone count followed by index, x, y and weight per bone. So [1,7,0,0,1] names bone
// 7 of only three, [5,...] asks for more bones than exist, and a trailing 9 leaves values over. In
// FfdTooLong, offset 4 plus three values reaches 7, past the six floats of m.
const DamagedJson kDamaged[] = {
    {"Empty", "", "Invalid skeleton JSON"},
    {"Truncated", Skeleton("").substr(0, 40), "Invalid skeleton JSON"},
    {"NotAnObject", "[1,2]", "Object expected"},
    {"NoBones", "{}", "Missing bones"},
    {"BonesNotAList", R"({"bones":{}})", "List expected (bones)"},
    {"BoneWithoutName", R"({"bones":[{"x":1}]})", "Missing name (bones[0])"},
    {"BoneNameNotText", R"({"bones":[{"name":5}]})", "Text expected (bones[0].name)"},
    {"BoneNumberAsText", R"({"bones":[{"name":"a","x":"1"}]})", "Number expected (bones[0].x)"},
    {"HugeNumber", R"({"bones":[{"name":"a","x":1e300}]})", "Number out of range"},
    {"DuplicateBone", R"({"bones":[{"name":"a"},{"name":"a"}]})", "Duplicate bone: a"},
    {"MissingParent", R"({"bones":[{"name":"a","parent":"b"}]})", "Parent bone not found: b"},
    {"ParentListedLater", R"({"bones":[{"name":"a","parent":"b"},{"name":"b"}]})", "Parent bone not found: b"},
    {"InheritNotBoolean", R"({"bones":[{"name":"a","inheritScale":"yes"}]})", "Boolean expected"},
    {"SlotUnknownBone", "{" + kBones + R"(,"slots":[{"name":"s","bone":"zz"}]})", "Bone not found: zz"},
    {"SlotWithoutBone", "{" + kBones + R"(,"slots":[{"name":"s"}]})", "Missing bone"},
    {"SlotBadColour", "{" + kBones + R"(,"slots":[{"name":"s","bone":"a","color":"ff00zz00"}]})", "Invalid colour"},
    {"SlotShortColour", "{" + kBones + R"(,"slots":[{"name":"s","bone":"a","color":"fff"}]})", "Invalid colour"},
    {"SkinUnknownSlot", Skeleton(R"("skins":{"default":{"q":{"r":{}}}})"), "Slot not found: q"},
    {"SkinNotAnObject", Skeleton(R"("skins":{"default":[]})"), "Object expected (skins.default)"},
    {"UnknownAttachmentType", WithSkin(R"({"type":"sprite"})"), "Unknown attachment type: sprite"},
    {"PathOutsideFolder", WithSkin(R"({"path":"../../secret"})"), "Invalid attachment path"},
    {"AbsolutePath", WithSkin(R"({"path":"/etc/passwd"})"), "Invalid attachment path"},
    {"MeshTriangleOutOfRange",
     WithSkin(R"({"type":"mesh","uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1,3]})"),
     "Triangle vertex out of range: 3"},
    {"MeshNegativeTriangle",
     WithSkin(R"({"type":"mesh","uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1,-1]})"),
     "Triangle vertex out of range: -1"},
    {"MeshPartialTriangle",
     WithSkin(R"({"type":"mesh","uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1]})"),
     "multiple of three"},
    {"MeshUvCountDiffers", WithSkin(R"({"type":"mesh","uvs":[0,0,1,0],"vertices":[0,0,1,0,1,1],"triangles":[0,1,2]})"),
     "differ in count"},
    {"MeshOddVertices", WithSkin(R"({"type":"mesh","uvs":[0,0,1],"vertices":[0,0,1],"triangles":[]})"), "Odd number"},
    {"MeshWithoutTriangles", WithSkin(R"({"type":"mesh","uvs":[0,0],"vertices":[0,0]})"), "Missing triangles"},
    {"MeshBadHull", WithSkin(R"({"type":"mesh","uvs":[0,0],"vertices":[0,0],"triangles":[],"hull":5})"),
     "Invalid hull"},
    {"MeshBadEdge", WithSkin(R"({"type":"mesh","uvs":[0,0],"vertices":[0,0],"triangles":[],"edges":[0,9]})"),
     "Edge out of range"},
    {"MeshTriangleNotInteger",
     WithSkin(R"({"type":"mesh","uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1.5,2]})"),
     "Integer expected"},
    {"SkinnedBoneOutOfRange", WithSkin(R"({"type":"skinnedmesh","uvs":[0,0],"vertices":[1,7,0,0,1],"triangles":[]})"),
     "Bone index out of range: 7"},
    {"SkinnedTruncated", WithSkin(R"({"type":"skinnedmesh","uvs":[0,0,1,1],"vertices":[1,0,0,0,1],"triangles":[]})"),
     "end early"},
    {"SkinnedBoneCountTooLarge",
     WithSkin(R"({"type":"skinnedmesh","uvs":[0,0],"vertices":[5,0,0,0,1],"triangles":[]})"), "Invalid bone count 5"},
    {"SkinnedNegativeBoneCount",
     WithSkin(R"({"type":"skinnedmesh","uvs":[0,0],"vertices":[-1,0,0,0,1],"triangles":[]})"), "Invalid bone count -1"},
    {"SkinnedExtraValues",
     WithSkin(R"({"type":"skinnedmesh","uvs":[0,0],"vertices":[1,0,0,0,1,9],"triangles":[]})"), "do not match"},
    {"BoundingBoxWithoutVertices", WithSkin(R"({"type":"boundingbox"})"), "Missing vertices"},
    {"IkThreeBones", Skeleton(R"("ik":[{"name":"k","bones":["root","a","b"],"target":"root"}])"), "one or two bones"},
    {"IkUnrelatedBones", Skeleton(R"("ik":[{"name":"k","bones":["root","b"],"target":"a"}])"), "a bone and its child"},
    {"IkTargetInChain", Skeleton(R"("ik":[{"name":"k","bones":["a","b"],"target":"b"}])"), "IK target"},
    {"IkUnknownTarget", Skeleton(R"("ik":[{"name":"k","bones":["a"],"target":"zz"}])"), "Bone not found: zz"},
    {"AnimationUnknownBone", WithAnimation(R"({"bones":{"zz":{"rotate":[{"time":0}]}}})"), "Bone not found: zz"},
    {"BoneTimelineUnknown", WithAnimation(R"({"bones":{"a":{"shear":[{"time":0}]}}})"),
     "Invalid timeline type for a bone: shear"},
    {"SlotTimelineUnknown", WithAnimation(R"({"slots":{"s":{"flip":[{"time":0}]}}})"),
     "Invalid timeline type for a slot: flip"},
    {"KeysOutOfOrder", WithAnimation(R"({"bones":{"a":{"rotate":[{"time":1},{"time":0.5}]}}})"), "Keys out of order"},
    {"KeyNotAnObject", WithAnimation(R"({"bones":{"a":{"rotate":[3]}}})"), "Object expected"},
    {"KeysNotAList", WithAnimation(R"({"bones":{"a":{"rotate":{"time":0}}}})"), "List expected"},
    {"CurveUnknownName", WithAnimation(R"({"bones":{"a":{"rotate":[{"time":0,"curve":"bouncy"},{"time":1}]}}})"),
     "Invalid curve: bouncy"},
    {"CurveTooShort", WithAnimation(R"({"bones":{"a":{"rotate":[{"time":0,"curve":[1,2]},{"time":1}]}}})"),
     "Invalid curve"},
    {"ColourKeyBad", WithAnimation(R"({"slots":{"s":{"color":[{"time":0,"color":"nothex!!"}]}}})"), "Invalid colour"},
    {"AttachmentKeyNameNotText", WithAnimation(R"({"slots":{"s":{"attachment":[{"time":0,"name":3}]}}})"),
     "Text expected"},
    {"IkTimelineUnknown", WithAnimation(R"({"ik":{"zz":[{"time":0}]}})"), "IK constraint not found: zz"},
    {"EventUnknown", WithAnimation(R"({"events":[{"time":0,"name":"zz"}]})"), "Event not found: zz"},
    {"EventWithoutName", WithAnimation(R"({"events":[{"time":0}]})"), "Missing name"},
    {"DrawOrderUnknownSlot", WithAnimation(R"({"drawOrder":[{"time":0,"offsets":[{"slot":"zz","offset":1}]}]})"),
     "Slot not found: zz"},
    {"DrawOrderOffsetOutOfRange", WithAnimation(R"({"drawOrder":[{"time":0,"offsets":[{"slot":"s","offset":5}]}]})"),
     "Invalid draw order offset"},
    {"DrawOrderNegativeTarget", WithAnimation(R"({"draworder":[{"time":0,"offsets":[{"slot":"t","offset":-2}]}]})"),
     "Invalid draw order offset"},
    {"DrawOrderSlotsUnsorted",
     WithAnimation(R"({"drawOrder":[{"time":0,"offsets":[{"slot":"t","offset":-1},{"slot":"s","offset":1}]}]})"),
     "not in slot order"},
    {"DrawOrderSameSlotTwice",
     WithAnimation(R"({"drawOrder":[{"time":0,"offsets":[{"slot":"s","offset":1},{"slot":"s","offset":0}]}]})"),
     "not in slot order"},
    {"DrawOrderSamePosition",
     WithAnimation(R"({"drawOrder":[{"time":0,"offsets":[{"slot":"s","offset":1},{"slot":"t","offset":0}]}]})"),
     "Invalid draw order offset"},
    {"FfdUnknownSkin", WithAnimation(R"({"ffd":{"zz":{"s":{"m":[{"time":0}]}}}})"), "Skin not found: zz"},
    {"FfdUnknownAttachment", WithAnimation(R"({"ffd":{"default":{"s":{"zz":[{"time":0}]}}}})"),
     "Attachment not found: zz"},
    {"FfdOnRegion", WithAnimation(R"({"ffd":{"default":{"s":{"r":[{"time":0}]}}}})"), "not a mesh"},
    {"FfdTooLong", WithAnimation(R"({"ffd":{"default":{"s":{"m":[{"time":0,"offset":4,"vertices":[1,2,3]}]}}}})"),
     "does not fit"},
    {"FfdNegativeOffset", WithAnimation(R"({"ffd":{"default":{"s":{"m":[{"time":0,"offset":-2,"vertices":[1]}]}}}})"),
     "does not fit"},
    {"DeepNesting", std::string(200, '[') + std::string(200, ']'), "nested too deeply"},
};

// Each case is named after its label. Draw-order offsets move slots from their setup index: with s
// at 0 and t at 1, t with -2 would land at -1, and s + 1 and t + 0 both land at 1.
INSTANTIATE_TEST_SUITE_P(Json, DamagedJsonTest, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SpineJson, EveryTruncationOfARealSkeletonEndsCleanly)
{
    const std::string json = ReadText(DataDir() + "/crawler.json");
    ASSERT_FALSE(json.empty());
    int succeeded = 0;
    for (size_t length = 0; length <= json.size(); ++length) {
        // An exact-size copy: the reader must not look past the given length.
        std::vector<char> copy(json.begin(), json.begin() + static_cast<std::ptrdiff_t>(length));
        // A fresh reader per length keeps one prefix's error from carrying into the next.
        spSkeletonJson* reader = spSkeletonJson_createWithLoader(CreatePlainAttachmentLoader());
        // The length is passed explicitly because the copy has no terminating NUL.
        spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, copy.data(), static_cast<int>(length));
        if (data)
            ++succeeded;
        else
            EXPECT_NE(reader->error, nullptr);
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(reader);
    }
    // At least the full text loads.
    EXPECT_GE(succeeded, 1);
}

TEST(SpineJson, AtlasLoaderReportsMissingRegions)
{
    const std::string text = "p.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 4, 4\n";
    spAtlas* atlas = spAtlas_create(text.data(), static_cast<int>(text.size()), "", nullptr);
    ASSERT_NE(atlas, nullptr);
    // A reader built on an atlas reports a missing region with the attachment kind in its message.
    // The same reader is reused, and the successful read below leaves no error.
    spSkeletonJson* reader = spSkeletonJson_create(atlas);
    const struct {
        std::string attachment;
        const char* error;
    } cases[] = {
        {R"({"path":"nope"})", "Region not found: nope"},
        {R"({"path":"nope","type":"mesh","uvs":[],"vertices":[],"triangles":[]})", "Region for mesh not found: nope"},
        {R"({"path":"nope","type":"skinnedmesh","uvs":[],"vertices":[],"triangles":[]})",
         "Region for skinned mesh not found: nope"},
    };
    for (const auto& c : cases) {
        spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, WithSkin(c.attachment).c_str());
        EXPECT_EQ(data, nullptr);
        ASSERT_NE(reader->error, nullptr);
        EXPECT_NE(std::string(reader->error).find(c.error), std::string::npos) << reader->error;
    }
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, WithSkin(R"({"path":"r"})").c_str());
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(reader->error, nullptr);
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(reader);
    spAtlas_dispose(atlas);
}

// Returns a bounding box whatever type was asked for; the reader rejects the mismatch with "wrong
// kind".
spAttachment* WrongKind(spAttachmentLoader*, spSkin*, spAttachmentType, const char* name, const char*)
{
    return &spBoundingBoxAttachment_create(name)->super;
}

// A null result without an error makes the reader skip the attachment, so the read succeeds with
// an empty skin.
spAttachment* SkipAll(spAttachmentLoader*, spSkin*, spAttachmentType, const char*, const char*)
{
    return nullptr;
}

spAttachment* UnknownKind(spAttachmentLoader* loader, spSkin*, spAttachmentType type, const char*, const char*)
{
    // Sets the loader's error for the requested type, whose number appears in the expected
    // message.
    _spAttachmentLoader_setUnknownTypeError(loader, type);
    return nullptr;
}

void DisposeLoader(spAttachmentLoader* loader)
{
    // Undoes MakeLoader: deinit, then free the block from spMem_calloc.
    _spAttachmentLoader_deinit(loader);
    spMem_free(loader);
}

spAttachmentLoader* MakeLoader(spCreateAttachmentFunc create)
{
    // calloc zeroes every field before init installs the create and dispose functions.
    auto* loader = static_cast<spAttachmentLoader*>(spMem_calloc(1, sizeof(spAttachmentLoader)));
    _spAttachmentLoader_init(loader, create, DisposeLoader);
    return loader;
}

TEST(SpineJson, AttachmentLoaderResults)
{
    const struct {
        spCreateAttachmentFunc create;
        bool loads;
        const char* error;
    } cases[] = {
        {WrongKind, false, "wrong kind"},
        {SkipAll, true, ""},
        {UnknownKind, false, "Unknown attachment type: 2"},
    };
    for (const auto& c : cases) {
        spSkeletonJson* reader = spSkeletonJson_createWithLoader(MakeLoader(c.create));
        spSkeletonData* data = spSkeletonJson_readSkeletonData(
            reader, WithSkin(R"({"type":"mesh","uvs":[],"vertices":[],"triangles":[]})").c_str());
        EXPECT_EQ(data != nullptr, c.loads);
        std::string error = reader->error ? reader->error : "";
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (data) {
            // A skipped attachment leaves no entry in the default skin.
            EXPECT_EQ(data->defaultSkin->entries, nullptr);  // skipped attachments are left out
        }
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(reader);
    }
}

// ---------------------------------------------------------------------------
// File hook

std::vector<std::string> g_requested;

char* ServeFromMemory(const char* path, int* length)
{
    // Every requested path is recorded. Only mem/skeleton.json is served; any other path yields
    // null with length 0.
    g_requested.push_back(path);
    std::string name(path);
    if (name != "mem/skeleton.json") {
        *length = 0;
        return nullptr;
    }
    // No terminating NUL: the runtime must go by the length.
    std::string text = Skeleton("");
    char* buffer = static_cast<char*>(spMem_malloc(text.size()));
    std::memcpy(buffer, text.data(), text.size());
    *length = static_cast<int>(text.size());
    return buffer;
}

TEST(SpineJson, ReadsFilesThroughTheInstalledHook)
{
    g_requested.clear();
    // The hook is process-wide; it is removed again before the default file reader is checked.
    spHooks_setReadFile(ServeFromMemory);
    spSkeletonJson* reader = spSkeletonJson_createWithLoader(CreatePlainAttachmentLoader());
    spSkeletonData* data = spSkeletonJson_readSkeletonDataFile(reader, "mem/skeleton.json");
    EXPECT_NE(data, nullptr);
    spSkeletonData_dispose(data);

    EXPECT_EQ(spSkeletonJson_readSkeletonDataFile(reader, "mem/missing.json"), nullptr);
    ASSERT_NE(reader->error, nullptr);
    EXPECT_STREQ(reader->error, "Unable to read skeleton file: mem/missing.json");
    // Atlas files are read through the same hook, as the third recorded path shows.
    EXPECT_EQ(spAtlas_createFromFile("mem/missing.atlas", nullptr), nullptr);
    spSkeletonJson_dispose(reader);
    spHooks_setReadFile(nullptr);
    EXPECT_EQ(g_requested, (std::vector<std::string>{"mem/skeleton.json", "mem/missing.json", "mem/missing.atlas"}));

    // The default hook reads real files and terminates the text.
    int length = 0;
    char* text = spUtil_readFile((DataDir() + "/crawler.atlas").c_str(), &length);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(length, 0);
    // The default reader puts a NUL just past the reported length.
    EXPECT_EQ(text[length], '\0');
    spMem_free(text);
    // A missing file gives null and sets the length to 0.
    EXPECT_EQ(spUtil_readFile((DataDir() + "/missing").c_str(), &length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(SpineJson, ScaleAppliesToLengthsAndPositions)
{
    spSkeletonJson* reader = spSkeletonJson_createWithLoader(CreatePlainAttachmentLoader());
    // Scale 2 multiplies lengths and positions but not angles or scale factors. So bone x 3
    // becomes 6, length 4 becomes 8, mesh vertex y 2 becomes 4 and width 5 becomes 10, while
    // rotation 10 and scaleX 1.5 stay.
    reader->scale = 2;
    const std::string json =
        R"({"bones":[{"name":"root","x":3,"length":4,"rotation":10,"scaleX":1.5}],)"
        R"("slots":[{"name":"s","bone":"root","attachment":"m"}],)"
        R"("skins":{"default":{"s":{"m":{"type":"mesh","uvs":[0,0],"vertices":[1,2],"triangles":[],"width":5}}}},)"
        R"("animations":{"a":{"bones":{"root":{"translate":[{"time":0,"x":1,"y":1}],"scale":[{"time":0,"x":2}]}}}}})";
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
    ASSERT_NE(data, nullptr) << reader->error;
    EXPECT_FLOAT_EQ(data->bones[0]->x, 6);
    EXPECT_FLOAT_EQ(data->bones[0]->length, 8);
    EXPECT_FLOAT_EQ(data->bones[0]->rotation, 10);
    EXPECT_FLOAT_EQ(data->bones[0]->scaleX, 1.5f);
    auto* mesh = reinterpret_cast<spMeshAttachment*>(data->defaultSkin->entries->attachment);
    EXPECT_FLOAT_EQ(mesh->vertices[1], 4);
    EXPECT_FLOAT_EQ(mesh->width, 10);
    spSkeleton* skeleton = spSkeleton_create(data);
    // Window -1 to 0 covers the single keys at 0. The translate key x 1, scaled to 2, is added to
    // the setup 6, giving 8. The scale key 2 multiplies the setup 1.5, giving 3.
    spAnimation_apply(data->animations[0], skeleton, -1, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(skeleton->bones[0]->x, 8);
    EXPECT_FLOAT_EQ(skeleton->bones[0]->scaleX, 3);  // scale keys multiply, unscaled
    EXPECT_FLOAT_EQ(skeleton->bones[0]->scaleY, 1);  // y defaults to 1
    spSkeleton_dispose(skeleton);
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(reader);
}

}  // namespace
