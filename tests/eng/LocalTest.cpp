/*
 * Exercises text lookup through the engLocal singleton, which reads key-to-text files from
 * data/local.xml and data/local/. It also covers the engStringTable singleton, which reads
 * numbered rows of per-language columns from lang/strings.csv. Tests write their own data files
 * and then call Reload, which resets the language to english and rereads both sources, so lookups
 * see only that test's files. LanguageApp counts OnLanguageChanged calls so that a language switch
 * can be checked for its notification. TearDown restores english because both singletons outlive
 * the test.
 */
#include "ServicesFixture.h"
#include "eng/engLocal.h"

using testsupport::U8;

namespace {

class LanguageApp : public engGameApp {
public:
    LanguageApp() : engGameApp(u"1.0") {}
    void OnLanguageChanged() override { ++changes; }
    int changes = 0;
};

}  // namespace

class LocalTest : public ServicesTest {
protected:
    void MakeApp() override
    {
        // languageApp is a non-owning alias of the object that app owns.
        auto* a = new LanguageApp();
        languageApp = a;
        app.reset(a);
        app->Init();
    }
    void TearDown() override
    {
        engLocal::Instance()->SetLanguage("english");
        ServicesTest::TearDown();
    }
    // Localize returns wide text; U8 turns it into a UTF-8 string so it can be compared with the
    // literals below.
    static std::string Text(const char* key) { return U8(engLocal::Instance()->Localize(key)); }
    // English is set first so the files read are the english ones whatever a previous test
    // selected. The table is loaded before one of its columns is selected.
    void Reload()
    {
        engLocal::Instance()->SetLanguage("english");
        engLocal::Instance()->Reload();
        engStringTable::Instance()->Load(u"lang/strings.csv");
        engStringTable::Instance()->SelectLanguage("english");
    }

    LanguageApp* languageApp = nullptr;
};

TEST_F(LocalTest, MissingKeyShowsTheKeyAndWarnsOnce)
{
    Reload();
    // LogRecorder collects log lines from this point on, so nothing logged by Reload is counted.
    LogRecorder log;
    EXPECT_EQ(Text("NoSuchKey"), "NoSuchKey");
    EXPECT_EQ(Text("NoSuchKey"), "NoSuchKey");  // served by the one-entry cache
    EXPECT_EQ(log.Count("engLocal::Localize() Can't find string 'NoSuchKey'", kLogWarning), 1);
    // A, B, A: three searches, three warnings.
    Text("MissingB");
    Text("NoSuchKey");
    EXPECT_EQ(log.Count("Can't find string 'NoSuchKey'", kLogWarning), 2);
    EXPECT_EQ(log.Count("Can't find string 'MissingB'", kLogWarning), 1);
}

TEST_F(LocalTest, FilesPrefixesAndLaterFilesWin)
{
    // The prefix attribute goes in front of each child's name, so Title is looked up as RateTitle.
    WriteDataFile("data/local.xml",
                  "<local prefix=\"Rate\">\n"
                  "  <Title>Rate us</Title>\n"
                  "  <Later>Remind me later</Later>\n"
                  "  <Nested><b>bold</b></Nested>\n"
                  "</local>\n");
    // Files under data/local/ are read after data/local.xml, so this file's Later replaces the
    // earlier text.
    WriteDataFile("data/local/zz_more.xml",
                  "<local prefix=\"Rate\"><Later>Not now</Later></local>");
    WriteDataFile("data/local/plain.xml",
                  "<strings><Hello>Привет, %1!</Hello><Long>" + std::string(600, 'x') + "</Long></strings>");
    // A file that fails to parse is skipped; every other key below still resolves.
    WriteDataFile("data/local/broken.xml", "<strings><Oops>");
    Reload();
    EXPECT_EQ(Text("RateTitle"), "Rate us");
    EXPECT_EQ(Text("RateLater"), "Not now");
    // A root element other than local works as well, and the Cyrillic text comes back intact.
    EXPECT_EQ(Text("Hello"), "Привет, %1!");
    EXPECT_EQ(Text("RateNested"), "");  // the first child is no text
    EXPECT_EQ(Text("Long"), "");        // longer than the text buffers
    EXPECT_EQ(U8(GetLocalizedText("ratetitle")), "Rate us");  // keys are hashed without case
}

