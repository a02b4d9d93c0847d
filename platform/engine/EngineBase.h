// The part of the Engine library that does not depend on a window, a GPU or
// an audio device: settings, the event queue, callbacks, text conversion,
// files and folders, and image data (CPU pixel buffers). Both backends
// (headless/ and sdl/) derive from EngineBase and add the loop, textures,
// drawing and audio.
//
// Files
// -----
// Paths are wide text; '\' and '/' both separate folders. An absolute path
// (starting with '/') is used as it is. A relative path is read from the data
// folder (text setting 67) first and then from the extra read-only data roots
// (AddDataRoot and the environment variable DELVORA_DATA_PATH, a ':'-separated
// list), in that order; it is written into the data folder only. A relative
// path that climbs out of its root with ".." is refused.
// When a path component does not exist with the exact spelling, a name in the
// same folder that differs only in ASCII case is taken instead (the data was
// written for a system whose file names ignore case); of several such names
// the one that sorts first byte-wise wins.
//
// Defaults: the user data folder (text setting 64) is $XDG_DATA_HOME/Delvora/
// or ~/.local/share/Delvora/; it is created when a file is first written into
// it. The data folder (text setting 67) is $DELVORA_DATA_DIR when set.
// Otherwise the executable's folder and up to five of its parents are searched
// for a sub-folder "data": one inside a build tree (beside CMakeCache.txt)
// holds generated content and becomes an extra read-only root; the first one
// outside a build tree is the data folder (in a development tree: the
// source's data/, with the build's data/ as a root). Without one, the working
// folder. Both folder settings always end with '/' when not empty (a value set
// without one gets one).
//
// Rendering rules both backends follow (so that the headless rasterisation
// and the GPU agree within rounding):
// - Pixel (px, py) covers [px, px+1) x [py, py+1); a triangle covers a pixel
//   when the pixel's centre lies inside it (top-left rule on edges).
// - Colours: vertex colour (A R G B) times the draw colour, times the texel
//   for textured primitives, channel by channel (a*b/255).
// - Blend 0 none: the source replaces the target (alpha included);
//   1 normal: rgb = src*sa + dst*(1-sa), a = sa + da*(1-sa);
//   2 additive: rgb = dst + src*sa (clamped), a = da.
// - Textures are sampled bilinearly with texel centres at (i+0.5)/size,
//   coordinates clamped to the edge (no wrapping).
// - Image draws build their quad with ImageQuad below: angles in degrees, a
//   positive angle turns clockwise on the screen (y grows downwards), the
//   scale applies before the turn; mirror flag 1 swaps u, flag 2 swaps v.
// - The clip rectangle keeps pixels whose centre lies inside it; a rectangle
//   of all zeros means no clipping, as does a null pointer.
#pragma once

