// Skeleton JSON reader.
//
// Every value read from the file is checked before use: types, counts, names
// and indexes. The first problem stops the read; the reader's error text then
// names the problem and where in the file it was found.
#include "platform/spine/SpineInternal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace spine_detail;

namespace {

using Json = nlohmann::ordered_json;

// Turns skeleton JSON text into an spSkeletonData. The public read functions first bound the
// text's length and bracket nesting, parse it with nlohmann::ordered_json, and then hand the root
// to SkeletonReader. SkeletonReader fills a fresh spSkeletonData one section at a time, in a fixed
// order: bones, IK, slots, skins, events, animations. The order matters because later sections
// look up names that earlier ones added. The typed getters below check each value and call Fail,
// which throws ReadError with a dotted location such as "skins.default.head". The entry points
// catch it and store the text as the owner's error; the reader's destructor then disposes the
// partial data.
constexpr int kMaxNesting = 64;

// Exception thrown by Fail and caught only in the length-taking spSkeletonJson_readSkeletonData,
// which copies message into the owner's error text.
struct ReadError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message, const std::string& where)
{
    // The location is appended in parentheses when there is one, so a failing slot gives "Bone not
    // found: hip (slots[2].bone)". An empty location leaves the message bare.
    throw ReadError{where.empty() ? message : message + " (" + where + ")"};
}

std::string Join(const std::string& where, const std::string& key)
{
    // Builds the dotted location path: Join("skins", "default") gives "skins.default", and an
    // empty base gives just the key, as for top-level members.
    return where.empty() ? key : where + "." + key;
}

std::string Item(const std::string& where, size_t index)
{
    // Appends a list index, so Item("bones", 3) gives "bones[3]".
    return where + "[" + std::to_string(index) + "]";
}

// Rejects text nested deeper than the format ever needs before parsing it.
bool NestingWithin(const char* text, size_t length, int limit)
{
    // Depth can go negative on stray closing brackets; the parser rejects such text afterwards, so
    // this scan only has to catch too-deep nesting.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote inside a string does not
            // end the string and brackets inside strings are never counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Fails as soon as the depth passes the limit. With a limit of 64, the 65th open
            // bracket on one path is rejected.
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Typed access to an object's members; absent and null members give the
// default, members of the wrong type are errors.
const Json* Member(const Json& object, const char* key)
{
    // The ordered_json object keeps the file's member order, which the reader relies on when it
    // numbers skins, events and animations in file order.
    auto found = object.find(key);
    // Writing "key": null is treated the same as leaving the key out, so the caller's default
    // applies.
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

float ToFloat(const Json& value, const std::string& where)
{
    if (!value.is_number())
        Fail("Number expected", where);
    double number = value.get<double>();
    // Rejects NaN, infinities and magnitudes beyond float range before narrowing, so 1e39 fails
    // here instead of becoming infinity in the cast.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
        Fail("Number out of range", where);
    return static_cast<float>(number);
}

float GetFloat(const Json& object, const char* key, float fallback, const std::string& where)
{
    const Json* value = Member(object, key);
    return value ? ToFloat(*value, Join(where, key)) : fallback;
}

int ToInt(const Json& value, const std::string& where)
{
    if (!value.is_number())
        Fail("Integer expected", where);
    // The value is read as a double so that fractional and out-of-range numbers can be told apart
    // from integers: 3.0 is accepted as 3, while 2.5 or 3e10 fail.
    double number = value.get<double>();
    // The range test runs on the double before the cast, so the static_cast below never sees a
    // value outside int.
    if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        Fail("Integer expected", where);
    return static_cast<int>(number);
}

int GetInt(const Json& object, const char* key, int fallback, const std::string& where)
{
    const Json* value = Member(object, key);
    return value ? ToInt(*value, Join(where, key)) : fallback;
}

bool GetBool(const Json& object, const char* key, bool fallback, const std::string& where)
{
    const Json* value = Member(object, key);
    if (!value)
        return fallback;
    // Accepts true/false and also numbers, where 0 is false and any other number is true; strings
    // and other types fail.
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    Fail("Boolean expected", Join(where, key));
}

const std::string* GetString(const Json& object, const char* key, const std::string& where)
{
    const Json* value = Member(object, key);
    if (!value)
        return nullptr;
    if (!value->is_string())
        Fail("Text expected", Join(where, key));
    // Returns a pointer into the parsed document, so the string lives as long as the root Json
    // that the caller keeps.
    return value->get_ptr<const std::string*>();
}

const std::string& RequireString(const Json& object, const char* key, const std::string& where)
{
    const std::string* text = GetString(object, key, where);
    // Absent and null both count as missing, giving e.g. "Missing name (bones[0])".
    if (!text)
        Fail(std::string("Missing ") + key, where);
    return *text;
}

const Json& RequireObject(const Json& value, const std::string& where)
{
    if (!value.is_object())
        Fail("Object expected", where);
    return value;
}

const Json* GetArray(const Json& object, const char* key, const std::string& where)
{
    const Json* value = Member(object, key);
    // An absent or null member gives nullptr, so callers decide whether the list is optional.
    if (value && !value->is_array())
        Fail("List expected", Join(where, key));
    return value;
}

const Json* GetObject(const Json& object, const char* key, const std::string& where)
{
    const Json* value = Member(object, key);
    if (value && !value->is_object())
        Fail("Object expected", Join(where, key));
    return value;
}

// Every element must pass ToFloat, and each one is multiplied by scale. Callers pass the reader
// scale for positions and 1 for uvs, curves and other unitless values.
std::vector<float> FloatList(const Json& list, float scale, const std::string& where)
{
    std::vector<float> values;
    // The size is reserved up front because the list length is known.
    values.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        values.push_back(ToFloat(list[i], Item(where, i)) * scale);
    return values;
}

std::vector<int> IntList(const Json& list, const std::string& where)
{
    std::vector<int> values;
    values.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        values.push_back(ToInt(list[i], Item(where, i)));
    return values;
}

template <class T>
T* CopyToArray(const std::vector<T>& values)
{
    // The emptiness guard means a zero-length vector still gets a (zero-length) array from
    // NewArray but no memcpy from a possibly null data pointer; memcpy is valid here only because
    // T is int or float.
    T* array = NewArray<T>(static_cast<int>(values.size()));
    if (!values.empty())
        std::memcpy(array, values.data(), values.size() * sizeof(T));
    return array;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Returns -1 for any non-hex character, which ParseColor treats as an invalid colour.
    return -1;
}

// "rrggbbaa" (or "rrggbb", opaque) into four 0..1 values.
void ParseColor(const std::string& text, float* rgba, const std::string& where)
{
    // Only six or eight digits are accepted; with six, alpha keeps the 1 set below because the
    // loop stops after three pairs.
    if (text.size() != 8 && text.size() != 6)
        Fail("Invalid colour: " + text, where);
    rgba[3] = 1;
    // Each pair becomes one channel: "ff000080" gives r=1, g=0, b=0 and a=128/255, about 0.502.
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]);
        // Reading text[i + 1] stays in range because the length is even.
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            Fail("Invalid colour: " + text, where);
        rgba[i / 2] = (high * 16 + low) / 255.0f;
    }
}

