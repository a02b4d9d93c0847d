/*
 * Implements path texts kept in "/" form, host-side folder copying and deletion, the executable's
 * folder, image creation and local time from 100-nanosecond ticks. Every FilePath constructor goes
 * through Append, which normalises after each part, so the path rules hold after construction and
 * after each join. The folder tools turn program paths into std::filesystem paths with HostPath,
 * list each level with List without following links, and leave the making, copying and removal to
 * the engine and file helpers.
 */
#include "core/FilePath.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "app/iqMPImage.h"
#include "core/Linq.h"
#include "eng/engFile.h"
#include "eng/engFileSystem.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

// ---- FilePath ---------------------------------------------------------------

FilePath::FilePath(std::initializer_list<String> parts)
{
    // Empty parts are skipped by Append, so {"", "a"} gives "a" with no leading "/".
    for (const String& part : parts)
        Append(part.c_str());
    Normalize();
}

FilePath::FilePath(const std::vector<String>& parts)
{
    for (const String& part : parts)
        Append(part.c_str());
    Normalize();
}

FilePath::FilePath(const char* text)
{
    Append(text);
    Normalize();
}

FilePath::FilePath(const String& text) : FilePath(text.c_str()) {}

FilePath::FilePath(const String& a, const String& b) : FilePath({a, b}) {}

// The folder comes first in the path: ("lang", "mods/x") gives "mods/x/lang"; a null name counts
// as empty.
FilePath::FilePath(const char* name, const String& folder) : FilePath({folder, String(name ? name : "")}) {}

FilePath::FilePath(const char* name, const String& folder, const String& last)
    : FilePath({folder, String(name ? name : ""), last})
{
}

void FilePath::Append(const char* text)
{
    if (!text || !text[0])
        return;
    if (!m_text.empty())
        m_text += "/";
    m_text += text;
    Normalize();
}

void FilePath::Normalize()
{
    m_text.Replace("\\", "/");
    StringTrimEndChars(m_text, "/");
}

FilePath FilePath::operator/(const FilePath& other) const
{
    return *this / other.m_text;
}

FilePath FilePath::operator/(const String& other) const
{
    return *this / other.c_str();
}

FilePath FilePath::operator/(const char* other) const
{
    // Joining onto an empty path gives the other alone, and an empty other gives this path
    // unchanged; otherwise the constructor normalises the joined text.
    if (m_text.empty())
        return FilePath(other);
    if (!other || !other[0])
        return *this;
    return FilePath(m_text + "/" + other);
}

FilePath FilePath::WithExtensionOf(const String& text) const
{
    if (m_text.empty())
        return FilePath();
    // Only the text's extension is taken: "save/slot1" with "icon.png" gives "save/slot1.png", and
    // a text without a dot gives "save/slot1.".
    const size_t dot = text.rfind('.');
    const String extension = dot == String::npos ? String() : String(text.substr(dot + 1));
    return FilePath(m_text + "." + extension);
}

String FilePath::GetFileName() const
{
    const size_t slash = m_text.rfind('/');
    return slash == String::npos ? m_text : String(m_text.substr(slash + 1));
}

String FilePath::GetExtension() const
{
    const size_t dot = m_text.rfind('.');
    return dot == String::npos ? String() : String(m_text.substr(dot + 1));
}

String FilePath::GetDirectoryName() const
{
    // A slash at the front yields the empty text: "/a" gives ""; "a/b/c.txt" gives "a/b".
    const size_t slash = m_text.rfind('/');
    return slash == String::npos ? String() : String(m_text.substr(0, slash));
}

FilePath FilePath::GetDirectory() const
{
    return FilePath(GetDirectoryName());
}

std::vector<String> FilePath::Split() const
{
    std::vector<String> parts;
    SplitString(m_text, '/', parts, 5, false);
    return parts;
}

FilePath FilePath::RelativeTo(const FilePath& base) const
{
    std::vector<String> mine = Split();
    const std::vector<String> theirs = base.Split();
    // Counts the leading parts that compare equal, then rebuilds the rest part by part:
    // "data/mods/a/b" against "data/mods" gives "a/b"; against "other" it stays whole, since no
    // ".." parts are ever made.
    uint32_t shared = 0;
    while (shared < mine.size() && shared < theirs.size() &&
           Platform::string_compare(mine[shared].c_str(), theirs[shared].c_str(), false) == 0)
        ++shared;
    FilePath result;
    bool first = true;
    Linq::From(mine).Skip(shared).ForEach([&](String& part) {
        result = first ? FilePath(part) : result / part;
        first = false;
    });
    return result;
}

// ---- Free helpers ------------------------------------------------------------

FilePath GetProgramFolder()
{
    char buffer[4096];
    // The Linux link to the running executable; one byte is kept for the terminator readlink does
    // not write, and a failed read gives the empty path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return FilePath();
    buffer[length] = '\0';
    return FilePath(buffer).GetDirectory();
}

String JoinPath(const String& folder, const String& name)
{
    String result = folder;
    StringTrimEndChars(result, "/");
    StringTrimEndChars(result, "\\");
    return result + "/" + name;
}

// ---- Folder trees ------------------------------------------------------------
//
// The engine has no folder listing that tells links apart, so the trees are
// listed with std::filesystem on host paths; folders are made and files
// copied and removed through the engine. A relative path is taken inside
// the data folder, as the engine takes it.

