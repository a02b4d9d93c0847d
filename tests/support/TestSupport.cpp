/*
 * Implements the shared test support: finding tests/data, UTF-8 and UTF-16 conversion through
 * EngineBase, host file and temporary-folder helpers, ARGB colour utilities and PNG writing, plus
 * the EngineTest fixture. SetUp resets the headless engine, clears its data roots and points the
 * user data and data folder settings at two fresh folders from MakeTempFolder. Every fixture file
 * helper then joins a relative path onto those folders, which end with '/'. TearDown removes both
 * folders unless DELVORA_KEEP_TEST_FILES is set. The image, event and drawing helpers call
 * straight through to the engine object.
 */
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image_write.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {
// Adds '/' only when it is missing, so joining a relative path neither doubles nor drops the
// separator; an empty string stays empty.
std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::string TestDataDir() {
    // Search order: DELVORA_TEST_DATA as given; then DELVORA_SOURCE_DIR, but only if it really
    // holds tests/data; then the working folder and up to five of its parents.
    const char* env = std::getenv("DELVORA_TEST_DATA");
    if (env && env[0]) return WithSlash(env);
    const char* src = std::getenv("DELVORA_SOURCE_DIR");
    if (src && src[0] && fs::is_directory(fs::path(src) / "tests" / "data")) return WithSlash(src) + "tests/data/";
    std::error_code ec;
    fs::path dir = fs::current_path(ec);
    for (int up = 0; up < 6 && !dir.empty(); ++up) {
        if (fs::is_directory(dir / "tests" / "data", ec)) return WithSlash((dir / "tests" / "data").string());
        // At the filesystem root parent_path returns the same path, so the walk stops there
        // instead of checking it again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    // Empty when nothing is found; TestDataPath then returns the bare relative path.
    return {};
}

std::string TestDataPath(const std::string& relative) { return TestDataDir() + relative; }

std::u16string W(const std::string& utf8) { return EngineBase::ToWide(utf8); }
std::string U8(const char16_t* wide) { return EngineBase::ToUtf8(wide); }
std::string U8(const std::u16string& wide) { return EngineBase::ToUtf8(wide); }

bool WriteHostFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path p(path);
    // Errors from create_directories go into ec and are not checked; a missing folder shows up
    // when the stream fails to open.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ReadHostFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    return true;
}

// The success flag is dropped, so a missing file and an empty file both give an empty string.
std::string ReadHostFile(const std::string& path) {
    std::string s;
    ReadHostFile(path, s);
    return s;
}

bool HostFileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing; a folder or a missing path both
    // count as absent.
    return fs::is_regular_file(path, ec);
}

std::string MakeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = WithSlash(tmp && tmp[0] ? tmp : "/tmp");
    // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the folder.
    // It needs a writable, null-terminated buffer, hence the copy into buf.
    std::string templ = base + prefix + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // Returns empty on failure, which SetUp asserts against.
    if (!::mkdtemp(buf.data())) return {};
    return WithSlash(buf.data());
}

void RemoveTree(const std::string& path) {
    // Refuses an empty path and the root, so a fixture whose folder creation failed never hands
    // either one to remove_all.
    if (path.empty() || path == "/") return;
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string HexArgb(uint32_t argb) {
    char buf[16];
    // Eight upper-case hex digits with zero padding: 0xFF00FF00 gives "FF00FF00".
    std::snprintf(buf, sizeof buf, "%08X", argb);
    return buf;
}

// Compares the four bytes one at a time and keeps the largest absolute difference. For 0xFF102030
// and 0xFF152010 the differences are 0, 5, 0 and 32, so the result is 32.
int ChannelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 32; s += 8) {
        int x = static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255);
        d = std::max(d, x < 0 ? -x : x);
    }
    return d;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
    // Rejects sizes that are not positive and a pixel count that does not equal width * height;
    // the product is computed in size_t.
    if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return false;
    }
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // stb expects bytes in R, G, B, A order, so each packed 0xAARRGGBB value is split and its
    // alpha byte is moved to the end.
    std::vector<uint8_t> rgba(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        rgba[i * 4 + 0] = static_cast<uint8_t>(argb[i] >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(argb[i] >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(argb[i]);
        rgba[i * 4 + 3] = static_cast<uint8_t>(argb[i] >> 24);
    }
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace testsupport

using namespace testsupport;

void EngineTest::SetUp() {
    // The fixture works only when the headless backend is active and is the same object as the
    // global engine the code under test uses; otherwise the test stops here.
    engine = HeadlessEngine::Current();
    ASSERT_NE(engine, nullptr) << "the tests need the headless backend: run them with DELVORA_VIDEO=headless";
    ASSERT_EQ(static_cast<IEngine*>(engine), g_engine);
    engine->Reset();
    engine->ClearDataRoots();  // only what the test adds itself
    userDir = MakeTempFolder("delvora-user");
    dataDir = MakeTempFolder("delvora-data");
    ASSERT_FALSE(userDir.empty());
    ASSERT_FALSE(dataDir.empty());
    // Engine settings take UTF-16; the temporary from W lives until the end of the full
    // expression, which covers the call.
    engine->SetTextSetting(kTextUserDataFolder, W(userDir).c_str());
    engine->SetTextSetting(kTextDataFolder, W(dataDir).c_str());
}

void EngineTest::TearDown() {
    // The next SetUp resets the engine; until then the settings keep naming
    // the removed folders, so nothing lands in the real user data folder.
    const char* keep = std::getenv("DELVORA_KEEP_TEST_FILES");
    // Any non-empty value keeps both folders on disk for inspection.
    if (!(keep && keep[0])) {
        RemoveTree(userDir);
        RemoveTree(dataDir);
    }
}

std::string EngineTest::WriteDataFile(const std::string& rel, const std::string& bytes) {
    // dataDir already ends with '/', so rel is joined as written, for example "data/a.xml". A
    // failed write records a non-fatal failure, and the path is still returned.
    std::string p = dataDir + rel;
    EXPECT_TRUE(WriteHostFile(p, bytes)) << p;
    return p;
}

std::string EngineTest::WriteUserFile(const std::string& rel, const std::string& bytes) {
    std::string p = userDir + rel;
    EXPECT_TRUE(WriteHostFile(p, bytes)) << p;
    return p;
}

std::string EngineTest::ReadDataFile(const std::string& rel) const { return ReadHostFile(dataDir + rel); }
std::string EngineTest::ReadUserFile(const std::string& rel) const { return ReadHostFile(userDir + rel); }
bool EngineTest::DataFileExists(const std::string& rel) const { return HostFileExists(dataDir + rel); }
bool EngineTest::UserFileExists(const std::string& rel) const { return HostFileExists(userDir + rel); }

bool EngineTest::CopyTestData(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!ReadHostFile(TestDataPath(from), bytes)) return false;
    // An empty to keeps the source's relative path, so "fonts/a.fnt" lands at dataDir +
    // "fonts/a.fnt".
    return WriteHostFile(dataDir + (to.empty() ? from : to), bytes);
}

void EngineTest::UseTestDataRoot() {
    std::string dir = TestDataDir();
    // The assertion stops the test before an empty root could be added.
    ASSERT_FALSE(dir.empty()) << "tests/data not found (set DELVORA_TEST_DATA)";
    engine->AddDataRoot(dir);
}

std::string EngineTest::WriteDataPng(const std::string& rel, int width, int height, const std::vector<uint32_t>& argb) {
    std::string p = dataDir + rel;
    EXPECT_TRUE(WritePng(p, width, height, argb)) << p;
    return p;
}

int EngineTest::MakeImage(int width, int height, uint32_t fillArgb) {
    // Builds a width * height vector filled with one colour and passes it to the vector overload.
    return MakeImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, fillArgb));
}