void GetColor(const Json& object, const char* key, float* rgba, const std::string& where)
{
    // An absent colour leaves rgba untouched, so callers pre-fill it with their default.
    if (const std::string* text = GetString(object, key, where))
        ParseColor(*text, rgba, Join(where, key));
}

// The "color" of an object (white when it has none) onto the r, g, b, a of
// what the object describes.
template <class T>
void ReadColor(const Json& object, T* target, const std::string& where)
{
    // Works for any type with r, g, b, a members; slots, region attachments and both mesh kinds
    // use it.
    float rgba[4] = {1, 1, 1, 1};
    GetColor(object, "color", rgba, where);
    target->r = rgba[0];
    target->g = rgba[1];
    target->b = rgba[2];
    target->a = rgba[3];
}

// Timelines made for one animation, disposed unless handed over.
struct TimelineList {
    std::vector<spTimeline*> items;
    ~TimelineList()
    {
        for (spTimeline* timeline : items)
            spTimeline_dispose(timeline);
    }
};

class SkeletonReader {
public:
    // The scale is copied once, so changing the owner's scale during a read has no effect on it.
    explicit SkeletonReader(spSkeletonJson* owner) : m_owner(owner), m_scale(owner->scale) {}

    // m_data is null after a successful Read, so this only disposes the partial skeleton left by a
    // failed one.
    ~SkeletonReader() { spSkeletonData_dispose(m_data); }

    spSkeletonData* Read(const Json& root)
    {
        // An empty location here means the error reads without a location suffix.
        RequireObject(root, "");
        m_data = spSkeletonData_create();
        // The order matters: bones must exist before IK, slots and skinned weights refer to them;
        // slots before skins and slot timelines; skins and events before the animations that name
        // them.
        ReadHeader(root);
        ReadBones(root);
        ReadIk(root);
        ReadSlots(root);
        ReadSkins(root);
        ReadEvents(root);
        ReadAnimations(root);
        spSkeletonData* data = m_data;
        // The pointer is cleared before returning so the destructor does not dispose data now
        // owned by the caller.
        m_data = nullptr;
        return data;
    }

private:
    void ReadHeader(const Json& root)
    {
        // The header is optional; without it hash and version are left as spSkeletonData_create
        // set them and width and height are not written.
        const Json* header = GetObject(root, "skeleton", "");
        if (!header)
            return;
        if (const std::string* hash = GetString(*header, "hash", "skeleton"))
            m_data->hash = spMem_strdup(hash->c_str());
        if (const std::string* version = GetString(*header, "spine", "skeleton"))
            m_data->version = spMem_strdup(version->c_str());
        m_data->width = GetFloat(*header, "width", 0, "skeleton");
        m_data->height = GetFloat(*header, "height", 0, "skeleton");
    }

    void ReadBones(const Json& root)
    {
        const Json* bones = GetArray(root, "bones", "");
        // Bones are the only required top-level section.
        if (!bones)
            Fail("Missing bones", "");
        int count = static_cast<int>(bones->size());
        m_data->bones = NewArray<spBoneData*>(count);
        m_data->bonesCount = count;
        for (int i = 0; i < count; ++i) {
            std::string where = Item("bones", i);
            const Json& map = RequireObject((*bones)[i], where);
            const std::string& name = RequireString(map, "name", where);
            // Names must be unique, because every later reference is resolved by name.
            if (spSkeletonData_findBone(m_data, name.c_str()))
                Fail("Duplicate bone: " + name, where);
            spBoneData* parent = nullptr;
            if (const std::string* parentName = GetString(map, "parent", where)) {
                // Only bones listed earlier can be parents.
                parent = spSkeletonData_findBone(m_data, parentName->c_str());
                if (!parent)
                    Fail("Parent bone not found: " + *parentName, where);
            }
            // A bone is stored in its slot only after its name and parent have been checked.
            auto* bone = NewZeroed<spBoneData>();
            m_data->bones[i] = bone;
            bone->name = spMem_strdup(name.c_str());
            bone->parent = parent;
            // Length and position are multiplied by the reader scale; rotation and the scale
            // factors are unitless and stay as written.
            bone->length = GetFloat(map, "length", 0, where) * m_scale;
            bone->x = GetFloat(map, "x", 0, where) * m_scale;
            bone->y = GetFloat(map, "y", 0, where) * m_scale;
            bone->rotation = GetFloat(map, "rotation", 0, where);
            bone->scaleX = GetFloat(map, "scaleX", 1, where);
            bone->scaleY = GetFloat(map, "scaleY", 1, where);
            // A missing key means the bone inherits; the flag is stored as 1 or 0.
            bone->inheritScale = GetBool(map, "inheritScale", true, where) ? 1 : 0;
            bone->inheritRotation = GetBool(map, "inheritRotation", true, where) ? 1 : 0;
        }
    }

    spBoneData* RequireBone(const std::string& name, const std::string& where)
    {
        // Lookup is by name among the bones already read, so IK, slots and animations can name any
        // bone.
        spBoneData* bone = spSkeletonData_findBone(m_data, name.c_str());
        if (!bone)
            Fail("Bone not found: " + name, where);
        return bone;
    }

