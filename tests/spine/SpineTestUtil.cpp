/*
 * Helpers for the skeletal-animation runtime tests: finding the test data, reading and writing
 * files, writing a flat PNG, temporary folders that remove themselves, and two attachment loaders
 * that plug into the runtime's JSON reader. Each loader starts with a spAttachmentLoader, and
 * _spAttachmentLoader_init stores its create and dispose functions there. When the runtime calls
 * those functions, they cast the pointer back to the outer struct. The file loader reads only the
 * size from each PNG header. It gives each textured attachment a LoosePicture, which the
 * attachment's own dispose hook deletes. ReadPlain pairs a plain loader with a reader for a single
 * parse.
 */
#include "tests/spine/SpineTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <unistd.h>

namespace spinetest {

std::string DataDir()
{
    // DELVORA_TEST_DATA wins when it is set and non-empty; it names tests/data itself, so only
    // "/spine" is appended.
    const char* root = std::getenv("DELVORA_TEST_DATA");
    if (root && *root)
        return std::string(root) + "/spine";
    // Otherwise the path is built from the source root, or from the working folder "." when
    // DELVORA_SOURCE_DIR is unset or empty.
    const char* source = std::getenv("DELVORA_SOURCE_DIR");
    return std::string(source && *source ? source : ".") + "/tests/data/spine";
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the bytes exactly as stored. A missing file records a non-fatal failure
    // naming the path, and the test goes on with whatever was read, which is nothing.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode writes the text byte for byte, replacing any file already there.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

namespace {

// Callback for stb's write-to-function interface: context is the std::string passed alongside, and
// each chunk the encoder emits is appended to it in order.
void AppendBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::string*>(context);
    bytes->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

void WritePng(const std::filesystem::path& path, int width, int height)
{
    // Four bytes per pixel with every byte 200, alpha included; a 2 by 3 picture is 24 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 200);
    std::string bytes;
    // The PNG is encoded into memory first with a row stride of width * 4. A zero result from the
    // encoder fails the assertion and leaves the function before any file is written.
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &bytes, width, height, 4, pixels.data(), width * 4), 0);
    WriteText(path, bytes);
}

ScratchDir::ScratchDir()
{
    // The counter is atomic and shared by every ScratchDir in the process, so two folders never
    // get the same suffix; the process id keeps concurrent test processes apart.
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("delvora-spine-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A leftover folder with the same name, from an earlier process that had the same id, is wiped
    // first so the folder starts empty.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir()
{
    // The error_code overload does not throw, which a destructor needs; a failed removal is simply
    // left behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

namespace {

// super must stay the first member so the spAttachmentLoader pointer the runtime passes back can
// be cast to FileLoader. folder is a copy owned by the loader, made with spMem_strdup and freed in
// FileDispose.
struct FileLoader {
    spAttachmentLoader super;
    char* folder;
};

// Reads only the first 24 bytes: the 8-byte PNG signature, then the IHDR chunk's length and type,
// then its big-endian width at offset 16 and height at offset 20. The pixel data is never decoded.
// A short file or a wrong signature returns false and leaves width and height untouched.
bool ReadPngSize(const std::string& file, int& width, int& height)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header)))
        return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, signature, 8) != 0)
        return false;
    auto big = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    width = big(16);
    height = big(20);
    return true;
}

// Dispose hook set on every textured attachment FileCreate makes. Regions, meshes and skinned
// meshes keep rendererObject in different structs, so the type picks the cast. Any other type
// leaves picture null, and deleting null does nothing. The runtime's default dispose then frees
// the attachment itself.
void DisposeWithPicture(spAttachment* attachment)
{
    void* picture = nullptr;
    if (attachment->type == SP_ATTACHMENT_REGION)
        picture = reinterpret_cast<spRegionAttachment*>(attachment)->rendererObject;
    else if (attachment->type == SP_ATTACHMENT_MESH)
        picture = reinterpret_cast<spMeshAttachment*>(attachment)->rendererObject;
    else if (attachment->type == SP_ATTACHMENT_SKINNED_MESH)
        picture = reinterpret_cast<spSkinnedMeshAttachment*>(attachment)->rendererObject;
    delete static_cast<LoosePicture*>(picture);
    _spAttachment_disposeDefault(attachment);
}

// Plain and skinned meshes show the whole picture alike.
template <class Mesh>
spAttachment* ShowWholePicture(Mesh* mesh, LoosePicture* picture)
{
    // UVs from 0 to 1 on both axes select the full picture. The region size and the original size
    // both equal the picture's, so nothing counts as trimmed.
    mesh->rendererObject = picture;
    mesh->regionU = mesh->regionV = 0;
    mesh->regionU2 = mesh->regionV2 = 1;
    mesh->regionWidth = mesh->regionOriginalWidth = picture->width;
    mesh->regionHeight = mesh->regionOriginalHeight = picture->height;
    return &mesh->super;
}

