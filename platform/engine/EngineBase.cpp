// Settings, events, text, files and image data shared by the backends.
#include "platform/engine/EngineBase.h"
#include "platform/engine/Utf.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// ---- Event record helpers ---------------------------------------------------

float EngineEvent::FloatA() const { return std::bit_cast<float>(a); }
// The raw bits of field b are read as a float, with no numeric conversion. FloatBits below stores
// a float the same way.
float EngineEvent::FloatB() const { return std::bit_cast<float>(b); }
int32_t EngineEvent::FloatBits(float v) { return std::bit_cast<int32_t>(v); }

namespace {

// PostEvent drops any event beyond this many queued and counts the drops.
constexpr size_t kMaxQueuedEvents = 65536;
// FileOpen refuses a new handle once this many files are open.
constexpr size_t kMaxOpenFiles = 512;
// 2^30 bytes (1 GiB). ReadHostFile refuses bigger files.
constexpr size_t kMaxFileBytes = size_t(1) << 30;

// An empty path means the working folder. stat follows links, so a link counts as its target.
bool StatPath(const std::string& p, struct stat& st) { return ::stat(p.empty() ? "." : p.c_str(), &st) == 0; }

bool IsDir(const std::string& p) {
    struct stat st;
    return StatPath(p, st) && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& p) {
    struct stat st;
    return StatPath(p, st) && S_ISREG(st.st_mode);
}

bool Exists(const std::string& p) {
    struct stat st;
    // lstat does not follow links, so a dangling link still counts as existing here.
    return ::lstat(p.c_str(), &st) == 0;
}

// Only A-Z is folded, so the bytes of multi-byte UTF-8 characters must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = LowerAscii(c);
    return r;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Names of a folder's entries ("." and ".." left out).
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return names;
    // Entries come in readdir order, which is unsorted. An unreadable folder gives an empty list.
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return names;
}

// The entry of folder whose name equals name regardless of ASCII case; of
// several, the first byte-wise. Empty when there is none.
std::string FindNoCase(const std::string& folder, const std::string& name) {
    std::string best;
    for (const std::string& n : ListFolder(folder)) {
        // Picking the lowest matching name makes the choice independent of readdir order when, for
        // example, "Maps" and "maps" both exist.
        if (EqualNoCase(n, name) && (best.empty() || n < best)) best = n;
    }
    return best;
}

// Splits a '/'-separated path into components, dropping empty ones and "."
// and folding "..". A relative path may not climb above its start.
bool SplitComponents(const std::string& path, bool absolute, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    // The loop runs to i == size so the piece after the last '/' is read. For example,
    // "a/./b/../c" gives [a, c], a relative "../x" fails, and an absolute "/../x" gives [x].
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string c = path.substr(i, j - i);
        i = j + 1;
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            if (out.empty()) {
                if (!absolute) return false;
                continue;
            }
            out.pop_back();
            continue;
        }
        out.push_back(c);
    }
    return true;
}

enum class Missing { None, Last, Tail };

// Walks components from base (empty: the working folder; otherwise ending
// with '/'), taking a name that differs only in case when the exact one is
// missing. Missing::Last lets the last component be absent (a file to be
// created), Missing::Tail every component from the first absent one on.
bool WalkPath(const std::string& base, const std::vector<std::string>& comps, Missing missing, std::string& out) {
    std::string cur = base;
    bool absent = false;
    for (size_t i = 0; i < comps.size(); ++i) {
        const std::string& c = comps[i];
        bool last = i + 1 == comps.size();
        if (absent) {
            cur += c;
        } else if (Exists(cur + c)) {
            cur += c;
        } else {
            std::string m = FindNoCase(cur, c);
            if (!m.empty()) {
                cur += m;
            } else if (missing == Missing::Tail || (missing == Missing::Last && last)) {
                cur += c;
                // From here on the rest is appended unchecked, since nothing can exist below a
                // missing folder.
                absent = true;
            } else {
                return false;
            }
        }
        // No '/' follows the last component. Base "/d/" with [Maps, a.txt] and a folder "maps" on
        // disk gives "/d/maps/a.txt".
        if (!last) cur += '/';
    }
    out = cur;
    return true;
}

std::string NormaliseSeparators(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string WithSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// Glob match of UTF-16 names: '*' any run, '?' one unit, ASCII case ignored.
bool Match(const char16_t* pat, const char16_t* name) {
    const char16_t* star = nullptr;
    const char16_t* resume = nullptr;
    auto low = [](char16_t c) -> char16_t { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
    while (*name) {
        // The last star and the name position after it are remembered. On a later mismatch, the
        // star swallows one more unit and matching resumes: "*.png" against "a.b.png" first fails
        // at "b" and then matches from ".png".
        if (*pat == u'*') {
            star = pat++;
            resume = name;
        } else if (*pat == u'?' || (*pat && low(*pat) == low(*name))) {
            ++pat;
            ++name;
        } else if (star) {
            pat = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == u'*') ++pat;
    return *pat == 0;
}

bool MakeDirs(const std::string& path) {
    if (path.empty()) return true;
    std::string cur;
    size_t i = 0;
    // An absolute path keeps its leading "/", so the prefixes built are absolute too.
    if (path[0] == '/') {
        cur = "/";
        i = 1;
    }
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) {
            cur += path.substr(i, j - i);
            if (!IsDir(cur)) {
                // EEXIST is tolerated in case the folder appeared meanwhile, but the check after
                // it makes a file of that name fail the call.
                if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
                if (!IsDir(cur)) return false;
            }
            cur += '/';
        }
        i = j + 1;
    }
    return true;
}

std::string ExecutableFolder() {
    char buf[4096];
    // readlink writes no terminator, so the length comes from n. The result keeps its trailing
    // '/'.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    size_t s = p.rfind('/');
    return s == std::string::npos ? std::string() : p.substr(0, s + 1);
}

std::string WorkingFolder() {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return {};
    return WithSlash(buf);
}

std::string DefaultUserFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when it is absolute. After it come HOME and then the working
    // folder.
    if (xdg && xdg[0] == '/') return WithSlash(xdg) + "Delvora/";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return WithSlash(home) + ".local/share/Delvora/";
    return WorkingFolder() + "Delvora/";
}