    void ReadIk(const Json& root)
    {
        const Json* list = GetArray(root, "ik", "");
        if (!list)
            return;
        int count = static_cast<int>(list->size());
        m_data->ikConstraints = NewArray<spIkConstraintData*>(count);
        m_data->ikConstraintsCount = count;
        for (int i = 0; i < count; ++i) {
            std::string where = Item("ik", i);
            const Json& map = RequireObject((*list)[i], where);
            auto* ik = NewZeroed<spIkConstraintData>();
            m_data->ikConstraints[i] = ik;
            ik->name = spMem_strdup(RequireString(map, "name", where).c_str());
            const Json* bones = GetArray(map, "bones", where);
            // An IK entry must list one or two bones; zero, three or a missing list fail.
            if (!bones || bones->empty() || bones->size() > 2)
                Fail("IK needs one or two bones", where);
            ik->bonesCount = static_cast<int>(bones->size());
            ik->bones = NewArray<spBoneData*>(ik->bonesCount);
            for (int b = 0; b < ik->bonesCount; ++b) {
                std::string boneWhere = Item(Join(where, "bones"), b);
                if (!(*bones)[b].is_string())
                    Fail("Text expected", boneWhere);
                // Each listed bone must be a string naming an existing bone.
                ik->bones[b] = RequireBone((*bones)[b].get<std::string>(), boneWhere);
            }
            // With two bones, the second must be the direct child of the first, in that order.
            if (ik->bonesCount == 2 && ik->bones[1]->parent != ik->bones[0])
                Fail("IK bones must be a bone and its child", where);
            ik->target = RequireBone(RequireString(map, "target", where), Join(where, "target"));
            // The target may not be one of the constrained bones.
            for (int b = 0; b < ik->bonesCount; ++b)
                if (ik->target == ik->bones[b])
                    Fail("IK target is one of its own bones", where);
            // A missing or true "bendPositive" gives 1, and false gives -1.
            ik->bendDirection = GetBool(map, "bendPositive", true, where) ? 1 : -1;
            ik->mix = GetFloat(map, "mix", 1, where);
        }
    }

    void ReadSlots(const Json& root)
    {
        const Json* list = GetArray(root, "slots", "");
        if (!list)
            return;
        int count = static_cast<int>(list->size());
        m_data->slots = NewArray<spSlotData*>(count);
        m_data->slotsCount = count;
        for (int i = 0; i < count; ++i) {
            std::string where = Item("slots", i);
            const Json& map = RequireObject((*list)[i], where);
            const std::string& name = RequireString(map, "name", where);
            // Slot names must be unique, because skins and animations look slots up by name.
            if (spSkeletonData_findSlot(m_data, name.c_str()))
                Fail("Duplicate slot: " + name, where);
            const spBoneData* bone = RequireBone(RequireString(map, "bone", where), Join(where, "bone"));
            auto* slot = NewZeroed<spSlotData>();
            m_data->slots[i] = slot;
            slot->name = spMem_strdup(name.c_str());
            slot->boneData = bone;
            ReadColor(map, slot, where);
            // The setup attachment name is copied as written; whether it exists in a skin is not
            // checked here.
            if (const std::string* attachment = GetString(map, "attachment", where))
                slot->attachmentName = spMem_strdup(attachment->c_str());
            slot->additiveBlending = GetBool(map, "additive", false, where) ? 1 : 0;
        }
    }

    // Returns the slot's index in setup order, which is how skins and timelines refer to slots.
    int RequireSlot(const std::string& name, const std::string& where)
    {
        int index = spSkeletonData_findSlotIndex(m_data, name.c_str());
        if (index < 0)
            Fail("Slot not found: " + name, where);
        return index;
    }

    void ReadSkins(const Json& root)
    {
        const Json* skins = GetObject(root, "skins", "");
        if (!skins)
            return;
        // The array is sized by the number of skins, and skinsCount grows as each skin is stored,
        // so it never counts an unfilled entry.
        int count = static_cast<int>(skins->size());
        m_data->skins = NewArray<spSkin*>(count);
        int index = 0;
        for (auto& [skinName, skinMap] : skins->items()) {
            std::string where = Join("skins", skinName);
            spSkin* skin = spSkin_create(skinName.c_str());
            m_data->skins[index++] = skin;
            m_data->skinsCount = index;
            // A skin named exactly "default" also becomes the skeleton's default skin.
            if (skinName == "default")
                m_data->defaultSkin = skin;
            for (auto& [slotName, slotMap] : RequireObject(skinMap, where).items()) {
                std::string slotWhere = Join(where, slotName);
                int slotIndex = RequireSlot(slotName, slotWhere);
                // Each entry key under a slot is the name the attachment is stored under in the
                // skin, and it is also the name that "ffd" timelines use to find it.
                for (auto& [entryName, attachmentMap] : RequireObject(slotMap, slotWhere).items())
                    ReadAttachment(skin, slotIndex, entryName, RequireObject(attachmentMap, Join(slotWhere, entryName)),
                                   Join(slotWhere, entryName));
            }
        }
    }