#include "platform/engine/IEngine.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class EngineBase : public IEngine {
public:
    EngineBase();
    ~EngineBase() override;

    // ---- Loop pieces shared by the backends --------------------------------
    void Quit() override;
    void Shutdown() override;  // closes open files and searches
    void SetCallback(int id, EngineCallback fn) override;
    bool PollEvent(EngineEvent& out) override;
    void PostEvent(const EngineEvent& ev) override;
    void GetDate(EngineDate& out) override;            // system clock, local time
    void GetTimeOfDay(EngineTimeOfDay& out) override;  // system clock, local time
    void DebugOutput(const char16_t* text) override;   // UTF-8 line on stderr

    // ---- Settings ------------------------------------------------------------
    const char16_t* GetTextSetting(int id) override;
    void SetTextSetting(int id, const char16_t* value) override;
    int GetIntSetting(int id) override;
    void SetIntSetting(int id, int value) override;  // 25 is read only
    bool GetFlag(int id) override;
    void SetFlag(int id, bool value) override;
    void SetResolutionQuality(int quality) override;
    // A folder is added as a read-only data root; package files are not read.
    bool MountPackage(const char16_t* file, int flags) override;
    int SetLayoutParam(int value) override;
    bool HasCapability(int capability) override;  // false for every capability
    void ShowOnScreenKeyboard(int kind) override;
    void ShowMessageBox(const char16_t* title, const char16_t* text) override;  // stderr
    bool OpenExternal(const char16_t* fileOrAddress) override;  // false here

    // ---- Text ----------------------------------------------------------------
    // Invalid UTF-8 (stray or missing continuation bytes, overlong forms,
    // surrogates, values above U+10FFFF) and unpaired surrogates in wide text
    // become U+FFFD. When the text does not fit, the output holds the
    // characters that fit whole (a surrogate pair or a UTF-8 sequence is never
    // cut), is terminated, and the result is -1. With cap == 0 nothing is
    // written and the result is the length the whole text needs.
    int Utf8ToWide(const char* text, char16_t* out, int cap) override;
    int WideToUtf8(const char16_t* text, char* out, int cap) override;

    // ---- Files ---------------------------------------------------------------
    // Seek origins: 0 from the start, 1 from the current position, 2 backwards
    // from the end (size - offset; a negative offset counts back as well).
    // A target outside 0..size fails with -1 and keeps the position.
    // FileEof: the position is at or past the end.
    int FileOpen(const char16_t* path, int mode) override;
    void FileClose(int handle) override;
    int FileSeek(int handle, int offset, int origin) override;
    int FileRead(int handle, void* dst, int itemSize, int count) override;
    int FileWrite(int handle, const void* src, int itemSize, int count) override;
    bool FileEof(int handle) override;
    int FileSize(int handle) override;
    bool FileDelete(const char16_t* path) override;              // files only
    bool FileCopy(const char16_t* from, const char16_t* to) override;  // overwrites
    bool FileExists(const char16_t* path) override;              // files only
    // Patterns: '*' any run, '?' one character, matched regardless of ASCII
    // case, only in the last component; "*.*" matches every name. Names come
    // without their folder, from every root, each name once, sorted.
    const char16_t* FindFirst(const char16_t* pattern, int kind) override;
    const char16_t* FindNext() override;
    void FindClose() override;
    bool MakeFolder(const char16_t* path) override;
    bool RemoveFolder(const char16_t* path) override;

    // ---- Image data ----------------------------------------------------------
    // ImageLoad accepts the image names engImage accepts (see ResolveImageFile).
    int ImageLoad(const char16_t* path) override;
    int ImageCreate(int width, int height) override;  // transparent black
    void ImageRetain(int id) override;
    void ImageRelease(int id) override;
    uint32_t* ImageLock(int id) override;
    void ImageUnlock(int id) override;
    bool ImageGetSize(int id, int& width, int& height) override;
    bool ImageSave(int id, const char16_t* path) override;  // PNG

    // ---- Extra public operations (tests, tools, the program entry) -----------
    // Adds a read-only root searched after the data folder (host path).
    void AddDataRoot(const std::string& folder);
    void ClearDataRoots();
    const std::vector<std::string>& DataRoots() const { return m_dataRoots; }
    // Host path of an existing file for reading; empty when there is none.
    std::string ResolveRead(const char16_t* path) const;
    // Host path for writing (the folders must exist); empty when refused.
    std::string ResolveWrite(const char16_t* path) const;
    // Host path of the file an image name stands for, or empty. The name is
    // tried as given; then with a trailing ".png", ".jpg" or ".tga" cut off,
    // bare and with ".png", ".jpg", ".tga"; then with '\' made '/' and "_" put
    // before the file name, bare and with ".png", ".tga".
    std::string ResolveImageFile(const char16_t* path) const;
    // Host path of a sound file: the name as given, else with ".ogg" added.
    std::string ResolveSoundFile(const char16_t* path) const;
    // Reads a whole host file (limit 1 GiB).
    static bool ReadHostFile(const std::string& hostPath, std::vector<uint8_t>& out);
    // Decodes PNG, JPG, TGA or BMP bytes into A R G B pixels.
    static bool DecodeImage(const std::vector<uint8_t>& bytes, int& width, int& height,
                            std::vector<uint32_t>& argb);

    // An image data buffer, as the backends see it.
    struct ImageBuffer {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;  // A R G B, row-major, y * width + x
        int refs = 1;
        int locks = 0;
    };
    const ImageBuffer* FindImage(int id) const;
    // Adds a buffer of the given size and pixels; returns its id (refs 1).
    int AddImage(int width, int height, std::vector<uint32_t>&& pixels);
    int ImageCount() const { return static_cast<int>(m_images.size()); }

    // ---- Helpers shared by the backends --------------------------------------
    static std::string ToUtf8(const char16_t* text);
    static std::string ToUtf8(const std::u16string& text);
    static std::u16string ToWide(const std::string& utf8);
    // The four corners (top-left, top-right, bottom-right, bottom-left of the
    // image) of an image draw. src: source rectangle in pixels, or null for the
    // whole image. The point (cx, cy) of the image (pixels, relative to the
    // source rectangle) goes to (x, y); the image is scaled by (sx, sy) and
    // turned by angle degrees about it. u, v run over the source rectangle in
    // 0..1 of the texture; the vertex colours are opaque white.
    static void ImageQuad(int textureWidth, int textureHeight, const EngineRect* src, float x, float y,
                          float angle, float sx, float sy, float cx, float cy, int flags,
                          EngineVertex out[4]);
    // Channel-wise product of two A R G B colours (a*b/255, rounded).
    static uint32_t ModulateArgb(uint32_t a, uint32_t b);
    static uint32_t DrawColorArgb(const uint8_t rgba[4]);
    // Largest width or height accepted for image data and textures.
    static constexpr int kMaxImageSide = 16384;