// The default data folder and the read-only roots found beside it.
// $DELVORA_DATA_DIR wins when set. Otherwise the executable's folder and up to
// five of its parents are searched for a sub-folder "data": one inside a build
// tree (a folder holding CMakeCache.txt) holds generated content and becomes a
// read-only root; the first one outside a build tree is the data folder. With
// none outside a build tree, the working folder is the data folder.
void DefaultDataLocations(std::string& folder, std::vector<std::string>& roots) {
    folder.clear();
    roots.clear();
    const char* env = std::getenv("DELVORA_DATA_DIR");
    if (env && env[0]) {
        folder = WithSlash(env);
        return;
    }
    std::string dir = ExecutableFolder();
    for (int up = 0; up <= 5 && !dir.empty(); ++up) {
        if (IsDir(dir + "data")) {
            if (IsFile(dir + "CMakeCache.txt")) {
                roots.push_back(dir + "data/");
            } else {
                folder = dir + "data/";
                break;
            }
        }
        // The root has no parent, so the climb ends there.
        if (dir == "/") break;
        std::string trimmed = dir.substr(0, dir.size() - 1);
        size_t s = trimmed.rfind('/');
        if (s == std::string::npos) break;
        // "/a/b/" is trimmed to "/a/b" and becomes "/a/". With up running 0..5, at most six
        // folders are checked.
        dir = trimmed.substr(0, s + 1);
    }
    if (folder.empty()) folder = WorkingFolder();
}

std::string CommandLine() {
    FILE* f = std::fopen("/proc/self/cmdline", "rb");
    if (!f) return {};
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && all.size() < (1u << 20)) all.append(buf, n);
    std::fclose(f);
    while (!all.empty() && all.back() == '\0') all.pop_back();
    // Arguments are separated by NULs in the file. Trailing NULs are removed first so the text
    // does not end in spaces.
    std::replace(all.begin(), all.end(), '\0', ' ');
    return all;
}

std::string SystemLanguage() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string loc;
    for (const char* v : vars) {
        const char* s = std::getenv(v);
        if (s && s[0]) {
            loc = s;
            break;
        }
    }
    struct Entry {
        const char* prefix;
        const char* name;
    };
    static const Entry kLanguages[] = {
        {"zh_TW", "chinese_t"}, {"zh_HK", "chinese_t"}, {"zh", "chinese"}, {"ru", "russian"},
        {"pl", "polish"},       {"de", "german"},       {"fr", "french"},  {"it", "italian"},
        {"es", "spanish"},      {"ja", "japanese"},     {"ko", "korean"},
    };
    for (const Entry& e : kLanguages) {
        // Prefixes are tried in table order, so "zh_TW" and "zh_HK" win over "zh": "zh_TW.UTF-8"
        // gives chinese_t and "zh_CN" gives chinese. An unset or unlisted locale gives english.
        if (loc.compare(0, std::strlen(e.prefix), e.prefix) == 0) return e.name;
    }
    return "english";
}

void CutAtLast(std::u16string& s, const std::u16string& suffix) {
    size_t p = s.rfind(suffix);
    // The text is cut at the last match and everything after it goes too: "a.png.bak" with ".png"
    // becomes "a".
    if (p != std::u16string::npos) s.erase(p);
}

}  // namespace

// Records held in m_files by handle and owned there. FileClose, ResetBase, Shutdown and the
// destructor close and delete them.
struct EngineBase::OpenFile {
    FILE* file = nullptr;
    int mode = kFileRead;
    std::string hostPath;
};

// ---- Construction -------------------------------------------------------------

EngineBase::EngineBase() {
    // Settings come first because InitDefaultSettings fills m_defaultRoots, which InitDefaultRoots
    // then appends.
    InitDefaultSettings();
    InitDefaultRoots();
}

void EngineBase::InitDefaultRoots() {
    m_dataRoots.clear();
    const char* extra = std::getenv("DELVORA_DATA_PATH");
    // The variable holds a ':'-separated list, and empty pieces are skipped. Its roots come before
    // the default ones, and reads search roots in this order.
    if (extra) {
        std::string list = extra;
        size_t i = 0;
        while (i <= list.size()) {
            size_t j = list.find(':', i);
            if (j == std::string::npos) j = list.size();
            if (j > i) AddDataRoot(list.substr(i, j - i));
            i = j + 1;
        }
    }
    for (const std::string& r : m_defaultRoots) AddDataRoot(r);
}

EngineBase::~EngineBase() {
    // Any files still open are closed and their records freed.
    for (auto& [h, f] : m_files) {
        if (f->file) std::fclose(f->file);
        delete f;
    }
    m_files.clear();
}