    void ReadAttachment(spSkin* skin, int slotIndex, const std::string& entryName, const Json& map,
                        const std::string& where)
    {
        // The attachment name defaults to the entry key, and the path defaults to that name.
        const std::string* nameField = GetString(map, "name", where);
        std::string name = nameField ? *nameField : entryName;
        const std::string* pathField = GetString(map, "path", where);
        std::string path = pathField ? *pathField : name;
        // The path is rejected unless spUtil_isContainedPath accepts it.
        if (!spUtil_isContainedPath(path.c_str()))
            Fail("Invalid attachment path: " + path, where);

        const std::string* typeName = GetString(map, "type", where);
        spAttachmentType type;
        // A missing "type" means a region attachment.
        if (!typeName || *typeName == "region")
            type = SP_ATTACHMENT_REGION;
        else if (*typeName == "boundingbox")
            type = SP_ATTACHMENT_BOUNDING_BOX;
        else if (*typeName == "mesh")
            type = SP_ATTACHMENT_MESH;
        else if (*typeName == "skinnedmesh")
            type = SP_ATTACHMENT_SKINNED_MESH;
        else
            Fail("Unknown attachment type: " + *typeName, where);

        spAttachmentLoader* loader = m_owner->attachmentLoader;
        // Without a loader no attachment is made, and the entry is skipped silently.
        spAttachment* attachment =
            loader ? spAttachmentLoader_createAttachment(loader, skin, type, name.c_str(), path.c_str()) : nullptr;
        if (!attachment) {
            // A null result counts as a failure only when the loader set error1; error2, if any,
            // is appended to it.
            if (loader && loader->error1)
                Fail(std::string(loader->error1) + (loader->error2 ? loader->error2 : ""), where);
            return;  // the loader chose to leave it out
        }
        // Each case below casts to the struct for the requested type, so an attachment of another
        // kind is disposed and rejected before it is stored.
        if (attachment->type != type) {
            spAttachment_dispose(attachment);
            Fail("Attachment loader made the wrong kind of attachment", where);
        }
        // The attachment is added under the entry key before its fields are filled in from the
        // map.
        spSkin_addAttachment(skin, slotIndex, entryName.c_str(), attachment);

        switch (type) {
        case SP_ATTACHMENT_REGION: {
            auto* region = reinterpret_cast<spRegionAttachment*>(attachment);
            ReplaceText(region->path, path.c_str());
            region->x = GetFloat(map, "x", 0, where) * m_scale;
            region->y = GetFloat(map, "y", 0, where) * m_scale;
            region->scaleX = GetFloat(map, "scaleX", 1, where);
            region->scaleY = GetFloat(map, "scaleY", 1, where);
            region->rotation = GetFloat(map, "rotation", 0, where);
            // A region without a size gets 32 by 32, scaled like the other lengths.
            region->width = GetFloat(map, "width", 32, where) * m_scale;
            region->height = GetFloat(map, "height", 32, where) * m_scale;
            ReadColor(map, region, where);
            // The offset is updated after every geometry field is set, since it is computed from
            // them.
            spRegionAttachment_updateOffset(region);
            break;
        }
        case SP_ATTACHMENT_BOUNDING_BOX: {
            auto* box = reinterpret_cast<spBoundingBoxAttachment*>(attachment);
            std::vector<float> vertices = ReadVertices(map, "vertices", where, true);
            // The loader's vertex array is freed and replaced by the parsed one.
            spMem_free(box->vertices);
            box->vertices = CopyToArray(vertices);
            box->verticesCount = static_cast<int>(vertices.size());
            break;
        }
        case SP_ATTACHMENT_MESH: {
            auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
            ReplaceText(mesh->path, path.c_str());
            std::vector<float> vertices = ReadVertices(map, "vertices", where, true);
            std::vector<float> uvs = ReadVertices(map, "uvs", where, false);
            // Each vertex has one uv pair, so both lists must have the same length;
            // vertices.size()/2 is then the vertex count used to check triangle indices.
            if (uvs.size() != vertices.size())
                Fail("Mesh uvs and vertices differ in count", where);
            std::vector<int> triangles = ReadTriangles(map, static_cast<int>(vertices.size() / 2), where);
            spMem_free(mesh->vertices);
            mesh->vertices = CopyToArray(vertices);
            mesh->verticesCount = static_cast<int>(vertices.size());
            spMem_free(mesh->regionUVs);
            mesh->regionUVs = CopyToArray(uvs);
            spMem_free(mesh->triangles);
            mesh->triangles = CopyToArray(triangles);
            mesh->trianglesCount = static_cast<int>(triangles.size());
            // The uvs are updated after regionUVs is replaced.
            spMeshAttachment_updateUVs(mesh);
            // The hull limit is the number of floats in vertices, since the hull is stored
            // doubled.
            ReadMeshLook(map, mesh, static_cast<int>(vertices.size() / 2), mesh->verticesCount, where);
            break;
        }
        case SP_ATTACHMENT_SKINNED_MESH: {
            auto* mesh = reinterpret_cast<spSkinnedMeshAttachment*>(attachment);
            ReplaceText(mesh->path, path.c_str());
            std::vector<float> uvs = ReadVertices(map, "uvs", where, false);
            // In a skinned mesh the uvs fix the vertex count: 12 uv values mean 6 vertices, and
            // exactly that many weight groups must follow in "vertices".
            int vertexCount = static_cast<int>(uvs.size() / 2);
            std::vector<int> bones;
            std::vector<float> weights;
            ReadWeights(map, vertexCount, bones, weights, where);
            std::vector<int> triangles = ReadTriangles(map, vertexCount, where);
            spMem_free(mesh->bones);
            mesh->bones = CopyToArray(bones);
            mesh->bonesCount = static_cast<int>(bones.size());
            spMem_free(mesh->weights);
            mesh->weights = CopyToArray(weights);
            mesh->weightsCount = static_cast<int>(weights.size());
            spMem_free(mesh->regionUVs);
            mesh->regionUVs = CopyToArray(uvs);
            // uvsCount is the float count, which also serves as the hull limit in ReadMeshLook.
            mesh->uvsCount = static_cast<int>(uvs.size());
            spMem_free(mesh->triangles);
            mesh->triangles = CopyToArray(triangles);
            mesh->trianglesCount = static_cast<int>(triangles.size());
            spSkinnedMeshAttachment_updateUVs(mesh);
            ReadMeshLook(map, mesh, vertexCount, mesh->uvsCount, where);
            break;
        }
        }
    }

    // An even-length list of numbers; positions are scaled.
    std::vector<float> ReadVertices(const Json& map, const char* key, const std::string& where, bool positions)
    {
        const Json* list = GetArray(map, key, where);
        if (!list)
            Fail(std::string("Missing ") + key, where);
        // An odd count cannot form x,y pairs, so it fails before any value is converted.
        if (list->size() % 2 != 0)
            Fail(std::string("Odd number of values in ") + key, where);
        return FloatList(*list, positions ? m_scale : 1.0f, Join(where, key));
    }

    std::vector<int> ReadTriangles(const Json& map, int vertexCount, const std::string& where)
    {
        const Json* list = GetArray(map, "triangles", where);
        if (!list)
            Fail("Missing triangles", where);
        std::vector<int> triangles = IntList(*list, Join(where, "triangles"));
        // Indices come in groups of three; each must name one of vertexCount vertices, so with 6
        // vertices only 0..5 pass.
        if (triangles.size() % 3 != 0)
            Fail("Triangle list is not a multiple of three", where);
        for (int index : triangles)
            if (index < 0 || index >= vertexCount)
                Fail("Triangle vertex out of range: " + std::to_string(index), where);
        return triangles;
    }

    void ReadEdges(const Json& map, int vertexCount, int*& edges, int& edgesCount, const std::string& where)
    {
        // Any edges the loader supplied are dropped first, so a mesh without "edges" ends with
        // none.
        spMem_free(edges);
        edges = nullptr;
        edgesCount = 0;
        const Json* list = GetArray(map, "edges", where);
        if (!list)
            return;
        std::vector<int> values = IntList(*list, Join(where, "edges"));
        for (int value : values)
            if (value < 0 || value >= vertexCount * 2)
                Fail("Edge out of range", where);
        edges = CopyToArray(values);
        edgesCount = static_cast<int>(values.size());
    }

    // What plain and skinned meshes read alike: colour, hull (at most
    // hullLimit values), edges between their vertexCount vertices and size.
    template <class Mesh>
    void ReadMeshLook(const Json& map, Mesh* mesh, int vertexCount, int hullLimit, const std::string& where)
    {
        ReadColor(map, mesh, where);
        // The hull is given in vertices and stored as a float count: "hull": 4 gives 8, which must
        // not exceed hullLimit (e.g. 12 for 6 vertices). Negative values fail.
        mesh->hullLength = GetInt(map, "hull", 0, where) * 2;
        if (mesh->hullLength < 0 || mesh->hullLength > hullLimit)
            Fail("Invalid hull", where);
        ReadEdges(map, vertexCount, mesh->edges, mesh->edgesCount, where);
        // Width and height default to 0 and are scaled like positions.
        mesh->width = GetFloat(map, "width", 0, where) * m_scale;
        mesh->height = GetFloat(map, "height", 0, where) * m_scale;
    }