int EngineTest::MakeImage(int width, int height, const std::vector<uint32_t>& argb) {
    // A negative id means creation failed and is passed straight back. Pixels are copied only up
    // to the smaller of argb.size() and width * height, so a short vector leaves the remaining
    // pixels as the engine created them.
    int id = engine->ImageCreate(width, height);
    if (id < 0) return id;
    uint32_t* px = engine->ImageLock(id);
    for (size_t i = 0; i < argb.size() && i < static_cast<size_t>(width) * height; ++i) px[i] = argb[i];
    engine->ImageUnlock(id);
    return id;
}

int EngineTest::MakeTexture(int width, int height, const std::vector<uint32_t>& argb) {
    int img = MakeImage(width, height, argb);
    if (img < 0) return -1;
    int tex = engine->TextureFromImage(img, 0);
    // The image is released once the texture has been made from it; a failed image gives -1
    // without creating a texture.
    engine->ImageRelease(img);
    return tex;
}

std::vector<uint32_t> EngineTest::ImagePixels(int imageId) {
    const EngineBase::ImageBuffer* b = engine->FindImage(imageId);
    // Copies the engine's pixel vector; an unknown id gives an empty vector.
    return b ? b->pixels : std::vector<uint32_t>{};
}

void EngineTest::PostKey(int key, bool pressed, int character, int modifiers) {
    EngineEvent ev;
    ev.kind = kEventKey;
    ev.a = key;
    ev.b = character;
    // The pressed flag and the modifier bits share the c field, combined with OR.
    ev.c = (pressed ? kKeyPressed : 0) | modifiers;
    engine->PostEvent(ev);
}

void EngineTest::PostMouse(int subKind, int x, int y) {
    EngineEvent ev;
    ev.kind = kEventMouse;
    ev.a = subKind;
    ev.b = x;
    ev.c = y;
    engine->PostEvent(ev);
}

void EngineTest::PostWindow(int subKind) {
    EngineEvent ev;
    ev.kind = kEventWindow;
    ev.a = subKind;
    engine->PostEvent(ev);
}

std::vector<EngineEvent> EngineTest::TakeEvents() {
    std::vector<EngineEvent> out;
    EngineEvent ev;
    while (engine->PollEvent(ev)) {
        // Each event is copied with its text pointer cleared, so callers compare only the numeric
        // fields.
        ev.text = nullptr;
        out.push_back(ev);
    }
    return out;
}

std::vector<const HeadlessEngine::DrawRecord*> EngineTest::DrawsOf(const std::string& call) const {
    std::vector<const HeadlessEngine::DrawRecord*> out;
    for (const auto& r : engine->DrawList()) {
        // Names must match exactly. The pointers point into the engine's draw vector and become
        // invalid once that vector grows or is cleared.
        if (call == r.call) out.push_back(&r);
    }
    return out;
}

std::string EngineTest::SaveFrame(const std::string& name) const {
    const char* outDir = std::getenv("DELVORA_TEST_OUTPUT");
    const char* tmp = std::getenv("TMPDIR");
    // DELVORA_TEST_OUTPUT wins, then TMPDIR, then /tmp.
    std::string dir = WithSlash(outDir && outDir[0] ? outDir : (tmp && tmp[0] ? tmp : "/tmp"));
    std::string path = dir + name + ".png";
    std::error_code ec;
    // The folder is created first, with errors ignored, and the path is returned whether or not
    // the save worked.
    fs::create_directories(dir, ec);
    engine->SaveFramebuffer(path);
    return path;
}