void EngineBase::InitDefaultSettings() {
    // Everything is cleared first, so a reset restores exactly the start-up values.
    m_textSettings.clear();
    m_intSettings.clear();
    m_flags.clear();
    m_textSettings[kTextEngineVersion] = u"6208";
    m_textSettings[kTextUserDataFolder] = ToWide(DefaultUserFolder());
    m_textSettings[kTextCommandLine] = ToWide(CommandLine());
    m_textSettings[kTextLanguage] = ToWide(SystemLanguage());
    std::string dataFolder;
    DefaultDataLocations(dataFolder, m_defaultRoots);
    m_textSettings[kTextDataFolder] = ToWide(dataFolder);
    m_intSettings[kIntNoSound] = 0;
    m_intSettings[kIntDeviceKind] = 0;
    m_intSettings[kIntPlatformKind] = 0;
    m_intSettings[kIntVideoDriver] = 1;
    m_flags[kFlagVsync] = true;
    // The value lies in 1..3, the range that SetResolutionQuality accepts.
    m_resolutionQuality = 2;
}

void EngineBase::ResetBase() {
    m_callbacks.clear();
    m_quitRequested = false;
    {
        // PostEvent and PollEvent lock the same mutex, so the queue is cleared under it too.
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_events.clear();
        m_droppedEvents = 0;
    }
    m_polledText.clear();
    InitDefaultSettings();
    // Every handle becomes invalid, and every image is dropped whatever its reference count.
    for (auto& [h, f] : m_files) {
        if (f->file) std::fclose(f->file);
        delete f;
    }
    m_files.clear();
    FindClose();
    m_images.clear();
    // Roots are rebuilt after the settings, because the settings refill m_defaultRoots.
    InitDefaultRoots();
}

// ---- Loop pieces ----------------------------------------------------------------

void EngineBase::Quit() { m_quitRequested = true; }

void EngineBase::Shutdown() {
    // Files and the search are closed, but settings, images and callbacks stay.
    for (auto& [h, f] : m_files) {
        if (f->file) std::fclose(f->file);
        delete f;
    }
    m_files.clear();
    FindClose();
}

void EngineBase::SetCallback(int id, EngineCallback fn) {
    // A null function removes the callback instead of storing it.
    if (fn) {
        m_callbacks[id] = fn;
    } else {
        m_callbacks.erase(id);
    }
}

int EngineBase::CallCallback(int id) {
    auto it = m_callbacks.find(id);
    // A missing callback returns 0.
    return it == m_callbacks.end() ? 0 : it->second();
}

bool EngineBase::HasCallback(int id) const { return m_callbacks.count(id) != 0; }

bool EngineBase::PollEvent(EngineEvent& out) {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    if (m_events.empty()) {
        // An empty queue also clears the last text, so a text pointer from the previous poll
        // points at an empty string.
        m_polledText.clear();
        return false;
    }
    QueuedEvent q = std::move(m_events.front());
    m_events.pop_front();
    m_polledText = std::move(q.text);
    out = q.ev;
    // out.text points into m_polledText, which stays valid only until the next PollEvent.
    out.text = q.hasText ? m_polledText.c_str() : nullptr;
    return true;
}

size_t EngineBase::QueuedEventCount() const {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    return m_events.size();
}

void EngineBase::PostEvent(const EngineEvent& ev) {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    if (m_events.size() >= kMaxQueuedEvents) {
        ++m_droppedEvents;
        return;
    }
    QueuedEvent q;
    q.ev = ev;
    // The caller's text is copied into the record, so its buffer may die on return: EngineLog
    // posts a local string.
    q.ev.text = nullptr;
    if (ev.text) {
        q.text = ev.text;
        q.hasText = true;
    }
    m_events.push_back(std::move(q));
}

void EngineBase::GetDate(EngineDate& out) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // localtime_r uses caller storage, so it can be called from several threads. tm_mon counts
    // from 0 and tm_year from 1900.
    localtime_r(&now, &tm);
    out.month = static_cast<uint16_t>(tm.tm_mon + 1);
    out.day = static_cast<uint16_t>(tm.tm_mday);
    out.year = static_cast<uint16_t>(tm.tm_year + 1900);
    out.weekday = static_cast<uint16_t>(tm.tm_wday);
}

void EngineBase::GetTimeOfDay(EngineTimeOfDay& out) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // A leap second (60) is reported as 59.
    out.second = static_cast<uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    out.minute = static_cast<uint8_t>(tm.tm_min);
    out.hour = static_cast<uint8_t>(tm.tm_hour);
}

void EngineBase::DebugOutput(const char16_t* text) {
    std::string s = ToUtf8(text);
    // A newline is added if missing, so each call ends its own line.
    if (s.empty() || s.back() != '\n') s += '\n';
    std::fputs(s.c_str(), stderr);
}

void EngineBase::EngineLog(const std::string& utf8Line) {
    std::u16string w = ToWide(utf8Line);
    EngineEvent ev;
    ev.kind = kEventLog;
    ev.text = w.c_str();
    PostEvent(ev);
    // The event always goes to the queue. Only with the console flag is the line also printed.
    if (GetFlag(kFlagConsole)) std::fprintf(stderr, "%s\n", utf8Line.c_str());
}

// ---- Settings ---------------------------------------------------------------------

const char16_t* EngineBase::GetTextSetting(int id) {
    auto it = m_textSettings.find(id);
    // An unknown id returns the empty string, never null. The pointer lasts until that setting is
    // changed.
    return it == m_textSettings.end() ? m_empty.c_str() : it->second.c_str();
}

void EngineBase::SetTextSetting(int id, const char16_t* value) {
    std::u16string v = value ? value : u"";
    // Folder settings get a trailing '/', so paths can be appended directly: u"/games/data"
    // becomes u"/games/data/".
    if ((id == kTextUserDataFolder || id == kTextDataFolder) && !v.empty() && v.back() != u'/' &&
        v.back() != u'\\') {
        v += u'/';
    }
    m_textSettings[id] = std::move(v);
}