    // Per vertex: bone count n, then n times (bone number, x, y, weight).
    void ReadWeights(const Json& map, int vertexCount, std::vector<int>& bones, std::vector<float>& weights,
                     const std::string& where)
    {
        const Json* list = GetArray(map, "vertices", where);
        if (!list)
            Fail("Missing vertices", where);
        std::string listWhere = Join(where, "vertices");
        size_t i = 0;
        // i walks the flat list across all vertices; it must land exactly on the end when the last
        // vertex is done.
        size_t size = list->size();
        for (int vertex = 0; vertex < vertexCount; ++vertex) {
            if (i >= size)
                Fail("Skinned vertices end early", listWhere);
            int boneCount = ToInt((*list)[i], Item(listWhere, i));
            ++i;
            // The bone count is checked against what is left before any entries are read: with 8
            // values remaining at most 2 bones fit, so i + 3 never goes past the list.
            if (boneCount < 0 || static_cast<size_t>(boneCount) > (size - i) / 4)
                Fail("Invalid bone count " + std::to_string(boneCount), Item(listWhere, i - 1));
            // The bones array interleaves each vertex's count with its bone indices. The list [2,
            // 0, 1.5, 2, 0.5, 3, 4, 5, 0.5] gives bones [2, 0, 3].
            bones.push_back(boneCount);
            for (int n = 0; n < boneCount; ++n, i += 4) {
                int boneIndex = ToInt((*list)[i], Item(listWhere, i));
                // Bone indices refer to the bones list as read, so they must be below bonesCount.
                if (boneIndex < 0 || boneIndex >= m_data->bonesCount)
                    Fail("Bone index out of range: " + std::to_string(boneIndex), Item(listWhere, i));
                bones.push_back(boneIndex);
                // The bind x and y are scaled, while the weight on the next line is not. The
                // example above gives weights [1.5s, 2s, 0.5, 4s, 5s, 0.5] for scale s.
                weights.push_back(ToFloat((*list)[i + 1], Item(listWhere, i + 1)) * m_scale);
                weights.push_back(ToFloat((*list)[i + 2], Item(listWhere, i + 2)) * m_scale);
                weights.push_back(ToFloat((*list)[i + 3], Item(listWhere, i + 3)));
            }
        }
        // Leftover values mean the list describes more vertices than the uvs do.
        if (i != size)
            Fail("Skinned vertices do not match the uvs", listWhere);
    }

    void ReadEvents(const Json& root)
    {
        const Json* events = GetObject(root, "events", "");
        if (!events)
            return;
        // eventsCount grows with each stored event, so it never counts an unfilled entry.
        int count = static_cast<int>(events->size());
        m_data->events = NewArray<spEventData*>(count);
        int index = 0;
        for (auto& [name, map] : events->items()) {
            std::string where = Join("events", name);
            RequireObject(map, where);
            auto* event = NewZeroed<spEventData>();
            m_data->events[index++] = event;
            m_data->eventsCount = index;
            event->name = spMem_strdup(name.c_str());
            // Each of int, float and string is optional; int and float default to 0, and the
            // string is left as NewZeroed made it.
            event->intValue = GetInt(map, "int", 0, where);
            event->floatValue = GetFloat(map, "float", 0, where);
            if (const std::string* text = GetString(map, "string", where))
                event->stringValue = spMem_strdup(text->c_str());
        }
    }

    void ReadAnimations(const Json& root)
    {
        const Json* animations = GetObject(root, "animations", "");
        if (!animations)
            return;
        // Animations are stored in file order, and animationsCount grows only as each one is
        // finished, so a failure leaves it matching the filled entries.
        int count = static_cast<int>(animations->size());
        m_data->animations = NewArray<spAnimation*>(count);
        int index = 0;
        for (auto& [name, map] : animations->items()) {
            spAnimation* animation = ReadAnimation(name, RequireObject(map, Join("animations", name)),
                                                   Join("animations", name));
            m_data->animations[index++] = animation;
            m_data->animationsCount = index;
        }
    }

    // The keys of a timeline: a list of objects with non-decreasing "time".
    const Json* ReadKeys(const Json& list, const std::string& where, std::vector<float>& times)
    {
        if (!list.is_array())
            Fail("List expected", where);
        // times is reused across timelines, so it is cleared here.
        times.clear();
        for (size_t k = 0; k < list.size(); ++k) {
            std::string keyWhere = Item(where, k);
            const Json& key = RequireObject(list[k], keyWhere);
            // A key without "time" is at 0. Equal times are allowed but a smaller one fails, so
            // times.back() is always the largest.
            float time = GetFloat(key, "time", 0, keyWhere);
            if (!times.empty() && time < times.back())
                Fail("Keys out of order", keyWhere);
            times.push_back(time);
        }
        // The list itself is returned; callers read the keys again by index, in the same order as
        // times.
        return &list;
    }

    void ReadCurve(const Json& key, spCurveTimeline* timeline, int keyIndex, const std::string& where)
    {
        // No curve or a null curve leaves the timeline's own setting for that key.
        const Json* curve = Member(key, "curve");
        if (!curve)
            return;
        if (curve->is_string()) {
            const std::string& kind = curve->get_ref<const std::string&>();
            if (kind == "stepped")
                spCurveTimeline_setStepped(timeline, keyIndex);
            else if (kind == "linear")
                spCurveTimeline_setLinear(timeline, keyIndex);
            else
                Fail("Invalid curve: " + kind, Join(where, "curve"));
            return;
        }
        // Apart from the two named kinds, a curve must be a list of exactly four numbers, which go
        // to spCurveTimeline_setCurve unscaled.
        if (!curve->is_array() || curve->size() != 4)
            Fail("Invalid curve", Join(where, "curve"));
        std::vector<float> c = FloatList(*curve, 1, Join(where, "curve"));
        spCurveTimeline_setCurve(timeline, keyIndex, c[0], c[1], c[2], c[3]);
    }

