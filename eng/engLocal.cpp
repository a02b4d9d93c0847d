/*
 * Provides two lookups for localised text. engLocal maps a HashStringBase<32> key of a prefix and
 * element name to text read from XML files, and engStringTable holds a semicolon-separated table
 * with one column per language. Both are made lazily on first use and start from the Engine
 * library's language setting. SetLanguage changes that setting, reloads the XML texts, selects the
 * matching table column and tells the running app.
 */
#include "eng/engLocal.h"

#include <tinyxml.h>

#include "eng/engFile.h"
#include "eng/engFileSystem.h"
#include "eng/engGameApp.h"
#include "eng/engLog.h"
#include "eng/engRateApp.h"
#include "eng/engXml.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

engLocal* s_local = nullptr;
engStringTable* s_stringTable = nullptr;

// The Engine library's language setting in UTF-8, lower-cased.
String EngineLanguage()
{
    if (!g_engine)
        return String();
    const char16_t* setting = g_engine->GetTextSetting(kTextLanguage);
    // A missing setting gives an empty language.
    String language = engStringConverter::Instance()->ToUtf8(setting ? setting : u"");
    StringToLower(language);
    return language;
}

bool SameText(const char* a, const char* b)
{
    return Platform::string_compare(a, b, false) == 0;
}

// Texts of localisation entries pass the XML layer's shared buffers: 1024
// bytes of UTF-8 and 511 wide units; a longer text is dropped.
constexpr size_t kMaxUtf8Bytes = 1023;
constexpr size_t kMaxWideUnits = 511;

}  // namespace

// ---- engLocal --------------------------------------------------------------------

engLocal* engLocal::Instance()
{
    if (!s_local) {
        s_local = new engLocal();
        // s_local is set before this call, so a string table made here selects its column from
        // this object's language.
        engStringTable::Instance()->SelectLanguage(s_local->m_language);
        s_local->Load();
    }
    return s_local;
}

engLocal* engLocal::Current()
{
    return s_local;
}

engLocal::engLocal() : m_language(EngineLanguage()) {}

bool engLocal::LoadFile(const WString& path)
{
    engXml xml;
    if (!xml.Load(path.c_str()))
        return false;
    const engXmlNode& root = xml.Root();
    String prefix;
    root.GetAttribute("prefix", prefix);
    for (engXmlNode node = root.FirstChildElement(); node; node = node.NextSiblingElement()) {
        Entry entry;
        const TiXmlNode* first = node.Element()->FirstChild();
        const TiXmlText* textNode = first ? first->ToText() : nullptr;
        if (textNode && textNode->Value()) {
            const String utf8 = textNode->Value();
            if (utf8.size() <= kMaxUtf8Bytes) {
                WString wide = engStringConverter::Instance()->FromUtf8(utf8.c_str());
                if (wide.size() <= kMaxWideUnits)
                    entry.text = wide;
            }
        }
        // Every child element gets an entry, which is empty when it has no text or its text is too
        // long; a later file's key overwrites an earlier one. With prefix "menu_", an element
        // <play> is stored under "menu_play".
        m_table[HashStringBase<32>(prefix + node.GetName())] = entry;
    }
    return true;
}

void engLocal::Load()
{
    // data/local.xml comes first, then every XML file in data/local, so the folder's entries
    // override the main file.
    LoadFile(WString(u"data/") + u"local.xml");
    for (const WString& name : FindFilesWide(WString(u"data/") + u"local/*.xml"))
        LoadFile(u"data/local/" + name);
    LogWrite(kLogDebug, "loaded '" + m_language + "' locales");
}

const WString& engLocal::Localize(const char* key)
{
    if (!key)
        key = "";
    HashStringBase<32> hashed(key);
    // The hash match is confirmed by comparing the text, so a colliding key is not served the last
    // result.
    if (hashed.GetHash() == m_lastKey.GetHash() && SameText(key, m_lastKey.c_str()))
        return m_lastResult;
    auto it = m_table.find(hashed);
    if (it != m_table.end()) {
        // The result is kept in m_lastResult and returned by reference, so it changes on the next
        // Localize call or reload.
        m_lastResult = it->second.text;
    } else {
        LogWrite(kLogWarning, String("engLocal::Localize() Can't find string '") + key + "'");
        // An unknown key is shown as its own text.
        m_lastResult = engStringConverter::Instance()->FromUtf8(key);
    }
    m_lastKey = hashed;
    return m_lastResult;
}

