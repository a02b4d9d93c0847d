// Paths inside the program: texts with "/" between their parts, whatever
// separator the system or a data file used; folder-tree tools, the program's
// own folder and the local date and time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/BaseString.h"

// A path text. After every constructor and Append it holds no "\" and no
// "/" at its end; empty parts are never added, so it starts with "/" only
// when its first part did. Double separators inside are kept.
class FilePath {
public:
    FilePath() = default;
    // Each part appended in order.
    FilePath(std::initializer_list<String> parts);
    explicit FilePath(const std::vector<String>& parts);
    FilePath(const char* text);
    FilePath(const String& text);
    // a/b.
    FilePath(const String& a, const String& b);
    // folder/name: the name comes first, as in ("lang", modFolder).
    FilePath(const char* name, const String& folder);
    // folder/name/last, as in ("mods", userFolder, modName).
    FilePath(const char* name, const String& folder, const String& last);

    // A null or empty text does nothing; otherwise "/" (when the path is not
    // empty) and the text are added, then Normalize.
    void Append(const char* text);
    void Append(const String& text) { Append(text.c_str()); }
    // Every "\" becomes "/", then every "/" at the end is removed.
    void Normalize();

    FilePath operator/(const FilePath& other) const;
    FilePath operator/(const String& other) const;
    FilePath operator/(const char* other) const;
    // This path, "." and the extension of the text (its part after its last
    // "."; empty when it has none); the empty path stays empty.
    FilePath WithExtensionOf(const String& text) const;

    String ToString() const { return m_text; }
    const String& Text() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    bool IsEmpty() const { return m_text.empty(); }
    bool operator==(const FilePath& other) const { return m_text == other.m_text; }
    bool operator!=(const FilePath& other) const { return m_text != other.m_text; }

    // After the last "/"; the whole path when there is none.
    String GetFileName() const;
    // After the last "." anywhere in the path; empty when there is none.
    String GetExtension() const;
    // Before the last "/"; empty when there is none.
    String GetDirectoryName() const;
    FilePath GetDirectory() const;
    // The parts between the "/" characters, empty parts dropped.
    std::vector<String> Split() const;
    // The parts that follow the leading parts this path shares with the
    // base (compared case-sensitively); the empty path when none remain.
    FilePath RelativeTo(const FilePath& base) const;

private:
    String m_text;
};

// The folder of the running program's executable.
FilePath GetProgramFolder();

// The folder text with every "/" at its end removed, then every "\" at its
// end removed, then "/" and the name (not normalised).
String JoinPath(const String& folder, const String& name);

// Copies a whole folder tree, breadth first, each folder made before its
// files are copied. Only what lies inside the source folder is copied:
// links are not followed (nor copied), and a destination inside the source
// is not copied into itself. Failures are not reported.
void CopyFolder(const String& source, const String& destination);
// Deletes a whole folder tree, depth first, then the folder itself. Links
// inside it are removed as links; what they point to is left alone. A
// folder that is itself a link is only unlinked.
void DeleteFolder(const String& folder);

class engImage;

// A new counted image (iqMPImage) of the path, handed out as its engImage
// part with a count of 0: the caller takes the first reference. Null for an
// empty path.
engImage* CreateImage(const String& path);

// The local calendar fields of a moment and the same moment in ticks.
struct LocalDateTime {
    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 0;        // of the month, 1..31
    int32_t month = 0;      // 0..11
    int32_t year = 0;       // since 1900
    int32_t weekday = 0;    // 0 Sunday
    int32_t yearDay = 0;    // 0..365
    int32_t daylight = 0;   // daylight-saving flag
    int64_t ticks = 0;      // 100-nanosecond ticks since 1970-01-01 00:00 UTC

    static LocalDateTime Now();
    // The local fields of a tick count.
    static LocalDateTime FromTicks(int64_t ticks);
};