    spAnimation* ReadAnimation(const std::string& name, const Json& map, const std::string& where)
    {
        TimelineList timelines;
        float duration = 0;
        std::vector<float> times;
        // The duration is the latest key time of any timeline; since times are sorted, each
        // timeline offers only its last time.
        auto extend = [&](float time) {
            if (time > duration)
                duration = time;
        };

        if (const Json* bones = GetObject(map, "bones", where)) {
            for (auto& [boneName, boneMap] : bones->items()) {
                std::string boneWhere = Join(Join(where, "bones"), boneName);
                int boneIndex = spSkeletonData_findBoneIndex(m_data, boneName.c_str());
                if (boneIndex < 0)
                    Fail("Bone not found: " + boneName, boneWhere);
                for (auto& [kind, list] : RequireObject(boneMap, boneWhere).items()) {
                    std::string listWhere = Join(boneWhere, kind);
                    spTimelineType type;
                    if (kind == "rotate")
                        type = SP_TIMELINE_ROTATE;
                    else if (kind == "translate")
                        type = SP_TIMELINE_TRANSLATE;
                    else if (kind == "scale")
                        type = SP_TIMELINE_SCALE;
                    else
                        Fail("Invalid timeline type for a bone: " + kind, listWhere);
                    ReadKeys(list, listWhere, times);
                    // An empty key list produces no timeline, so it neither adds to the animation
                    // nor extends the duration.
                    if (times.empty())
                        continue;
                    int keys = static_cast<int>(times.size());
                    spBaseTimeline* timeline = type == SP_TIMELINE_ROTATE      ? spRotateTimeline_create(keys)
                                               : type == SP_TIMELINE_TRANSLATE ? spTranslateTimeline_create(keys)
                                                                               : spScaleTimeline_create(keys);
                    // The timeline is held in the list as soon as it exists, so a failure in a
                    // later key still disposes it.
                    timelines.items.push_back(&timeline->super.super);
                    timeline->boneIndex = boneIndex;
                    for (int k = 0; k < keys; ++k) {
                        std::string keyWhere = Item(listWhere, k);
                        const Json& key = list[k];
                        if (type == SP_TIMELINE_ROTATE) {
                            spRotateTimeline_setFrame(timeline, k, times[k], GetFloat(key, "angle", 0, keyWhere));
                        } else {
                            // Scale keys default to 1 and translate keys to 0; only translate
                            // values are multiplied by the reader scale. Both are written with
                            // spTranslateTimeline_setFrame.
                            float fallback = type == SP_TIMELINE_SCALE ? 1.0f : 0.0f;
                            float factor = type == SP_TIMELINE_TRANSLATE ? m_scale : 1.0f;
                            spTranslateTimeline_setFrame(timeline, k, times[k],
                                                         GetFloat(key, "x", fallback, keyWhere) * factor,
                                                         GetFloat(key, "y", fallback, keyWhere) * factor);
                        }
                        ReadCurve(key, &timeline->super, k, keyWhere);
                    }
                    extend(times.back());
                }
            }
        }

        if (const Json* slots = GetObject(map, "slots", where)) {
            for (auto& [slotName, slotMap] : slots->items()) {
                std::string slotWhere = Join(Join(where, "slots"), slotName);
                int slotIndex = RequireSlot(slotName, slotWhere);
                for (auto& [kind, list] : RequireObject(slotMap, slotWhere).items()) {
                    std::string listWhere = Join(slotWhere, kind);
                    if (kind != "color" && kind != "attachment")
                        Fail("Invalid timeline type for a slot: " + kind, listWhere);
                    ReadKeys(list, listWhere, times);
                    if (times.empty())
                        continue;
                    int keys = static_cast<int>(times.size());
                    if (kind == "color") {
                        spColorTimeline* timeline = spColorTimeline_create(keys);
                        timelines.items.push_back(&timeline->super.super);
                        timeline->slotIndex = slotIndex;
                        for (int k = 0; k < keys; ++k) {
                            std::string keyWhere = Item(listWhere, k);
                            float rgba[4] = {1, 1, 1, 1};
                            // A key without "color" is white and opaque.
                            GetColor(list[k], "color", rgba, keyWhere);
                            spColorTimeline_setFrame(timeline, k, times[k], rgba[0], rgba[1], rgba[2], rgba[3]);
                            ReadCurve(list[k], &timeline->super, k, keyWhere);
                        }
                    } else {
                        spAttachmentTimeline* timeline = spAttachmentTimeline_create(keys);
                        timelines.items.push_back(&timeline->super);
                        timeline->slotIndex = slotIndex;
                        for (int k = 0; k < keys; ++k) {
                            // A key without "name" passes null as the frame's attachment name.
                            const std::string* attachment = GetString(list[k], "name", Item(listWhere, k));
                            spAttachmentTimeline_setFrame(timeline, k, times[k],
                                                          attachment ? attachment->c_str() : nullptr);
                        }
                    }
                    extend(times.back());
                }
            }
        }

        if (const Json* ik = GetObject(map, "ik", where)) {
            for (auto& [ikName, list] : ik->items()) {
                std::string listWhere = Join(Join(where, "ik"), ikName);
                int ikIndex = -1;
                // IK constraints are found by a linear scan by name; the loop runs to the end, so
                // if names repeat the last match is used.
                for (int i = 0; i < m_data->ikConstraintsCount; ++i)
                    if (ikName == m_data->ikConstraints[i]->name)
                        ikIndex = i;
                if (ikIndex < 0)
                    Fail("IK constraint not found: " + ikName, listWhere);
                ReadKeys(list, listWhere, times);
                if (times.empty())
                    continue;
                int keys = static_cast<int>(times.size());
                spIkConstraintTimeline* timeline = spIkConstraintTimeline_create(keys);
                timelines.items.push_back(&timeline->super.super);
                timeline->ikConstraintIndex = ikIndex;
                for (int k = 0; k < keys; ++k) {
                    std::string keyWhere = Item(listWhere, k);
                    spIkConstraintTimeline_setFrame(timeline, k, times[k], GetFloat(list[k], "mix", 1, keyWhere),
                                                    GetBool(list[k], "bendPositive", true, keyWhere) ? 1 : -1);
                    ReadCurve(list[k], &timeline->super, k, keyWhere);
                }
                extend(times.back());
            }
        }

        if (const Json* ffd = GetObject(map, "ffd", where))
            ReadDeforms(*ffd, Join(where, "ffd"), timelines, extend);

        const Json* drawOrder = GetArray(map, "drawOrder", where);
        // The lowercase key is read only when "drawOrder" is absent or null.
        if (!drawOrder)
            drawOrder = GetArray(map, "draworder", where);
        // An empty list adds no timeline.
        if (drawOrder && !drawOrder->empty()) {
            std::string listWhere = Join(where, "drawOrder");
            ReadKeys(*drawOrder, listWhere, times);
            int keys = static_cast<int>(times.size());
            // Each frame needs one entry per slot, so the timeline is created with the skeleton's
            // slot count.
            spDrawOrderTimeline* timeline = spDrawOrderTimeline_create(keys, m_data->slotsCount);
            timelines.items.push_back(&timeline->super);
            for (int k = 0; k < keys; ++k)
                spDrawOrderTimeline_setFrame(timeline, k, times[k],
                                             ReadDrawOrder((*drawOrder)[k], Item(listWhere, k)));
            extend(times.back());
        }

        if (const Json* events = GetArray(map, "events", where); events && !events->empty()) {
            std::string listWhere = Join(where, "events");
            ReadKeys(*events, listWhere, times);
            int keys = static_cast<int>(times.size());
            spEventTimeline* timeline = spEventTimeline_create(keys);
            timelines.items.push_back(&timeline->super);
            for (int k = 0; k < keys; ++k) {
                std::string keyWhere = Item(listWhere, k);
                const Json& key = (*events)[k];
                const std::string& eventName = RequireString(key, "name", keyWhere);
                const spEventData* eventData = spSkeletonData_findEvent(m_data, eventName.c_str());
                if (!eventData)
                    Fail("Event not found: " + eventName, keyWhere);
                // Each key gets its own spEvent, which is put into the timeline before its values
                // are read.
                auto* event = NewZeroed<spEvent>();
                event->data = eventData;
                spEventTimeline_setFrame(timeline, k, times[k], event);
                // Values missing from the key fall back to the event's values from the "events"
                // section.
                event->intValue = GetInt(key, "int", eventData->intValue, keyWhere);
                event->floatValue = GetFloat(key, "float", eventData->floatValue, keyWhere);
                const std::string* text = GetString(key, "string", keyWhere);
                event->stringValue = spMem_strdup(text ? text->c_str() : eventData->stringValue);
            }
            extend(times.back());
        }

        // Ownership moves into the animation here; clearing items keeps TimelineList from
        // disposing what the animation now holds.
        spAnimation* animation = spAnimation_create(name.c_str(), static_cast<int>(timelines.items.size()));
        for (size_t i = 0; i < timelines.items.size(); ++i)
            animation->timelines[i] = timelines.items[i];
        timelines.items.clear();
        animation->duration = duration;
        return animation;
    }

