/*
 * Loads the numbered fonts that fonts/_fonts.txt lists and the style tags of data/colors.xml into
 * a process-wide manager, which then finds fonts and tags by hashed name. Fonts live in a vector
 * and are found through fontIndex, which maps a name to a position; tags are kept the same way
 * through tagIndex. Both indices hold positions, so entries are never removed one by one, only all
 * at once by Clear. Load must run before GetFont, ReloadAll or FindTag can find anything.
 */
#include <cstdio>

#include "eng/engFile.h"
#include "eng/engFont.h"
#include "eng/engLog.h"
#include "eng/engXml.h"
#include "platform/engine/Platform.h"

namespace {

// Splits on '|' and converts each piece in base 10, so "255|128|0" gives {255, 128, 0}.
std::vector<int> SplitInts(const String& text)
{
    std::vector<int> out;
    for (const String& piece : text.Split('|'))
        out.push_back(Platform::string_atoi(piece.c_str(), 10));
    return out;
}

}  // namespace

engFontManager* engFontManager::Instance()
{
    static engFontManager* s_instance = new engFontManager();
    return s_instance;
}

void engFontManager::Load()
{
    const String folder = "fonts";
    engTextFile list((folder + "/_fonts.txt").c_str(), engFile::kRead);
    bool haveSystem = false;
    if (list.IsOpen()) {
        String line;
        // Each line holds a font number, so a line "3" loads fonts/font_3.fnt.
        while (list.ReadLine(line, 500) > 0) {
            const int number = Platform::string_atoi(line.c_str(), 10);
            String path = folder + "/font_%1.fnt";
            ReplaceArg(path, IntToString(number));
            auto* font = new engFont();
            font->Load(path.c_str());
            // The font is kept even when loading failed, so the positions stored in fontIndex stay
            // those of the vector.
            fonts.push_back(font);
            const int index = static_cast<int>(fonts.size()) - 1;
            // A font that failed has no name and is never found by one.
            if (!font->GetName().empty())
                fontIndex[HashStringBase<32>(font->GetName())] = index;
            // When several fonts are named system, the last one read becomes the default.
            if (Platform::string_compare(font->GetName().c_str(), "system", true) == 0) {
                defaultFont = font;
                haveSystem = true;
            }
        }
    }
    LogWrite(kLogDebug, "loaded " + IntToString(static_cast<int>(fonts.size())) + " fonts");

    LoadTags();
    LogWrite(kLogDebug, "loaded " + IntToString(static_cast<int>(tags.size())) + " tags");

    // Without a system font, the first font listed becomes the default, even if it failed to load.
    if (!haveSystem && !fonts.empty())
        defaultFont = fonts.front();
}

void engFontManager::LoadTags()
{
    engXml xml;
    if (!xml.Load(String("data/colors.xml")))
        return;
    for (engXmlNode e = xml.Root().FirstChildElement(); e; e = e.NextSiblingElement()) {
        engTextTag tag;
        tag.name = HashStringBase<32>(e.GetName());
        String text;
        if (e.GetAttribute("color", text)) {
            const std::vector<int> v = SplitInts(text);
            // Fewer than three numbers leave the tag without a colour, and any numbers past the
            // third are ignored.
            if (v.size() >= 3) {
                tag.color = TBaseColor3<int>(v[0], v[1], v[2]);
                tag.flags |= engTextTag::kColor;
            }
        }
        if (e.GetInt("effect", tag.effect))
            tag.flags |= engTextTag::kEffect;
        if (e.GetFloat("scale", tag.scale))
            tag.flags |= engTextTag::kScale;
        if (e.GetAttribute("offset", text)) {
            const std::vector<int> v = SplitInts(text);
            // Unlike the colour, the offset needs exactly two numbers.
            if (v.size() == 2) {
                tag.offset[0] = v[0];
                tag.offset[1] = v[1];
                tag.flags |= engTextTag::kOffset;
            }
        }
        auto it = tagIndex.find(tag.name);
        if (it == tagIndex.end()) {
            tagIndex[tag.name] = static_cast<int32_t>(tags.size());
            tags.push_back(tag);
        } else {
            tags[static_cast<size_t>(it->second)] = tag;
            LogWrite(kLogWarning, "duplicated tag name '" + tag.name.GetString() + "' in data/colors.xml");
        }
    }
}

engFont* engFontManager::GetFont(const String& name)
{
    auto it = fontIndex.find(HashStringBase<32>(name));
    if (it == fontIndex.end())
        return defaultFont;
    engFont* font = fonts[static_cast<size_t>(it->second)];
    // Each lookup of a known name asks the font to precache, while an unknown name falls back to
    // the default font without that call.
    font->Precache();
    return font;
}

void engFontManager::ReloadAll()
{
    for (engFont* font : fonts) {
        // The same objects are refilled, so pointers held by callers and positions in fontIndex
        // stay valid; only fonts that were precached are precached again.
        const bool wasPrecached = font->IsPrecached();
        font->Release();
        font->Init();
        if (wasPrecached)
            font->Precache();
    }
}

const engTextTag* engFontManager::FindTag(const HashStringBase<32>& name) const
{
    auto it = tagIndex.find(name);
    if (it == tagIndex.end())
        return nullptr;
    // The pointer addresses an element of tags, so it lasts only until tags is changed by LoadTags
    // or Clear.
    return &tags[static_cast<size_t>(it->second)];
}

void engFontManager::Clear()
{
    for (engFont* font : fonts)
        delete font;
    fonts.clear();
    fontIndex.clear();
    tagIndex.clear();
    tags.clear();
    defaultFont = nullptr;
}