int EngineBase::GetIntSetting(int id) {
    // The frame rate is read from m_framesPerSecond, and SetIntSetting ignores writes to it.
    if (id == kIntFramesPerSecond) return m_framesPerSecond;
    auto it = m_intSettings.find(id);
    return it == m_intSettings.end() ? 0 : it->second;
}

void EngineBase::SetIntSetting(int id, int value) {
    if (id == kIntFramesPerSecond) return;
    m_intSettings[id] = value;
}

bool EngineBase::GetFlag(int id) {
    auto it = m_flags.find(id);
    // A flag that was never set reads false.
    return it != m_flags.end() && it->second;
}

void EngineBase::SetFlag(int id, bool value) { m_flags[id] = value; }

void EngineBase::SetResolutionQuality(int quality) {
    // A value outside 1..3 is ignored, and the old quality stays.
    if (quality >= 1 && quality <= 3) m_resolutionQuality = quality;
}

bool EngineBase::MountPackage(const char16_t* file, int /*flags*/) {
    if (!file || !file[0]) return false;
    std::string u8 = NormaliseSeparators(ToUtf8(file));
    std::vector<std::string> comps;
    bool absolute = u8[0] == '/';
    if (!SplitComponents(u8, absolute, comps)) return false;
    std::string host;
    std::vector<std::string> bases;
    if (absolute) {
        bases.push_back("/");
    } else {
        bases.push_back(ToUtf8(GetTextSetting(kTextDataFolder)));
        bases.insert(bases.end(), m_dataRoots.begin(), m_dataRoots.end());
    }
    // The data folder is tried first, then each root in order. The first existing folder is added
    // to the end of the root list, unless it is already there.
    for (const std::string& b : bases) {
        if (WalkPath(b, comps, Missing::None, host) && IsDir(host)) {
            AddDataRoot(host);
            return true;
        }
    }
    EngineLog("w Package '" + ToUtf8(file) + "' not mounted: only folders can be mounted");
    return false;
}

int EngineBase::SetLayoutParam(int value) { return value; }
bool EngineBase::HasCapability(int) { return false; }
void EngineBase::ShowOnScreenKeyboard(int) {}

void EngineBase::ShowMessageBox(const char16_t* title, const char16_t* text) {
    std::fprintf(stderr, "[%s] %s\n", ToUtf8(title).c_str(), ToUtf8(text).c_str());
}

bool EngineBase::OpenExternal(const char16_t*) { return false; }

// ---- Text ---------------------------------------------------------------------------

namespace {
int ConvertUtf8ToWide(const char* text, char16_t* out, int cap) {
    if (cap < 0) return -1;
    // cap 0 measures only. The return value counts UTF-16 units without the terminator, and -1
    // means a negative cap, a null buffer with a cap, overflow or a cut. Example: "aé" plus a code
    // point at or above 0x10000 gives 1 + 1 + 2 = 4, so it needs cap 5.
    if (cap == 0) out = nullptr;  // nothing may be written: measure only
    if (!out && cap > 0) return -1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    size_t len = 0;
    bool cut = false;
    // One unit is kept for the terminator.
    size_t room = cap > 0 ? static_cast<size_t>(cap) - 1 : 0;
    while (*p) {
        uint32_t c = utf::DecodeUtf8(p);
        size_t units = c >= 0x10000 ? 2 : 1;
        if (out) {
            if (cut || len + units > room) {
                cut = true;
                break;
            }
            utf::EncodeUtf16(c, out + len);
        }
        len += units;
        if (len > 0x7FFFFFF0u) return -1;
    }
    // Even when the text is cut, what fit is terminated before -1 is returned.
    if (out) out[len] = 0;
    if (cut) return -1;
    return static_cast<int>(len);
}

int ConvertWideToUtf8(const char16_t* text, char* out, int cap) {
    if (cap < 0) return -1;
    if (cap == 0) out = nullptr;  // nothing may be written: measure only
    if (!out && cap > 0) return -1;
    const char16_t* p = text ? text : u"";
    size_t len = 0;
    bool cut = false;
    size_t room = cap > 0 ? static_cast<size_t>(cap) - 1 : 0;
    while (*p) {
        uint32_t c = utf::DecodeUtf16(p);
        char buf[4];
        // Each code point takes 1 to 4 UTF-8 bytes. Room is counted the same way, with one byte
        // kept for the terminator.
        size_t k = utf::EncodeUtf8(c, buf);
        if (out) {
            if (len + k > room) {
                cut = true;
                break;
            }
            std::memcpy(out + len, buf, k);
        }
        len += k;
        if (len > 0x7FFFFFF0u) return -1;
    }
    if (out) out[len] = 0;
    if (cut) return -1;
    return static_cast<int>(len);
}

}  // namespace

int EngineBase::Utf8ToWide(const char* text, char16_t* out, int cap) { return ConvertUtf8ToWide(text, out, cap); }
int EngineBase::WideToUtf8(const char16_t* text, char* out, int cap) { return ConvertWideToUtf8(text, out, cap); }

std::string EngineBase::ToUtf8(const char16_t* text) {
    // A null text gives an empty string.
    if (!text) return {};
    std::string s;
    const char16_t* p = text;
    while (*p) {
        char buf[4];
        s.append(buf, utf::EncodeUtf8(utf::DecodeUtf16(p), buf));
    }
    return s;
}

std::string EngineBase::ToUtf8(const std::u16string& text) { return ToUtf8(text.c_str()); }