    template <class Extend>
    void ReadDeforms(const Json& ffd, const std::string& where, TimelineList& timelines, Extend& extend)
    {
        std::vector<float> times;
        for (auto& [skinName, skinMap] : ffd.items()) {
            std::string skinWhere = Join(where, skinName);
            // Skins are looked up by the names ReadSkins gave them, so "ffd" can only refer to
            // skins read above.
            spSkin* skin = spSkeletonData_findSkin(m_data, skinName.c_str());
            if (!skin)
                Fail("Skin not found: " + skinName, skinWhere);
            for (auto& [slotName, slotMap] : RequireObject(skinMap, skinWhere).items()) {
                std::string slotWhere = Join(skinWhere, slotName);
                int slotIndex = RequireSlot(slotName, slotWhere);
                for (auto& [attachmentName, list] : RequireObject(slotMap, slotWhere).items()) {
                    std::string listWhere = Join(slotWhere, attachmentName);
                    // The attachment is found by the entry key it was stored under in that skin
                    // and slot.
                    spAttachment* attachment = spSkin_getAttachment(skin, slotIndex, attachmentName.c_str());
                    if (!attachment)
                        Fail("Attachment not found: " + attachmentName, listWhere);
                    int vertexCount = 0;
                    const float* setup = nullptr;
                    if (attachment->type == SP_ATTACHMENT_MESH) {
                        auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
                        // A plain mesh supplies its setup vertices, which are added to every frame
                        // below.
                        vertexCount = mesh->verticesCount;
                        setup = mesh->vertices;
                    } else if (attachment->type == SP_ATTACHMENT_SKINNED_MESH) {
                        // Each weight triple (x, y, weight) gives one x or y float of the deformed
                        // vertex list, so 18 weight values make 12 floats.
                        vertexCount = reinterpret_cast<spSkinnedMeshAttachment*>(attachment)->weightsCount / 3 * 2;
                    } else {
                        Fail("Deformed attachment is not a mesh: " + attachmentName, listWhere);
                    }
                    ReadKeys(list, listWhere, times);
                    if (times.empty())
                        continue;
                    int keys = static_cast<int>(times.size());
                    spFFDTimeline* timeline = spFFDTimeline_create(keys, vertexCount);
                    timelines.items.push_back(&timeline->super.super);
                    timeline->slotIndex = slotIndex;
                    timeline->attachment = attachment;
                    // frame holds vertexCount floats and is reused for every key;
                    // spFFDTimeline_setFrame receives it through a pointer each time.
                    std::vector<float> frame(static_cast<size_t>(vertexCount));
                    for (int k = 0; k < keys; ++k) {
                        std::string keyWhere = Item(listWhere, k);
                        const Json& key = list[k];
                        // Values the key does not give stay 0, so each key lists only the run of
                        // changed values.
                        std::fill(frame.begin(), frame.end(), 0.0f);
                        if (const Json* values = GetArray(key, "vertices", keyWhere)) {
                            int offset = GetInt(key, "offset", 0, keyWhere);
                            // The offset is checked against the size first, so the subtraction
                            // cannot wrap. With 6 floats, offset 2 and 3 values pass (slots 2 to
                            // 4), but 5 values fail.
                            if (offset < 0 || static_cast<size_t>(offset) > frame.size() ||
                                values->size() > frame.size() - static_cast<size_t>(offset))
                                Fail("Deformation does not fit the mesh", keyWhere);
                            std::vector<float> deltas = FloatList(*values, m_scale, Join(keyWhere, "vertices"));
                            for (size_t v = 0; v < deltas.size(); ++v)
                                frame[static_cast<size_t>(offset) + v] = deltas[v];
                        }
                        // For a plain mesh the key's deltas are added to the setup vertices, so
                        // frames hold final positions. A skinned mesh has no setup array and keeps
                        // the deltas as read.
                        if (setup)
                            for (int v = 0; v < vertexCount; ++v)
                                frame[static_cast<size_t>(v)] += setup[v];
                        spFFDTimeline_setFrame(timeline, k, times[k], frame.data());
                        ReadCurve(key, &timeline->super, k, keyWhere);
                    }
                    extend(times.back());
                }
            }
        }
    }

