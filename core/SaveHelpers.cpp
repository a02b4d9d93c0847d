/*
 * Implements the little-endian save encodings over engFile. Numbers are packed byte by byte,
 * strings carry a length prefix and a trailing NUL, identifiers take 4 or 8 bytes by load version,
 * and variants write their kind before their payload. On a file that is not open, LoadString and
 * LoadIdentifier return true without reading, while the savers and LoadVariant return false.
 */
#include "core/SaveHelpers.h"

#include <cstring>
#include <vector>

#include "core/SimpleVariant.h"
#include "eng/engFile.h"
#include "eng/engLog.h"
#include "game/session/LoadVersion.h"

namespace {

bool IsOpen(engFile& file)
{
    return file.IsInited() != 0;
}

void PutLE(uint8_t* out, uint64_t value, int bytes)
{
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLE(const uint8_t* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}

// The length of the longest prefix of at most limit bytes that does not
// end inside a UTF-8 sequence.
size_t Utf8Prefix(const String& text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

}  // namespace

bool WriteUInt32(engFile& file, uint32_t value)
{
    uint8_t bytes[4];
    PutLE(bytes, value, 4);
    return file.Write(bytes, 4);
}

bool WriteUInt64(engFile& file, uint64_t value)
{
    uint8_t bytes[8];
    PutLE(bytes, value, 8);
    return file.Write(bytes, 8);
}

bool ReadUInt32(engFile& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (!file.Read(bytes, 4))
        return false;
    value = static_cast<uint32_t>(GetLE(bytes, 4));
    return true;
}

bool ReadUInt64(engFile& file, uint64_t& value)
{
    uint8_t bytes[8];
    if (!file.Read(bytes, 8))
        return false;
    value = GetLE(bytes, 8);
    return true;
}

bool SaveString(engFile& file, const String& text)
{
    if (!IsOpen(file))
        return false;
    // The text as the rest of the program sees it: up to its first NUL.
    size_t size = std::strlen(text.c_str());
    // 999 text bytes plus the NUL give a length of 1000, the largest the reader accepts.
    const size_t limit = static_cast<size_t>(kMaxSavedStringLength - 1);
    if (size > limit) {
        size = Utf8Prefix(text, limit);
        LogWrite(kLogWarning, "SaveString: a text of " + UInt64ToString(std::strlen(text.c_str())) +
                                  " bytes was cut to " + UInt64ToString(size));
    }
    const uint32_t length = static_cast<uint32_t>(size + 1);
    if (!WriteUInt32(file, length))
        return false;
    std::vector<uint8_t> bytes(text.data(), text.data() + size);
    bytes.push_back(0);
    return file.Write(bytes.data(), length);
}

bool LoadString(engFile& file, String& text)
{
    if (!IsOpen(file))
        return true;
    uint32_t length = 0;
    if (!ReadUInt32(file, length))
        return false;
    if (length > static_cast<uint32_t>(kMaxSavedStringLength))
        return false;
    // The extra zero byte lets strlen stop even when the file's bytes hold no NUL. A length of 0
    // reads nothing and gives an empty text.
    std::vector<char> bytes(length + 1, 0);
    if (length > 0 && !file.Read(bytes.data(), length))
        return false;
    text.assign(bytes.data(), std::strlen(bytes.data()));
    return true;
}

bool LoadIdentifier(engFile& file, uint64_t& value, int version)
{
    if (!IsOpen(file))
        return true;
    // An explicit version takes priority over g_loadVersion; 414 and above read the full 8 bytes.
    const int effective = version != 0 ? version : g_loadVersion;
    if (effective > 413)
        return ReadUInt64(file, value);
    uint32_t low = 0;
    if (!ReadUInt32(file, low))
        return false;
    value = low;
    return true;
}

bool SaveVariant(engFile& file, const SimpleVariant& value)
{
    if (!IsOpen(file))
        return false;
    const int kind = value.GetKind();
    // The kind goes out first, so the reader can size the payload; kinds outside the switch write
    // only the kind and return true.
    if (!WriteUInt32(file, static_cast<uint32_t>(kind)))
        return false;
    switch (kind) {
    case SimpleVariant::kBool:
        return file.Write(value.Data(), 1);
    case SimpleVariant::kInt:
    case SimpleVariant::kFloat:
        return file.Write(value.Data(), 4);
    case SimpleVariant::kText:
        return SaveString(file, value.GetText());
    case SimpleVariant::kFloatPair:
        return file.Write(value.Data(), 8);
    case SimpleVariant::kBytes16A:
    case SimpleVariant::kBytes16B:
        return file.Write(value.Data(), SimpleVariant::kValueBytes);
    default:
        return true;
    }
}

bool LoadVariant(engFile& file, SimpleVariant& value)
{
    if (!IsOpen(file))
        return false;
    uint32_t rawKind = 0;
    if (!ReadUInt32(file, rawKind))
        return false;
    const int kind = static_cast<int>(rawKind);
    uint8_t area[SimpleVariant::kValueBytes];
    // The area and text start as the variant's current contents, which is why kinds without a
    // payload keep their old value.
    std::memcpy(area, value.Data(), sizeof area);
    String text = value.GetText();
    int bytes = 0;
    switch (kind) {
    case SimpleVariant::kBool:
        bytes = 1;
        break;
    case SimpleVariant::kInt:
    case SimpleVariant::kFloat:
        bytes = 4;
        break;
    case SimpleVariant::kFloatPair:
        bytes = 8;
        break;
    case SimpleVariant::kBytes16A:
    case SimpleVariant::kBytes16B:
        bytes = SimpleVariant::kValueBytes;
        break;
    case SimpleVariant::kPointer:
        // A pointer is never saved; one must not come back from a file.
        std::memset(area, 0, sizeof area);
        break;
    default:
        break;
    }
    bool ok = true;
    if (bytes > 0)
        ok = file.Read(area, static_cast<uint32_t>(bytes));
    else if (kind == SimpleVariant::kText)
        ok = LoadString(file, text);
    // The variant is rebuilt even when the payload read fails; the caller learns this only from
    // the false result.
    value = SimpleVariant::FromRaw(kind, area, text);
    return ok;
}