std::u16string EngineBase::ToWide(const std::string& utf8) {
    std::u16string w;
    // Two passes: the first measures, then the string is sized and filled. cap n + 1 lets the
    // terminator land in the string's own final slot. Empty or failed input gives an empty string.
    int n = ConvertUtf8ToWide(utf8.c_str(), nullptr, 0);
    if (n <= 0) return w;
    w.resize(static_cast<size_t>(n));
    ConvertUtf8ToWide(utf8.c_str(), w.data(), n + 1);
    return w;
}

// ---- Paths ----------------------------------------------------------------------------

void EngineBase::AddDataRoot(const std::string& folder) {
    // Empty folders are skipped. A trailing '/' is added before the duplicate check, so "x" and
    // "x/" count as one root.
    if (folder.empty()) return;
    std::string f = WithSlash(folder);
    if (std::find(m_dataRoots.begin(), m_dataRoots.end(), f) == m_dataRoots.end()) m_dataRoots.push_back(f);
}

void EngineBase::ClearDataRoots() { m_dataRoots.clear(); }

std::string EngineBase::HostPathFor(const char16_t* path, bool forWrite, bool mustExist) const {
    if (!path || !path[0]) return {};
    std::string u8 = NormaliseSeparators(ToUtf8(path));
    bool absolute = u8[0] == '/';
    std::vector<std::string> comps;
    // An empty path, "/" or "." (no components), or a relative path climbing above its start
    // resolves to nothing.
    if (!SplitComponents(u8, absolute, comps) || comps.empty()) return {};
    auto it = m_textSettings.find(kTextDataFolder);
    std::string dataFolder = it == m_textSettings.end() ? std::string() : NormaliseSeparators(ToUtf8(it->second));
    std::string host;
    if (forWrite) {
        std::string base = absolute ? std::string("/") : dataFolder;
        // Before walking, the user data folder is created if the target lies inside it, so the
        // walk can find it.
        if (!mustExist) EnsureUserFolderFor(base + u8.substr(absolute ? 1 : 0));
        // Writes resolve only against the data folder or "/", never the extra roots. Without
        // mustExist, the last component may be a new file.
        if (!WalkPath(base, comps, mustExist ? Missing::None : Missing::Last, host)) return {};
        return host;
    }
    if (absolute) {
        if (WalkPath("/", comps, Missing::None, host) && IsFile(host)) return host;
        return {};
    }
    // Reads try the data folder first, then each root in order, and the first regular file wins.
    // For example, "Saves\slot1.sav" becomes "Saves/slot1.sav" and may resolve to
    // ".../saves/slot1.sav".
    if (WalkPath(dataFolder, comps, Missing::None, host) && IsFile(host)) return host;
    for (const std::string& root : m_dataRoots) {
        if (WalkPath(root, comps, Missing::None, host) && IsFile(host)) return host;
    }
    return {};
}

void EngineBase::EnsureUserFolderFor(const std::string& hostPath) const {
    auto it = m_textSettings.find(kTextUserDataFolder);
    if (it == m_textSettings.end() || it->second.empty()) return;
    std::string user = NormaliseSeparators(ToUtf8(it->second));
    // A relative user folder is never created.
    if (user[0] != '/') return;
    // The prefix test is on text. The folder ends with '/', so "/u/userX" does not count as inside
    // "/u/user/". The whole chain is created.
    if (hostPath.size() > user.size() && hostPath.compare(0, user.size(), user) == 0 && !IsDir(user)) {
        MakeDirs(user);
    }
}

std::string EngineBase::ResolveRead(const char16_t* path) const { return HostPathFor(path, false, true); }

std::string EngineBase::ResolveWrite(const char16_t* path) const {
    std::string host = HostPathFor(path, true, false);
    // A path that names a folder cannot be written.
    if (host.empty() || host.back() == '/' || IsDir(host)) return {};
    return host;
}

std::string EngineBase::ResolveImageFile(const char16_t* path) const {
    if (!path || !path[0]) return {};
    std::string host = ResolveRead(path);
    if (!host.empty()) return host;
    std::u16string name = path;
    CutAtLast(name, u".png");
    CutAtLast(name, u".jpg");
    CutAtLast(name, u".tga");
    // For "ui/icon.jpg", the tries are "ui/icon", then with .png, .jpg and .tga.
    for (const char16_t* ext : {u"", u".png", u".jpg", u".tga"}) {
        host = ResolveRead((name + ext).c_str());
        if (!host.empty()) return host;
    }
    std::replace(name.begin(), name.end(), u'\\', u'/');
    size_t slash = name.rfind(u'/');
    // The '_' goes before the file name, so the next tries are "ui/_icon", "ui/_icon.png" and
    // "ui/_icon.tga".
    name.insert(slash == std::u16string::npos ? 0 : slash + 1, u"_");
    for (const char16_t* ext : {u"", u".png", u".tga"}) {
        host = ResolveRead((name + ext).c_str());
        if (!host.empty()) return host;
    }
    return {};
}

std::string EngineBase::ResolveSoundFile(const char16_t* path) const {
    if (!path || !path[0]) return {};
    std::string host = ResolveRead(path);
    if (!host.empty()) return host;
    // The exact name is tried first, then the same name with ".ogg" appended.
    return ResolveRead((std::u16string(path) + u".ogg").c_str());
}