    // The setup slot number of every draw position, from offsets that move
    // slots (named in setup order) away from their setup position.
    int* ReadDrawOrder(const Json& key, const std::string& where)
    {
        const Json* offsets = GetArray(key, "offsets", where);
        // A key without offsets yields null.
        if (!offsets)
            return nullptr;
        int slotCount = m_data->slotsCount;
        // order[position] will hold the setup slot drawn at that position, with -1 marking
        // positions not yet filled.
        std::vector<int> order(static_cast<size_t>(slotCount), -1);
        std::vector<int> unchanged;
        int original = 0;
        for (size_t i = 0; i < offsets->size(); ++i) {
            std::string itemWhere = Item(Join(where, "offsets"), i);
            const Json& item = RequireObject((*offsets)[i], itemWhere);
            int slotIndex = RequireSlot(RequireString(item, "slot", itemWhere), itemWhere);
            // Offsets must name slots in strictly increasing setup order; a repeated slot also
            // fails here, because original has already moved past it.
            if (slotIndex < original)
                Fail("Draw order offsets not in slot order", itemWhere);
            // Slots skipped over keep no fixed position; they are queued in setup order to fill
            // the gaps later.
            while (original < slotIndex)
                unchanged.push_back(original++);
            // The sum is taken in long long so that a large offset cannot overflow int before the
            // range check.
            long long target = static_cast<long long>(original) + GetInt(item, "offset", 0, itemWhere);
            // Each target must lie within the slot range, and two slots cannot claim the same
            // position.
            if (target < 0 || target >= slotCount || order[static_cast<size_t>(target)] != -1)
                Fail("Invalid draw order offset", itemWhere);
            order[static_cast<size_t>(target)] = original++;
        }
        while (original < slotCount)
            unchanged.push_back(original++);
        // Gaps are filled from the back with the queued slots, last first. With 4 slots and slot 1
        // moved by +2: order[3]=1, queue [0,2,3], result [0,2,3,1].
        for (int position = slotCount - 1; position >= 0; --position) {
            if (order[static_cast<size_t>(position)] != -1)
                continue;
            // This fails only if the queue runs out before every gap is filled.
            if (unchanged.empty())
                Fail("Invalid draw order", where);
            order[static_cast<size_t>(position)] = unchanged.back();
            unchanged.pop_back();
        }
        return CopyToArray(order);
    }

    spSkeletonJson* m_owner;
    // The scale multiplies every length and position that is read.
    float m_scale;
    // The skeleton being built; it is owned by the reader until Read returns it.
    spSkeletonData* m_data = nullptr;
};

void SetError(spSkeletonJson* self, const std::string& message)
{
    // Any earlier message is freed before being replaced.
    FreeText(self->error);
    self->error = spMem_strdup(message.c_str());
}

void AtlasLoaderOwnedDispose(spSkeletonJson* self)
{
    // The loader is disposed with the spSkeletonJson whichever create function supplied it, and
    // the pointer is cleared afterwards.
    spAttachmentLoader_dispose(self->attachmentLoader);
    self->attachmentLoader = nullptr;
}

}  // namespace

spSkeletonJson* spSkeletonJson_create(spAtlas* atlas)
{
    // Wraps an atlas-backed attachment loader, whose super member is the generic loader.
    return spSkeletonJson_createWithLoader(&spAtlasAttachmentLoader_create(atlas)->super);
}

spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader)
{
    auto* self = NewZeroed<spSkeletonJson>();
    // The scale starts at 1; a caller sets self->scale before reading to resize all lengths.
    self->scale = 1;
    self->attachmentLoader = attachmentLoader;
    return self;
}

void spSkeletonJson_dispose(spSkeletonJson* self)
{
    if (!self)
        return;
    AtlasLoaderOwnedDispose(self);
    FreeText(self->error);
    spMem_free(self);
}

spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json)
{
    if (!json) {
        SetError(self, "Invalid skeleton JSON: no text");
        return nullptr;
    }
    // This overload needs NUL-terminated text and measures it, refusing lengths beyond int so that
    // the cast to int below cannot go negative.
    size_t length = std::strlen(json);
    if (length > static_cast<size_t>(std::numeric_limits<int>::max())) {
        SetError(self, "Invalid skeleton JSON: too long");
        return nullptr;
    }
    return spSkeletonJson_readSkeletonData(self, json, static_cast<int>(length));
}

spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json, int length)
{
    // The error is cleared up front, so after a successful read error is null, and after a failed
    // one it holds only this read's message.
    FreeText(self->error);
    self->error = nullptr;
    if (!json || length < 0) {
        SetError(self, "Invalid skeleton JSON: no text");
        return nullptr;
    }
    // The nesting check runs before parsing, so the parser never sees text deeper than
    // kMaxNesting.
    if (!NestingWithin(json, static_cast<size_t>(length), kMaxNesting)) {
        SetError(self, "Invalid skeleton JSON: nested too deeply");
        return nullptr;
    }
    Json root;
    try {
        root = Json::parse(json, json + length);
    } catch (const Json::exception& e) {
        std::string detail = e.what();
        size_t bracket = detail.find("] ");
        // When the parser's message starts with a bracketed tag followed by "] ", everything up to
        // and including that is dropped, leaving only the description.
        if (detail.rfind("[", 0) == 0 && bracket != std::string::npos)
            detail = detail.substr(bracket + 2);
        SetError(self, "Invalid skeleton JSON: " + detail);
        return nullptr;
    }
    try {
        // The reader lives only inside this try block, so when anything throws its destructor
        // disposes the half-built skeleton before the handlers run.
        SkeletonReader reader(self);
        return reader.Read(root);
    } catch (const ReadError& e) {
        SetError(self, e.message);
    } catch (const Json::exception& e) {
        SetError(self, std::string("Invalid skeleton JSON: ") + e.what());
    } catch (const std::bad_alloc&) {
        SetError(self, "Out of memory reading skeleton JSON");
    }
    // Each failure path ends here with error set and nothing returned to the caller.
    return nullptr;
}

spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path)
{
    int length = 0;
    // The file's length comes back through length, so the text need not be NUL-terminated.
    char* text = spUtil_readFile(path, &length);
    if (!text) {
        SetError(self, std::string("Unable to read skeleton file: ") + (path ? path : ""));
        return nullptr;
    }
    // The buffer is freed after the read, whether it succeeded or failed.
    spSkeletonData* data = spSkeletonJson_readSkeletonData(self, text, length);
    spMem_free(text);
    return data;
}
