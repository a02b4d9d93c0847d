// Localised texts: engLocal maps text keys to wide texts loaded from the
// XML files "data/local.xml" and "data/local/*.xml"; the string table holds
// the numbered rows of "lang/strings.csv", one column per language.
#pragma once

#include <map>
#include <vector>

#include "core/BaseString.h"
#include "core/HashString.h"

class engLocal {
public:
    struct Entry {
        WString text;
    };
    using Table = std::map<HashStringBase<32>, Entry>;

    // Made on first use with the Engine library's language (setting 66),
    // lower-cased; loads the tables.
    static engLocal* Instance();
    // The instance when it was made already, else null.
    static engLocal* Current();

    // The text of a key; an unknown key gives the key itself and a warning.
    // The reference is overwritten by the next call.
    const WString& Localize(const char* key);
    // Switches the language and reloads; nothing for the current language.
    void SetLanguage(const String& language);
    const String& GetLanguage() const { return m_language; }

    // Callers may insert or replace entries directly.
    Table& GetTable() { return m_table; }
    const Table& GetTable() const { return m_table; }

    // Empties the table and reads the files again (the language stays).
    void Reload();
    // Reads one localisation file into the table; false when it does not load.
    bool LoadFile(const WString& path);

private:
    engLocal();
    void Load();
    void ForgetLast();

    Table m_table;
    String m_language;
    HashStringBase<32> m_lastKey;
    WString m_lastResult;
};

// A copy of engLocal::Instance()->Localize(key).
WString GetLocalizedText(const char* key);

class engStringTable {
public:
    struct Column {
        String name;  // lower case
        std::vector<WString> rows;
    };

    // Made on first use: loads "lang/strings.csv" and selects the column of
    // the current language.
    static engStringTable* Instance();

    void SelectLanguage(const String& name);
    // Row text of the current language, falling back to the first column
    // for an empty text (except row 0); a shared empty text otherwise.
    const WString& GetText(int row) const;
    void SetText(int row, const WString& text);

    // Replaces the table by the file's contents; false when it does not open.
    bool Load(const WString& path);

    const std::vector<Column>& GetColumns() const { return m_columns; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetRowCount() const { return m_columns.empty() ? 0 : static_cast<int>(m_columns[0].rows.size()); }

private:
    engStringTable() = default;

    std::vector<Column> m_columns;
    Column* m_current = nullptr;
    int m_currentIndex = -1;
};