TEST_F(LocalTest, StringTableColumnsRowsAndFallback)
{
    // The header's names are trimmed and lowercased and its empty field makes no column. Rows may
    // end in CRLF or LF, and the header line is not counted as a row.
    WriteDataFile("lang/strings.csv",
                  "English; Russian ;;German\r\n"
                  "zero;;;\r\n"
                  "Yes;Да;Ja\r\n"
                  "No;;Nein\r\n"
                  "Only english\n");
    Reload();
    engStringTable* table = engStringTable::Instance();
    ASSERT_EQ(table->GetColumns().size(), 3u);
    EXPECT_EQ(table->GetColumns()[0].name, "english");
    EXPECT_EQ(table->GetColumns()[1].name, "russian");
    EXPECT_EQ(table->GetColumns()[2].name, "german");
    EXPECT_EQ(table->GetRowCount(), 4);

    table->SelectLanguage("russian");
    EXPECT_EQ(table->GetCurrentIndex(), 1);
    EXPECT_EQ(U8(table->GetText(1)), "Да");
    EXPECT_EQ(U8(table->GetText(2)), "No");  // empty: the first column's text
    EXPECT_EQ(U8(table->GetText(3)), "Only english");
    EXPECT_EQ(U8(table->GetText(0)), "");    // row 0 has no fallback
    EXPECT_EQ(U8(table->GetText(4)), "");
    EXPECT_EQ(U8(table->GetText(-1)), "");

    // SetText replaces the current language's text of a row.
    table->SetText(1, u"Конечно");
    EXPECT_EQ(U8(table->GetText(1)), "Конечно");
    // Row 9 lies past the four rows, so nothing is stored.
    table->SetText(9, u"ignored");

    table->SelectLanguage("klingon");  // no column: empty texts, the index stays
    EXPECT_EQ(table->GetCurrentIndex(), 1);
    EXPECT_EQ(U8(table->GetText(1)), "");
}

TEST_F(LocalTest, MissingStringTableGivesEmptyTexts)
{
    // No lang/strings.csv was written for this test, so the table has no columns and every lookup
    // is empty.
    Reload();
    EXPECT_TRUE(engStringTable::Instance()->GetColumns().empty());
    EXPECT_EQ(U8(engStringTable::Instance()->GetText(0)), "");
}

TEST_F(LocalTest, LanguageSwitchReloadsAndNotifies)
{
    WriteDataFile("data/local.xml", "<local><Play>Play</Play></local>");
    WriteDataFile("lang/strings.csv", "english;german\nzero;null\nStart;Los\n");
    Reload();
    int before = languageApp->changes;
    engLocal::Instance()->SetLanguage("english");  // the current one: nothing
    EXPECT_EQ(languageApp->changes, before);
    EXPECT_EQ(U8(engStringTable::Instance()->GetText(1)), "Start");

    // The new language's files are read afresh.
    WriteDataFile("data/local.xml", "<local><Play>Spielen</Play></local>");
    // Until the language changes, the rewritten file is not read and the earlier text still
    // answers.
    EXPECT_EQ(Text("Play"), "Play");
    // Switching to german notifies the application once, stores the name in kTextLanguage and
    // rereads both sources, so Play and row 1 give the german texts.
    engLocal::Instance()->SetLanguage("german");
    EXPECT_EQ(languageApp->changes, before + 1);
    EXPECT_EQ(engLocal::Instance()->GetLanguage(), "german");
    EXPECT_EQ(U8(engine->GetTextSetting(kTextLanguage)), "german");
    EXPECT_EQ(Text("Play"), "Spielen");
    EXPECT_EQ(U8(engStringTable::Instance()->GetText(1)), "Los");
}

TEST_F(LocalTest, GameDataTextsAndLanguageSwitch)
{
    // Adds the shipped game data, two folders above the test data, so these texts come from the
    // real files.
    engine->AddDataRoot(testsupport::TestDataDir() + "../../data");
    Reload();
    EXPECT_EQ(Text("RateTitle"), "Enjoying Delvora?");
    ASSERT_GE(engStringTable::Instance()->GetRowCount(), 3);
    EXPECT_EQ(U8(engStringTable::Instance()->GetText(1)), "OK");
    EXPECT_EQ(U8(engStringTable::Instance()->GetText(2)), "Cancel");
    engLocal::Instance()->SetLanguage("german");
    EXPECT_EQ(U8(engStringTable::Instance()->GetText(2)), "Abbrechen");
}
