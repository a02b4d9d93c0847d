// Shared encodings of the binary savers, all little-endian, written field
// by field through engFile: the 8-bit string, the 64-bit identifier with
// its older 32-bit form, and the typed SimpleVariant. Readers test the load
// version (g_loadVersion), the version of the file being read.
//
// Failures are reported only by the bool results; callers stop loading on
// the first false.
#pragma once

#include <cstdint>

#include "core/BaseString.h"

class engFile;
class SimpleVariant;

// Readers accept string lengths (text bytes + 1) up to this.
constexpr int32_t kMaxSavedStringLength = 1000;

// Little-endian numbers; false when the file could not write or read them
// (a failed read leaves the value untouched).
bool WriteUInt32(engFile& file, uint32_t value);
bool WriteUInt64(engFile& file, uint64_t value);
bool ReadUInt32(engFile& file, uint32_t& value);
bool ReadUInt64(engFile& file, uint64_t& value);

// Length L = bytes + 1 (signed 32-bit), then the bytes and a NUL. False when
// the file is not open or a write fails. A text longer than 999 bytes is
// cut at the last whole UTF-8 character within them (and a warning is
// logged), so that the reader's limit never makes a save unreadable.
bool SaveString(engFile& file, const String& text);
// True without reading when the file is not open. Reads L; false when the
// read fails or L, taken unsigned, is above 1000. Then L bytes; the text
// becomes them up to the first NUL. A failed read leaves the text as it was.
bool LoadString(engFile& file, String& text);

// When the file is not open: true, value untouched. Version 0 means the
// load version. Above 413: 8 bytes; else 4 bytes into the low half and the
// high half 0. Returns whether the read succeeded.
bool LoadIdentifier(engFile& file, uint64_t& value, int version = 0);

// The kind (signed 32-bit), then by kind: 1 one byte, 2 and 3 four bytes,
// 4 the string form, 5 eight bytes, 6 and 7 sixteen bytes; other kinds
// nothing. False when the file is not open or a write fails.
bool SaveVariant(engFile& file, const SimpleVariant& value);
// False when the file is not open. Reads the kind into the variant and the
// value part for it; kinds without one keep the value area as it was,
// except the object pointer kind, which loads as a null pointer.
bool LoadVariant(engFile& file, SimpleVariant& value);
