/*
 * Writes and reads an identifier's guid and flag byte; the global load version decides how wide
 * the stored guid is and whether a flag follows.
 */
#include "core/Identifier.h"

#include "core/Random.h"
#include "core/SaveHelpers.h"
#include "eng/engFile.h"
#include "game/session/LoadVersion.h"

BaseIdentifierItem::BaseIdentifierItem() : guid(GenerateGuid()), flag(0) {}

bool BaseIdentifierItem::Save(engFile& file)
{
    if (!WriteUInt64(file, guid))
        return false;
    return file.Write(&flag, 1);
}

bool BaseIdentifierItem::Load(engFile& file)
{
    // For example a version 350 file yields a 4-byte guid, then a flag byte.
    if (g_loadVersion < 414) {
        uint32_t low = 0;
        if (!ReadUInt32(file, low))
            return false;
        guid = low;
    } else if (!ReadUInt64(file, guid)) {
        return false;
    }
    if (g_loadVersion >= 300 && !file.Read(&flag, 1))
        return false;
    return true;
}
