// UTF-8 access to the Engine library's file-system operations.
#pragma once

#include <vector>

#include "core/BaseString.h"

// The shared holder of the names that FindFirst/FindNext return.
String& EmptyString();

// kind 0 lists files, 1 folders. Returns the name's characters or null.
const char* FindFirst(String& name, const String& pattern, int kind);
const char* FindNext(String& name);
// Every matching name (no folder part); the search is closed afterwards.
std::vector<String> FindFiles(const String& pattern, int kind);
std::vector<WString> FindFilesWide(const WString& pattern);

bool FileExists(const char* path);
bool RemoveFile(const char* path);
bool CopyFile(const char* from, const char* to);
// Copy, then delete the source; a failed copy leaves the source in place.
bool MoveFile(const char* from, const char* to);
bool MoveFileWide(const char16_t* from, const char16_t* to);

// The folders end with their separator; empty when unset.
WString GetUserDataFolder();
WString GetDataFolder();
void OpenPackage(const WString& file);