// Called by the runtime for each attachment in the JSON. Bounding boxes need no picture, and any
// other type that has no texture records the unknown-type error and returns null. For a textured
// type the file is folder + "/" + path + ".png", so folder "assets" and path "arm" give
// "assets/arm.png". If that file's header cannot be read, the picture is freed and the loader
// error names the path.
spAttachment* FileCreate(spAttachmentLoader* loader, spSkin*, spAttachmentType type, const char* name,
                         const char* path)
{
    auto* self = reinterpret_cast<FileLoader*>(loader);
    if (type == SP_ATTACHMENT_BOUNDING_BOX)
        return &spBoundingBoxAttachment_create(name)->super;
    if (type != SP_ATTACHMENT_REGION && type != SP_ATTACHMENT_MESH && type != SP_ATTACHMENT_SKINNED_MESH) {
        _spAttachmentLoader_setUnknownTypeError(loader, type);
        return nullptr;
    }
    auto* picture = new LoosePicture;
    picture->file = std::string(self->folder) + "/" + path + ".png";
    if (!ReadPngSize(picture->file, picture->width, picture->height)) {
        delete picture;
        _spAttachmentLoader_setError(loader, "Can't load image ", path);
        return nullptr;
    }
    spAttachment* made = nullptr;
    if (type == SP_ATTACHMENT_REGION) {
        spRegionAttachment* region = spRegionAttachment_create(name);
        region->rendererObject = picture;
        // Regions set their UVs through the runtime's setter, with the last argument turning
        // rotation off; both mesh kinds get their fields directly in ShowWholePicture.
        spRegionAttachment_setUVs(region, 0, 0, 1, 1, 0);
        region->regionWidth = region->regionOriginalWidth = picture->width;
        region->regionHeight = region->regionOriginalHeight = picture->height;
        made = &region->super;
    } else if (type == SP_ATTACHMENT_MESH) {
        made = ShowWholePicture(spMeshAttachment_create(name), picture);
    } else {
        made = ShowWholePicture(spSkinnedMeshAttachment_create(name), picture);
    }
    // Replaces the default dispose so the LoosePicture is freed together with the attachment.
    made->dispose = DisposeWithPicture;
    return made;
}

// self and loader are the same allocation. The folder copy is freed first, then the base is
// deinitialised, and the block itself is freed last.
void FileDispose(spAttachmentLoader* loader)
{
    auto* self = reinterpret_cast<FileLoader*>(loader);
    spMem_free(self->folder);
    _spAttachmentLoader_deinit(loader);
    spMem_free(self);
}

// Makes attachments without reading any file, so path is ignored. Regions get a fixed 4 by 4 size
// and no renderer object. A type not listed returns null without setting an error.
spAttachment* PlainCreate(spAttachmentLoader*, spSkin*, spAttachmentType type, const char* name, const char*)
{
    switch (type) {
    case SP_ATTACHMENT_REGION: {
        spRegionAttachment* region = spRegionAttachment_create(name);
        region->regionWidth = region->regionOriginalWidth = 4;
        region->regionHeight = region->regionOriginalHeight = 4;
        return &region->super;
    }
    case SP_ATTACHMENT_MESH:
        return &spMeshAttachment_create(name)->super;
    case SP_ATTACHMENT_SKINNED_MESH:
        return &spSkinnedMeshAttachment_create(name)->super;
    case SP_ATTACHMENT_BOUNDING_BOX:
        return &spBoundingBoxAttachment_create(name)->super;
    }
    return nullptr;
}

// The plain loader is a bare spAttachmentLoader block from spMem_calloc, so it is freed directly
// after deinit.
void PlainDispose(spAttachmentLoader* loader)
{
    _spAttachmentLoader_deinit(loader);
    spMem_free(loader);
}

}  // namespace

spAttachmentLoader* CreateFileAttachmentLoader(const std::string& folder)
{
    // calloc zeroes the block, so every field that init does not set starts null.
    auto* self = static_cast<FileLoader*>(spMem_calloc(1, sizeof(FileLoader)));
    _spAttachmentLoader_init(&self->super, FileCreate, FileDispose);
    // The folder string is copied, so the caller's std::string need not outlive the loader.
    self->folder = spMem_strdup(folder.c_str());
    return &self->super;
}

spAttachmentLoader* CreatePlainAttachmentLoader()
{
    auto* self = static_cast<spAttachmentLoader*>(spMem_calloc(1, sizeof(spAttachmentLoader)));
    _spAttachmentLoader_init(self, PlainCreate, PlainDispose);
    return self;
}

spSkeletonData* ReadPlain(const std::string& json, std::string* error)
{
    spSkeletonJson* reader = spSkeletonJson_createWithLoader(CreatePlainAttachmentLoader());
    spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.data(), static_cast<int>(json.size()));
    // The error text is copied out before the reader is disposed, because reader->error belongs to
    // the reader; an empty string means no error was recorded.
    if (error)
        *error = reader->error ? reader->error : "";
    spSkeletonJson_dispose(reader);
    return data;
}

// Cubic Bezier value with end points 0 and 1: 3u²t·c1 + 3ut²·c2 + t³ with u = 1 − t. For t = 0.5,
// c1 = 0 and c2 = 1 it gives 0 + 0.375 + 0.125 = 0.5.
double BezierAt(double t, double c1, double c2)
{
    double u = 1 - t;
    return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
}

}  // namespace spinetest
