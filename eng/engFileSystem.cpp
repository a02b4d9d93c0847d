/*
 * Gives UTF-8 callers the Engine library's file-system calls. Paths are converted to wide text on
 * the way in, and found names are converted back to UTF-8 on the way out. Without an engine, the
 * calls return false, null or empty, or do nothing. A search runs as FindFirst, then FindNext
 * until null, and the list helpers close the search afterwards.
 */
#include "eng/engFileSystem.h"

#include "eng/engFile.h"
#include "platform/engine/IEngine.h"

namespace {

WString Wide(const char* text)
{
    return engStringConverter::Instance()->FromUtf8(text ? text : "");
}

const char* Hand(String& name, const char16_t* found)
{
    if (!found)
        return nullptr;
    // The found name is converted into the caller's string, and the returned pointer points into
    // it. It stays valid only until that string changes.
    name = engStringConverter::Instance()->ToUtf8(found);
    return name.c_str();
}

WString TextSetting(int id)
{
    if (!g_engine)
        return WString();
    const char16_t* value = g_engine->GetTextSetting(id);
    // A null setting becomes an empty string.
    return value ? WString(value) : WString();
}

}  // namespace

String& EmptyString()
{
    // Created on first use and never freed; FindFiles writes every found name into it.
    static String* s_buffer = new String();
    return *s_buffer;
}

const char* FindFirst(String& name, const String& pattern, int kind)
{
    if (!g_engine)
        return nullptr;
    return Hand(name, g_engine->FindFirst(Wide(pattern.c_str()).c_str(), kind));
}

const char* FindNext(String& name)
{
    if (!g_engine)
        return nullptr;
    return Hand(name, g_engine->FindNext());
}

std::vector<String> FindFiles(const String& pattern, int kind)
{
    std::vector<String> names;
    if (!g_engine)
        return names;
    // Each name overwrites the shared holder, so it is copied into the list before the next
    // FindNext.
    String& holder = EmptyString();
    for (const char* n = FindFirst(holder, pattern, kind); n; n = FindNext(holder))
        names.push_back(holder);
    g_engine->FindClose();
    return names;
}

std::vector<WString> FindFilesWide(const WString& pattern)
{
    std::vector<WString> names;
    if (!g_engine)
        return names;
    // The wide search lists files only and keeps each name exactly as the engine returns it.
    for (const char16_t* n = g_engine->FindFirst(pattern.c_str(), kFindFiles); n; n = g_engine->FindNext())
        names.emplace_back(n);
    g_engine->FindClose();
    return names;
}

bool FileExists(const char* path)
{
    return g_engine && g_engine->FileExists(Wide(path).c_str());
}

bool RemoveFile(const char* path)
{
    return g_engine && g_engine->FileDelete(Wide(path).c_str());
}

bool CopyFile(const char* from, const char* to)
{
    return g_engine && g_engine->FileCopy(Wide(from).c_str(), Wide(to).c_str());
}

bool MoveFile(const char* from, const char* to)
{
    return MoveFileWide(Wide(from).c_str(), Wide(to).c_str());
}

bool MoveFileWide(const char16_t* from, const char16_t* to)
{
    if (!g_engine || !g_engine->FileCopy(from, to))
        return false;
    // The delete's result is not checked: once the copy succeeds, the move reports true.
    g_engine->FileDelete(from);
    return true;
}

WString GetUserDataFolder()
{
    return TextSetting(kTextUserDataFolder);
}

WString GetDataFolder()
{
    return TextSetting(kTextDataFolder);
}

void OpenPackage(const WString& file)
{
    if (g_engine)
        g_engine->MountPackage(file.c_str(), 0);
}