void engLocal::SetLanguage(const String& language)
{
    if (SameText(language.c_str(), m_language.c_str()))
        return;
    m_language = language;
    m_table.clear();
    ForgetLast();
    if (g_engine)
        g_engine->SetTextSetting(kTextLanguage, engStringConverter::Instance()->FromUtf8(language.c_str()).c_str());
    Load();
    engStringTable::Instance()->SelectLanguage(m_language);
    if (engGameApp* app = engGameApp::Current())
        app->OnLanguageChanged();
    engRateApp::Instance();
}

void engLocal::ForgetLast()
{
    m_lastResult.clear();
    m_lastKey = HashStringBase<32>();
}

void engLocal::Reload()
{
    m_table.clear();
    ForgetLast();
    Load();
}

WString GetLocalizedText(const char* key)
{
    // Returned by value, so the text survives later Localize calls.
    return engLocal::Instance()->Localize(key);
}

// ---- engStringTable --------------------------------------------------------------

engStringTable* engStringTable::Instance()
{
    if (!s_stringTable) {
        s_stringTable = new engStringTable();
        s_stringTable->Load(u"lang/strings.csv");
        // While engLocal is being made it selects the column itself.
        if (s_local)
            s_stringTable->SelectLanguage(s_local->GetLanguage());
        else
            s_stringTable->SelectLanguage(EngineLanguage());
    }
    return s_stringTable;
}

void engStringTable::SelectLanguage(const String& name)
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (SameText(m_columns[i].name.c_str(), name.c_str())) {
            m_current = &m_columns[i];
            m_currentIndex = static_cast<int>(i);
            return;
        }
    }
    // No matching column leaves no current column, and GetText then returns empty text.
    m_current = nullptr;
}

const WString& engStringTable::GetText(int row) const
{
    static const WString s_empty;
    if (!m_current || row < 0 || static_cast<size_t>(row) >= m_current->rows.size())
        return s_empty;
    const WString& text = m_current->rows[static_cast<size_t>(row)];
    // An empty cell falls back to the first column's cell in the same row; Load gives every column
    // the same number of rows, so that row exists. Row 0 is returned even when empty.
    if (row == 0 || !text.empty())
        return text;
    return m_columns[0].rows[static_cast<size_t>(row)];
}

void engStringTable::SetText(int row, const WString& text)
{
    if (!m_current || row < 0 || static_cast<size_t>(row) >= m_current->rows.size())
        return;
    m_current->rows[static_cast<size_t>(row)] = text;
}

bool engStringTable::Load(const WString& path)
{
    // The selected name is kept so the same language is selected again after loading; a file that
    // cannot be opened leaves no columns and none selected.
    const String selected = m_current ? m_current->name : String();
    m_columns.clear();
    m_current = nullptr;
    m_currentIndex = -1;

    engTextFile file(path.c_str(), engFile::kRead);
    if (!file.IsOpen())
        return false;
    String line;
    file.ReadLine(line);
    // A UTF-8 byte order mark before the first header is dropped.
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);
    for (String field : line.Split(';')) {
        StringTrimChars(field, " \t");
        if (field.empty())
            continue;
        StringToLower(field);
        m_columns.push_back({field, {}});
    }
    while (file.IsOpen() && !file.IsEof()) {
        file.ReadLine(line);
        std::vector<String> fields = line.Split(';');
        // Each column takes the field at its position; a short line or an empty field gives an
        // empty cell.
        for (size_t i = 0; i < m_columns.size(); ++i) {
            WString text;
            if (i < fields.size() && !fields[i].empty())
                text = engStringConverter::Instance()->FromUtf8(fields[i].c_str());
            m_columns[i].rows.push_back(text);
        }
    }
    if (!selected.empty())
        SelectLanguage(selected);
    return true;
}