namespace {

namespace fs = std::filesystem;

fs::path HostPath(const String& path)
{
    String text = path;
    text.Replace("\\", "/");
    // A trailing "/" would make the system look through a link.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    // Absolute host paths are used as given; anything else is appended to the UTF-8 data folder
    // text directly, with no separator added.
    if (!text.empty() && text[0] == '/')
        return fs::path(text.c_str());
    String data = engStringConverter::Instance()->ToUtf8(GetDataFolder().c_str());
    data.Replace("\\", "/");
    return fs::path((data + text).c_str());
}

String Utf8(const fs::path& path)
{
    return String(path.string());
}

WString Wide(const fs::path& path)
{
    return engStringConverter::Instance()->FromUtf8(path.string().c_str());
}

bool IsLink(const fs::path& path)
{
    std::error_code ec;
    // symlink_status looks at the entry itself, not its target; on an error the status is not a
    // link, so a missing path counts as no link.
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// Children of a folder, links and other entries told apart without
// following anything; "." and ".." are never listed.
struct Listing {
    std::vector<String> folders;
    std::vector<String> files;
    std::vector<String> links;
};

Listing List(const fs::path& folder)
{
    Listing listing;
    std::error_code ec;
    // A link or anything that is not a folder lists as empty, so callers never descend through a
    // link.
    if (IsLink(folder) || !fs::is_directory(fs::symlink_status(folder, ec)))
        return listing;
    fs::directory_iterator it(folder, ec);
    // A failing step ends the listing; entries whose status cannot be read are skipped, and
    // entries that are neither folder, file nor link are dropped.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const String name = String(it->path().filename().string());
        if (name.empty() || name == "." || name == "..")
            continue;
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            continue;
        if (fs::is_symlink(status))
            listing.links.push_back(name);
        else if (fs::is_directory(status))
            listing.folders.push_back(name);
        else if (fs::is_regular_file(status))
            listing.files.push_back(name);
    }
    return listing;
}

bool SameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

void MakeFolder(const fs::path& path)
{
    if (g_engine)
        g_engine->MakeFolder(Wide(path).c_str());
}

}  // namespace

void CopyFolder(const String& source, const String& destination)
{
    const fs::path from = HostPath(source);
    const fs::path to = HostPath(destination);
    if (IsLink(from))
        return;
    MakeFolder(to);
    std::deque<fs::path> queue;
    // The queue holds paths relative to both roots; the empty path stands for the roots
    // themselves.
    queue.push_back(fs::path());
    while (!queue.empty()) {
        const fs::path relative = queue.front();
        queue.pop_front();
        const fs::path folder = relative.empty() ? from : from / relative;
        const fs::path target = relative.empty() ? to : to / relative;
        // A destination folder that is a link is not written through.
        if (IsLink(target))
            continue;
        const Listing listing = List(folder);
        for (const String& name : listing.folders) {
            const fs::path child = folder / name.c_str();
            // A destination inside the source is not copied into itself.
            if (SameFolder(child, to))
                continue;
            if (IsLink(target / name.c_str()))
                continue;
            queue.push_back(relative / name.c_str());
            // Each folder is made when it is queued, so it exists before a later round copies its
            // files.
            MakeFolder(target / name.c_str());
        }
        for (const String& name : listing.files) {
            if (IsLink(target / name.c_str()))
                continue;
            CopyFile(Utf8(folder / name.c_str()).c_str(), Utf8(target / name.c_str()).c_str());
        }
    }
}

void DeleteFolder(const String& folder)
{
    const fs::path path = HostPath(folder);
    std::error_code ec;
    // Only the link is removed; the folder it points to is untouched.
    if (IsLink(path)) {
        fs::remove(path, ec);
        return;
    }
    const Listing listing = List(path);
    for (const String& name : listing.folders)
        DeleteFolder(Utf8(path / name.c_str()));
    for (const String& name : listing.files)
        RemoveFile(Utf8(path / name.c_str()).c_str());
    for (const String& name : listing.links)
        fs::remove(path / name.c_str(), ec);
    // The folder goes last, after its contents; without an engine it stays.
    if (g_engine)
        g_engine->RemoveFolder(Wide(path).c_str());
}

// ---- Images -------------------------------------------------------------------

engImage* CreateImage(const String& path)
{
    if (path.empty())
        return nullptr;
    return new iqMPImage(path.c_str());
}

// ---- Local time ----------------------------------------------------------------

LocalDateTime LocalDateTime::FromTicks(int64_t ticks)
{
    LocalDateTime result;
    result.ticks = ticks;
    // Ticks are 100 ns, so 10,000,000 make one second; the part below a second is dropped.
    const std::time_t seconds = static_cast<std::time_t>(ticks / 10000000);
    std::tm local{};
    // If the conversion fails, only ticks is set and every calendar field stays 0.
    if (!localtime_r(&seconds, &local))
        return result;
    result.second = local.tm_sec;
    result.minute = local.tm_min;
    result.hour = local.tm_hour;
    result.day = local.tm_mday;
    // Taken as std::tm gives them, so month counts from 0 and year from 1900.
    result.month = local.tm_mon;
    result.year = local.tm_year;
    result.weekday = local.tm_wday;
    result.yearDay = local.tm_yday;
    result.daylight = local.tm_isdst > 0 ? 1 : 0;
    return result;
}

LocalDateTime LocalDateTime::Now()
{
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give the tick unit FromTicks expects.
    const int64_t ticks = duration_cast<nanoseconds>(sinceEpoch).count() / 100;
    return FromTicks(ticks);
}
