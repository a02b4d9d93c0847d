// Shared helpers of the skeletal-animation runtime tests.
#pragma once

#include "platform/spine/spine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace spinetest {

// The folder of the runtime's test data (tests/data/spine).
std::string DataDir();
std::string ReadText(const std::string& path);
void WriteText(const std::filesystem::path& path, const std::string& text);
// Writes an opaque PNG picture of the given size.
void WritePng(const std::filesystem::path& path, int width, int height);

// A fresh folder under the system's temporary folder, removed again when the
// object goes away.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A picture loaded by FileAttachmentLoader: the file and its size.
struct LoosePicture {
    std::string file;
    int width = 0;
    int height = 0;
};

// An attachment loader that loads every textured attachment as a picture
// file of its own, "<folder>/<path>.png", covering the whole picture; the
// picture is the attachment's renderer object and is freed with it. A
// missing picture fails with "Can't load image " and the path.
spAttachmentLoader* CreateFileAttachmentLoader(const std::string& folder);

// An attachment loader that makes every kind without any picture.
spAttachmentLoader* CreatePlainAttachmentLoader();

// Skeleton data read from text with a plain loader; null with the reader's
// error in *error on failure.
spSkeletonData* ReadPlain(const std::string& json, std::string* error);

// Bezier curve from (0, 0) to (1, 1) with control values c1, c2 at t.
double BezierAt(double t, double c1, double c2);

}  // namespace spinetest