bool EngineBase::ReadHostFile(const std::string& hostPath, std::vector<uint8_t>& out) {
    out.clear();
    if (hostPath.empty()) return false;
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    // fstat checks the file actually opened: only regular files up to kMaxFileBytes are read.
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        std::fclose(f);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    // An empty file succeeds with empty output.
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    // A short read leaves the output empty and returns false.
    if (got != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

// ---- Files -------------------------------------------------------------------------------

EngineBase::OpenFile* EngineBase::GetFile(int handle) {
    auto it = m_files.find(handle);
    return it == m_files.end() ? nullptr : it->second;
}

int EngineBase::FileOpen(const char16_t* path, int mode) {
    if (m_files.size() >= kMaxOpenFiles) return -1;
    std::string host;
    const char* how;
    switch (mode) {
        case kFileRead:
            // Reads may come from any root, but writes and appends resolve only under the data
            // folder (see HostPathFor).
            host = ResolveRead(path);
            how = "rb";
            break;
        case kFileWrite:
            host = ResolveWrite(path);
            // "wb" empties an existing file, while "ab" below keeps it and writes at its end.
            how = "wb";
            break;
        case kFileAppend:
            host = ResolveWrite(path);
            how = "ab";
            break;
        default:
            return -1;
    }
    if (host.empty()) return -1;
    FILE* f = std::fopen(host.c_str(), how);
    if (!f) return -1;
    auto* of = new OpenFile;
    of->file = f;
    of->mode = mode;
    of->hostPath = host;
    int h = m_nextFile++;
    // Handles restart at 1 when the counter stops being positive, so every handle returned is
    // positive and -1 always means failure.
    if (m_nextFile <= 0) m_nextFile = 1;
    m_files[h] = of;
    return h;
}

void EngineBase::FileClose(int handle) {
    auto it = m_files.find(handle);
    // An unknown handle is ignored.
    if (it == m_files.end()) return;
    if (it->second->file) std::fclose(it->second->file);
    delete it->second;
    m_files.erase(it);
}

namespace {
long FileLength(FILE* f, bool writable) {
    // A file opened for writing is flushed first: ten bytes just written to a new file would
    // otherwise show a size of 0.
    if (writable) std::fflush(f);  // what is buffered belongs to the size
    struct stat st;
    if (::fstat(fileno(f), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}
}  // namespace

int EngineBase::FileSeek(int handle, int offset, int origin) {
    OpenFile* of = GetFile(handle);
    if (!of) return -1;
    long size = FileLength(of->file, of->mode != kFileRead);
    long cur = std::ftell(of->file);
    if (size < 0 || cur < 0) return -1;
    long target;
    switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            target = cur + offset;
            break;
        case 2:
            // Origin 2 counts back from the end for both signs: with size 100, an offset of 10 or
            // -10 gives 90.
            target = offset >= 0 ? size - offset : size + offset;
            break;
        default:
            return -1;
    }
    // Targets outside 0..size, or above what an int holds, are refused, so a seek can never grow
    // the file. The new position is returned.
    if (target < 0 || target > size || target > 0x7FFFFFFFL) return -1;
    if (std::fseek(of->file, target, SEEK_SET) != 0) return -1;
    return static_cast<int>(target);
}

int EngineBase::FileRead(int handle, void* dst, int itemSize, int count) {
    OpenFile* of = GetFile(handle);
    // Only read-mode handles can read. The result counts whole items, not bytes.
    if (!of || !dst || itemSize <= 0 || count <= 0 || of->mode != kFileRead) return 0;
    return static_cast<int>(std::fread(dst, static_cast<size_t>(itemSize), static_cast<size_t>(count), of->file));
}

int EngineBase::FileWrite(int handle, const void* src, int itemSize, int count) {
    OpenFile* of = GetFile(handle);
    // Only write and append handles can write.
    if (!of || !src || itemSize <= 0 || count <= 0 || of->mode == kFileRead) return 0;
    return static_cast<int>(std::fwrite(src, static_cast<size_t>(itemSize), static_cast<size_t>(count), of->file));
}

bool EngineBase::FileEof(int handle) {
    OpenFile* of = GetFile(handle);
    if (!of) return true;
    long size = FileLength(of->file, of->mode != kFileRead);
    long cur = std::ftell(of->file);
    // The answer comes from position against size, not stdio's end flag, so it is true before any
    // read fails. Unknown handles and errors also read as the end.
    return size < 0 || cur < 0 || cur >= size;
}

int EngineBase::FileSize(int handle) {
    OpenFile* of = GetFile(handle);
    if (!of) return -1;
    long size = FileLength(of->file, of->mode != kFileRead);
    // Sizes above int range read as 0x7FFFFFFF. A failed size reads -1.
    if (size > 0x7FFFFFFFL) return 0x7FFFFFFF;
    return static_cast<int>(size);
}

bool EngineBase::FileDelete(const char16_t* path) {
    // The path is resolved as for writing with mustExist set, so only existing regular files under
    // the data folder, or absolute paths, can be deleted.
    std::string host = HostPathFor(path, true, true);
    if (host.empty() || !IsFile(host)) return false;
    return ::unlink(host.c_str()) == 0;
}

bool EngineBase::FileCopy(const char16_t* from, const char16_t* to) {
    std::string src = ResolveRead(from);
    std::string dst = ResolveWrite(to);
    if (src.empty() || dst.empty()) return false;
    struct stat a, b;
    // Device and inode identify one file even when it is reached by two different paths.
    if (::stat(src.c_str(), &a) == 0 && ::stat(dst.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        return true;  // the same file: nothing to do (opening it for writing would empty it)
    }
    FILE* in = std::fopen(src.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(dst.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    size_t n;
    // Data is copied in 64 KiB chunks. A short write, a read error or a failed close gives false,
    // and whatever was written stays.
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
        if (std::fwrite(buf, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

// This answers for readable regular files anywhere reads search, not for folders.
bool EngineBase::FileExists(const char16_t* path) { return !ResolveRead(path).empty(); }

const char16_t* EngineBase::FindFirst(const char16_t* pattern, int kind) {
    // Any earlier search is discarded, so only one search runs at a time.
    FindClose();
    if (!pattern || !pattern[0] || (kind != kFindFiles && kind != kFindFolders)) return nullptr;
    std::string u8 = NormaliseSeparators(ToUtf8(pattern));
    bool absolute = u8[0] == '/';
    size_t slash = u8.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : u8.substr(0, slash);
    std::string namePattern = slash == std::string::npos ? u8 : u8.substr(slash + 1);
    if (namePattern.empty()) return nullptr;
    std::vector<std::string> comps;
    if (!SplitComponents(folder, absolute, comps)) return nullptr;
    for (const std::string& c : comps) {
        // Wildcards are allowed only in the last component.
        if (c.find_first_of("*?") != std::string::npos) return nullptr;
    }
    std::vector<std::string> bases;
    if (absolute) {
        bases.push_back("/");
    } else {
        bases.push_back(NormaliseSeparators(ToUtf8(GetTextSetting(kTextDataFolder))));
        bases.insert(bases.end(), m_dataRoots.begin(), m_dataRoots.end());
    }
    std::u16string wpat = ToWide(namePattern);
    // "*" and "*.*" skip matching, so "*.*" also lists names without a dot.
    bool all = namePattern == "*.*" || namePattern == "*";
    std::vector<std::pair<std::string, std::string>> found;  // (lower-case, name)
    for (const std::string& b : bases) {
        std::string dir;
        if (comps.empty()) {
            dir = b;
        } else if (!WalkPath(b, comps, Missing::None, dir)) {
            continue;
        } else {
            // WalkPath leaves no trailing '/', so one is added before names are appended.
            dir += '/';
        }
        if (!IsDir(dir)) continue;
        for (const std::string& n : ListFolder(dir)) {
            bool isDir = IsDir(dir + n);
            bool isFile = !isDir && IsFile(dir + n);
            if (kind == kFindFiles ? !isFile : !isDir) continue;
            std::u16string wn = ToWide(n);
            if (!all && !Match(wpat.c_str(), wn.c_str())) continue;
            std::string low = Lower(n);
            bool dup = false;
            for (const auto& f : found) {
                // Names are compared without case across all bases, so the earliest base keeps its
                // spelling of a name.
                if (f.first == low) {
                    dup = true;
                    break;
                }
            }
            if (!dup) found.emplace_back(low, n);
        }
    }
    // The pairs sort by lower-case name first, so the order ignores case and the real name only
    // breaks ties.
    std::sort(found.begin(), found.end());
    for (const auto& f : found) m_findNames.push_back(ToWide(f.second));
    m_findIndex = 0;
    // The first name is returned, or null when nothing matched.
    return FindNext();
}

const char16_t* EngineBase::FindNext() {
    if (m_findIndex >= m_findNames.size()) return nullptr;
    m_findCurrent = m_findNames[m_findIndex++];
    // The pointer stays valid until the next FindNext or FindFirst.
    return m_findCurrent.c_str();
}

void EngineBase::FindClose() {
    m_findNames.clear();
    m_findIndex = 0;
}

bool EngineBase::MakeFolder(const char16_t* path) {
    if (!path || !path[0]) return false;
    std::string u8 = NormaliseSeparators(ToUtf8(path));
    bool absolute = u8[0] == '/';
    std::vector<std::string> comps;
    if (!SplitComponents(u8, absolute, comps) || comps.empty()) return false;
    std::string base =
        absolute ? std::string("/") : NormaliseSeparators(ToUtf8(GetTextSetting(kTextDataFolder)));
    std::string host;
    // With Missing::Tail, existing folders keep their spelling on disk and the missing rest is
    // created. Relative paths always land under the data folder.
    if (!WalkPath(base, comps, Missing::Tail, host)) return false;
    return MakeDirs(host);
}

bool EngineBase::RemoveFolder(const char16_t* path) {
    std::string host = HostPathFor(path, true, true);
    if (host.empty() || !IsDir(host)) return false;
    // rmdir removes only empty folders.
    return ::rmdir(host.c_str()) == 0;
}

// ---- Image data ----------------------------------------------------------------------------

bool EngineBase::DecodeImage(const std::vector<uint8_t>& bytes, int& width, int& height,
                             std::vector<uint32_t>& argb) {
    width = height = 0;
    argb.clear();
    if (bytes.empty() || bytes.size() > 0x7FFFFFFFu) return false;
    int w = 0, h = 0, comp = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    // The header is read first, so oversized images are rejected before any pixel memory is
    // allocated. The length must fit the int that stb_image takes.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
    // The last argument 4 asks stb_image for four channels whatever the file holds. The size is
    // checked again after decoding.
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!px) return false;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        stbi_image_free(px);
        return false;
    }
    argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < argb.size(); ++i) {
        const stbi_uc* p = px + i * 4;
        // RGBA bytes become ARGB words: bytes (0x11, 0x22, 0x33, 0x44) give 0x44112233.
        argb[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    }
    stbi_image_free(px);
    width = w;
    height = h;
    return true;
}

EngineBase::ImageBuffer* EngineBase::GetImage(int id) {
    auto it = m_images.find(id);
    return it == m_images.end() ? nullptr : &it->second;
}

const EngineBase::ImageBuffer* EngineBase::FindImage(int id) const {
    auto it = m_images.find(id);
    return it == m_images.end() ? nullptr : &it->second;
}

int EngineBase::AddImage(int width, int height, std::vector<uint32_t>&& pixels) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return -1;
    // The pixel count must equal width * height exactly.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return -1;
    int id = m_nextImage++;
    if (m_nextImage <= 0) m_nextImage = 1;
    ImageBuffer& b = m_images[id];
    b.width = width;
    b.height = height;
    b.pixels = std::move(pixels);
    // The caller holds the first reference, and ImageRelease to zero frees the image.
    b.refs = 1;
    b.locks = 0;
    return id;
}

int EngineBase::ImageLoad(const char16_t* path) {
    std::string host = ResolveImageFile(path);
    if (host.empty()) return -1;
    std::vector<uint8_t> bytes;
    int w, h;
    std::vector<uint32_t> px;
    if (!ReadHostFile(host, bytes) || !DecodeImage(bytes, w, h, px)) {
        // Both a failed read and a failed decode log the resolved path.
        EngineLog("w Can't decode image '" + host + "'");
        return -1;
    }
    return AddImage(w, h, std::move(px));
}

int EngineBase::ImageCreate(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return -1;
    // The pixels start as zeros: transparent black.
    return AddImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0));
}

void EngineBase::ImageRetain(int id) {
    if (ImageBuffer* b = GetImage(id)) ++b->refs;
}

void EngineBase::ImageRelease(int id) {
    ImageBuffer* b = GetImage(id);
    if (!b) return;
    // At zero references the buffer is erased whatever its lock count.
    if (--b->refs <= 0) m_images.erase(id);
}

uint32_t* EngineBase::ImageLock(int id) {
    ImageBuffer* b = GetImage(id);
    if (!b) return nullptr;
    ++b->locks;
    // Pixels are row-major ARGB words, width * height of them. Each lock must be matched by an
    // ImageUnlock.
    return b->pixels.data();
}

void EngineBase::ImageUnlock(int id) {
    ImageBuffer* b = GetImage(id);
    if (b && b->locks > 0) --b->locks;
}

bool EngineBase::ImageGetSize(int id, int& width, int& height) {
    const ImageBuffer* b = FindImage(id);
    if (!b) return false;
    width = b->width;
    height = b->height;
    return true;
}

namespace {
// This is stb_image_write's output callback: each chunk of the PNG is appended to the vector
// passed as context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    if (size > 0) out->insert(out->end(), p, p + size);
}
}  // namespace

bool EngineBase::ImageSave(int id, const char16_t* path) {
    const ImageBuffer* b = FindImage(id);
    if (!b) return false;
    std::string host = ResolveWrite(path);
    if (host.empty()) return false;
    // The ARGB words are turned back into RGBA bytes, the reverse of DecodeImage.
    std::vector<uint8_t> rgba(b->pixels.size() * 4);
    for (size_t i = 0; i < b->pixels.size(); ++i) {
        uint32_t p = b->pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    std::vector<uint8_t> png;
    // The PNG is built in memory first, so a failed encoding never opens the target. The format is
    // always PNG, whatever the path's extension.
    if (!stbi_write_png_to_func(AppendBytes, &png, b->width, b->height, 4, rgba.data(), b->width * 4)) return false;
    FILE* f = std::fopen(host.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

// ---- Drawing helpers ---------------------------------------------------------------------------

void EngineBase::ImageQuad(int textureWidth, int textureHeight, const EngineRect* src, float x, float y,
                           float angle, float sx, float sy, float cx, float cy, int flags, EngineVertex out[4]) {
    float tw = textureWidth > 0 ? static_cast<float>(textureWidth) : 1.0f;
    float th = textureHeight > 0 ? static_cast<float>(textureHeight) : 1.0f;
    float w, h, u0, v0, u1, v1;
    if (src) {
        w = src->w;
        h = src->h;
        u0 = src->x / tw;
        v0 = src->y / th;
        u1 = (src->x + src->w) / tw;
        v1 = (src->y + src->h) / th;
    } else {
        // Without a source rectangle the whole texture is drawn, and a zero texture size counts as
        // 1.
        w = tw;
        h = th;
        u0 = v0 = 0.0f;
        u1 = v1 = 1.0f;
    }
    // Mirroring swaps texture coordinates, so the corner positions stay where they are.
    if (flags & kDrawMirrorX) std::swap(u0, u1);
    if (flags & kDrawMirrorY) std::swap(v0, v1);
    float c = 1.0f, s = 0.0f;
    if (angle != 0.0f) {
        // The angle is in degrees, and the constant is pi / 180.
        float rad = angle * 0.017453292f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    const float lx[4] = {0.0f, w, w, 0.0f};
    const float ly[4] = {0.0f, 0.0f, h, h};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        // Corners go top-left, top-right, bottom-right, bottom-left. Each is offset from the pivot
        // (cx, cy), scaled, rotated, and then placed so the pivot lands at (x, y). A 64x32 texture
        // with pivot (0, 0), no rotation and scale 1 at (10, 20) gives (10, 20), (74, 20), (74,
        // 52), (10, 52).
        float dx = (lx[i] - cx) * sx;
        float dy = (ly[i] - cy) * sy;
        out[i].x = x + dx * c - dy * s;
        out[i].y = y + dx * s + dy * c;
        out[i].u = us[i];
        out[i].v = vs[i];
        out[i].color = 0xffffffffu;
    }
}

uint32_t EngineBase::ModulateArgb(uint32_t a, uint32_t b) {
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t x = (a >> shift) & 0xFF;
        uint32_t y = (b >> shift) & 0xFF;
        // Each channel is multiplied and rounded: 255 * 255 gives 255, 128 * 255 gives (32640 +
        // 127) / 255 = 128, and 128 * 128 gives 64.
        r |= ((x * y + 127) / 255) << shift;
    }
    return r;
}

uint32_t EngineBase::DrawColorArgb(const uint8_t rgba[4]) {
    // RGBA bytes are packed as ARGB, the same order DecodeImage produces.
    return (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | uint32_t(rgba[2]);
}
