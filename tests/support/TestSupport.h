// Shared test support: a GoogleTest fixture over the headless Engine library
// backend, and small helpers for files, wide text and pixels.
//
// Typical use:
//
//   class MyTest : public EngineTest {};
//   TEST_F(MyTest, ReadsItsFile) {
//       WriteDataFile("data/thing.xml", "<a/>");   // into the test's data folder
//       ... code under test reads "data/thing.xml" through g_engine ...
//       EXPECT_EQ(ReadUserFile("out.txt"), "expected");
//   }
//
// Every test starts from HeadlessEngine::Reset(), with the user data folder
// (text setting 64) and the data folder (text setting 67) pointed at two fresh
// temporary folders that are removed afterwards (kept when the environment
// variable DELVORA_KEEP_TEST_FILES is set), and no extra read-only data roots:
// a test that reads the source's data/ or the build's generated data adds
// them itself (AddDataRoot, UseTestDataRoot).
#pragma once

#include "platform/engine/headless/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The folder tests/data of the source tree (from DELVORA_TEST_DATA, set by
// CTest; else found from DELVORA_SOURCE_DIR or the working folder), ending
// with '/'. Empty when it cannot be found.
std::string TestDataDir();
// TestDataDir() + relative path.
std::string TestDataPath(const std::string& relative);

// UTF-8 <-> UTF-16.
std::u16string W(const std::string& utf8);
std::string U8(const char16_t* wide);
std::string U8(const std::u16string& wide);

// Host file helpers (absolute or working-folder-relative paths).
bool WriteHostFile(const std::string& path, const std::string& bytes);  // makes missing folders
bool ReadHostFile(const std::string& path, std::string& bytes);
std::string ReadHostFile(const std::string& path);  // empty when missing
bool HostFileExists(const std::string& path);
// A fresh empty folder under $TMPDIR (or /tmp), ending with '/'.
std::string MakeTempFolder(const std::string& prefix);
void RemoveTree(const std::string& path);

// A R G B packing.
constexpr uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a & 255) << 24) | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
// "AARRGGBB" in hexadecimal, for readable failure messages.
std::string HexArgb(uint32_t argb);
// Largest difference of one channel between two colours.
int ChannelDistance(uint32_t a, uint32_t b);

// Writes a PNG from A R G B pixels to a host path (folders made as needed).
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);

}  // namespace testsupport

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The engine under test (the same object as g_engine).
    HeadlessEngine* engine = nullptr;
    // Host paths of this test's user data folder and data folder, ending with '/'.
    std::string userDir;
    std::string dataDir;

    // Files in the data folder and the user data folder; rel uses '/'.
    // Writes make the missing folders and return the host path.
    std::string WriteDataFile(const std::string& rel, const std::string& bytes);
    std::string WriteUserFile(const std::string& rel, const std::string& bytes);
    std::string ReadDataFile(const std::string& rel) const;  // empty when missing
    std::string ReadUserFile(const std::string& rel) const;
    bool DataFileExists(const std::string& rel) const;
    bool UserFileExists(const std::string& rel) const;
    // Copies tests/data/<from> into the data folder as <to> (default: the same
    // relative path); returns false when the source is missing.
    bool CopyTestData(const std::string& from, const std::string& to = {});
    // Makes tests/data an extra read-only data root (searched after dataDir).
    void UseTestDataRoot();
    // Writes a PNG of the given pixels into the data folder.
    std::string WriteDataPng(const std::string& rel, int width, int height, const std::vector<uint32_t>& argb);

    // Image data and textures.
    int MakeImage(int width, int height, uint32_t fillArgb);                     // image data id
    int MakeImage(int width, int height, const std::vector<uint32_t>& argb);     // image data id
    int MakeTexture(int width, int height, const std::vector<uint32_t>& argb);   // texture handle
    std::vector<uint32_t> ImagePixels(int imageId);                              // copy; empty when unknown

    // Events (posted to the engine's queue).
    void PostKey(int key, bool pressed, int character = 0, int modifiers = 0);
    void PostMouse(int subKind, int x, int y);
    void PostWindow(int subKind);
    std::vector<EngineEvent> TakeEvents();  // polls everything pending (texts are not kept)

    // Drawing.
    const std::vector<HeadlessEngine::DrawRecord>& Draws() const { return engine->DrawList(); }
    // Records whose operation name equals call ("DrawImage", "DrawQuad", ...).
    std::vector<const HeadlessEngine::DrawRecord*> DrawsOf(const std::string& call) const;
    uint32_t PixelAt(int x, int y) const { return engine->Pixel(x, y); }
    // Saves the frame being drawn as <name>.png in DELVORA_TEST_OUTPUT (or the
    // system's temporary folder) for a person to look at; returns the path.
    std::string SaveFrame(const std::string& name) const;
};