protected:
    // Calls a registered callback; 0 when none is set.
    int CallCallback(int id);
    bool HasCallback(int id) const;
    bool QuitRequested() const { return m_quitRequested; }
    size_t QueuedEventCount() const;
    void ClearQuitRequest() { m_quitRequested = false; }
    // Posts an engine log line (event kind 6); also on stderr when flag 3 is set.
    void EngineLog(const std::string& utf8Line);
    // The value setting 25 reports.
    void SetFramesPerSecond(int fps) { m_framesPerSecond = fps; }
    // Back to the state after construction: settings, events, callbacks, files,
    // searches, data roots and image data (ids keep counting up).
    void ResetBase();
    // The default text settings (called by the constructor and ResetBase).
    virtual void InitDefaultSettings();
    // The read-only roots from DELVORA_DATA_PATH and those found beside the
    // executable (see the top of this file).
    void InitDefaultRoots();

    int m_resolutionQuality = 2;

private:
    struct QueuedEvent {
        EngineEvent ev;
        std::u16string text;
        bool hasText = false;
    };
    struct OpenFile;

    std::string HostPathFor(const char16_t* path, bool forWrite, bool mustExist) const;
    void EnsureUserFolderFor(const std::string& hostPath) const;
    OpenFile* GetFile(int handle);
    ImageBuffer* GetImage(int id);

    std::map<int, EngineCallback> m_callbacks;
    bool m_quitRequested = false;

    mutable std::mutex m_eventMutex;
    std::deque<QueuedEvent> m_events;
    std::u16string m_polledText;  // text of the last polled event, alive until the next poll
    size_t m_droppedEvents = 0;

    std::map<int, std::u16string> m_textSettings;
    std::map<int, int> m_intSettings;
    std::map<int, bool> m_flags;
    int m_framesPerSecond = 0;
    std::u16string m_empty;

    std::vector<std::string> m_dataRoots;
    std::vector<std::string> m_defaultRoots;  // found by InitDefaultSettings

    std::map<int, OpenFile*> m_files;
    int m_nextFile = 1;

    std::vector<std::u16string> m_findNames;
    size_t m_findIndex = 0;
    std::u16string m_findCurrent;

    std::map<int, ImageBuffer> m_images;
    int m_nextImage = 1;
};
