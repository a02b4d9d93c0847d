/*
 * Checks the engLog singleton's file output and listeners, then engXml's typed attribute helpers,
 * path lookup, editing, saving and its handling of malformed files. Log tests rename the log with
 * SetName, write lines at several levels and read the file back, while Collector records the text
 * and level each listener call delivers. Xml tests build documents in memory or from files written
 * under the data folder, and compare what Save writes with what Load and the getters return. Parse
 * failures are checked through the numbered dump files they leave in the user folder's _temp
 * directory and the lines they add to the default log.
 */
#include "FrameworkFixture.h"

#include <vector>

#include "eng/engXml.h"

namespace {
// Keeps every OnLog call so the test can see which levels pass the mask and in what order.
struct Collector : engLog::Listener {
    std::vector<std::pair<std::u16string, int>> lines;
    void OnLog(const char16_t* text, int level) override { lines.emplace_back(text, level); }
};
}  // namespace

using LogTest = FrameworkTest;

TEST_F(LogTest, FileStartsWithHeaderAndKeepsLevelsOfTheMask)
{
    engLog* log = engLog::Instance();
    // Without timestamps each line starts with its level letter, so the expected file text can be
    // matched exactly.
    log->SetTimestamps(false);
    g_engine->SetTextSetting(kTextLanguage, u"english");
    // Spaces are removed and .log is appended to make the file name.
    log->SetName(u"Delvora Editor");
    EXPECT_EQ(log->GetName(), u"DelvoraEditor.log");

    Collector c;
    log->AddListener(&c);
    // Going by the checks below, mask 60 passes warnings, errors and plain messages but drops info
    // and debug. The same mask filters both the file and the listeners, which receive four lines
    // out of six.
    log->SetLevelMask(60);
    LogWrite(kLogInfo, "dropped");
    LogWrite(kLogDebug, "dropped too");
    LogWrite(kLogWarning, "careful");
    LogWrite(kLogError, "broken");
    LogWrite(kLogMessage, "plain");
    // 0xffff passes every level, so the info line is kept.
    log->SetLevelMask(0xffff);
    LogWrite(kLogInfo, "info kept");
    log->RemoveListener(&c);

    std::string text = ReadAll(User("DelvoraEditor.log"));
    // The file opens with a header naming the application, its version and the language, closed by
    // a dashed line.
    EXPECT_EQ(text.rfind("Log Started (", 0), 0u) << text;
    EXPECT_NE(text.find("App: 'Delvora', version 1.0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Language: english\n--------------------------------------\n"), std::string::npos);
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    // Warnings and errors carry a w or e prefix; plain messages and info lines have none.
    EXPECT_NE(text.find("\nw careful\ne broken\nplain\ninfo kept\n"), std::string::npos) << text;
    ASSERT_EQ(c.lines.size(), 4u);
    EXPECT_EQ(c.lines[0], std::make_pair(std::u16string(u"careful"), 4));
    // Timestamps are switched back on because the singleton outlives this test.
    log->SetTimestamps(true);
}

TEST_F(LogTest, TimestampPrefixAndFallbackToRelativeFile)
{
    engLog* log = engLog::Instance();
    log->SetName(u"stamp");
    LogWrite(kLogWarning, "x");
    std::string text = ReadAll(User("stamp.log"));
    // With timestamps on, the hh:mm:ss time and a colon come before the level letter, so the eight
    // characters before ': w x' are the stamp.
    size_t at = text.find(": w x\n");
    ASSERT_NE(at, std::string::npos) << text;
    std::string stamp = text.substr(at - 8, 8);  // hh:mm:ss
    EXPECT_EQ(stamp[2], ':');
    EXPECT_EQ(stamp[5], ':');

    // An unwritable user folder: the log goes to a relative file of the same name.
    g_engine->SetTextSetting(kTextUserDataFolder, u"/proc/no-such-place/");
    log->SetName(u"fallback");
    LogWrite(kLogWarning, "y");
    // Once the user folder cannot be written, GetPath shows only the bare file name, and the file
    // is then found through Data().
    EXPECT_EQ(log->GetPath(), u"fallback.log");
    EXPECT_NE(ReadAll(Data("fallback.log")).find("w y"), std::string::npos);
}

TEST_F(LogTest, NothingIsWrittenWithoutApplication)
{
    Collector c;
    engLog::Instance()->AddListener(&c);
    // Once the application is destroyed, nothing is logged at all, not even to listeners.
    app.reset();
    LogWrite(kLogError, "lost");
    engLog::Instance()->RemoveListener(&c);
    EXPECT_TRUE(c.lines.empty());
}

using XmlTest = FrameworkTest;

TEST_F(XmlTest, TypedAttributesRoundTrip)
{
    engXml doc;
    engXmlNode& root = doc.CreateRoot("root");
    engXmlNode item = root.AddChildElement("item");
    item.SetInt("i", -7);
    item.SetBool("b", true);
    item.SetFloat("f", 2.5f);
    item.SetFloat("whole", 3.0f);
    item.SetVec2f("v", 1.5f, -2.0f);
    item.SetVec2i("p", 3, 4);
    const int border[4] = {1, 2, 3, 4};
    item.SetBorder(border);
    item.SetColor("c3", 1, 2, 3, 255);
    item.SetColor("c4", 1, 2, 3, 4);
    // The non-ASCII character checks that wide attributes survive the save and load.
    item.SetVersion(u"1.2\u00e9");
    item.SetText("hello");
    std::string path = User("doc.xml").string();
    ASSERT_TRUE(doc.Save(String(path)));

    std::string saved = ReadAll(User("doc.xml"));
    EXPECT_NE(saved.find("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"), std::string::npos);
    // Save indents the child by four spaces, writes a whole float without a fraction, and leaves
    // out an alpha of 255 from colours.
    EXPECT_NE(saved.find("\n    <item "), std::string::npos) << saved;
    EXPECT_NE(saved.find("whole=\"3\""), std::string::npos);
    EXPECT_NE(saved.find("c3=\"1|2|3\""), std::string::npos);
    EXPECT_NE(saved.find("border=\"1|2|3|4\""), std::string::npos);

    engXml back;
    ASSERT_TRUE(back.Load(String(path)));
    engXmlNode n = back.Root().FindPath("item");
    ASSERT_TRUE(n);
    int i = 0, x = 0, y = 0, r = 0, g = 0, b = 0, a = 0;
    bool flag = false;
    float f = 0, fx = 0, fy = 0;
    EXPECT_TRUE(n.GetInt("i", i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(n.GetBool("b", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(n.GetFloat("f", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(n.GetVec2f("v", fx, fy));
    EXPECT_FLOAT_EQ(fx, 1.5f);
    EXPECT_FLOAT_EQ(fy, -2.0f);
    EXPECT_TRUE(n.GetVec2i("p", x, y));
    // x * 10 + y checks both parts at once: 3 and 4 give 34.
    EXPECT_EQ(x * 10 + y, 34);
    int rect[4] = {};
    EXPECT_TRUE(n.GetRect("border", rect));
    EXPECT_EQ(rect[3], 4);
    // A three-part colour reads back with an alpha of 255.
    EXPECT_TRUE(n.GetColor("c3", r, g, b, a));
    EXPECT_EQ(a, 255);
    EXPECT_TRUE(n.GetColor("c4", r, g, b, a));
    EXPECT_EQ(a, 4);
    WString version;
    EXPECT_TRUE(n.GetAttributeWide("version", version));
    EXPECT_EQ(version, u"1.2\u00e9");
    EXPECT_EQ(n.GetText(), "hello");
    // Attribute names come back in the order they were first set.
    EXPECT_EQ(n.GetAttributeNames().front(), "i");
}

TEST_F(XmlTest, GettersRejectWhatIsNotOfTheirForm)
{
    engXml doc;
    ASSERT_TRUE(doc.Parse("<r n=\"abc\" three=\"1|2|3\" five=\"1|2|3|4|5\" two=\"1|2\"/>"));
    engXmlNode r = doc.Root();
    // The outputs start at sentinel values, which shows that failed getters leave them untouched.
    int i = 42;
    float f = 4.0f;
    bool b = true;
    EXPECT_FALSE(r.GetInt("n", i));
    EXPECT_FALSE(r.GetFloat("n", f));
    EXPECT_FALSE(r.GetBool("n", b));
    EXPECT_FALSE(r.GetInt("missing", i));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(f, 4.0f);
    float x = 0, y = 0;
    // GetVec2f needs exactly two parts. GetColor takes the first four of five parts and rejects
    // two.
    EXPECT_FALSE(r.GetVec2f("three", x, y));
    EXPECT_TRUE(r.GetVec2f("two", x, y));
    int cr, cg, cb, ca;
    EXPECT_TRUE(r.GetColor("five", cr, cg, cb, ca));
    EXPECT_EQ(ca, 4);
    EXPECT_FALSE(r.GetColor("two", cr, cg, cb, ca));

    // A default-constructed node refers to no element: its getters fail and its setters do
    // nothing.
    engXmlNode none;
    EXPECT_FALSE(none.GetInt("n", i));
    EXPECT_FALSE(none.FirstChildElement());
    none.SetInt("n", 1);  // does nothing
}

TEST_F(XmlTest, FindPathAndEditing)
{
    engXml doc;
    ASSERT_TRUE(doc.Parse("<r><a><b id=\"1\"/></a><c/></r>"));
    // Backslashes and doubled slashes both separate path steps, and an empty path yields the node
    // itself.
    EXPECT_TRUE(doc.Root().FindPath("a\\b"));
    EXPECT_TRUE(doc.Root().FindPath("a//b"));
    EXPECT_EQ(doc.Root().FindPath(""), doc.Root());
    EXPECT_FALSE(doc.Root().FindPath("a/x"));

    engXmlNode c = doc.Root().FindPath("c");
    engXmlNode b = doc.Root().FindPath("a/b");
    // Inserts an element named b before c and returns it.
    engXmlNode copy = doc.Root().InsertBeforeChild(c, b);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.GetName(), "b");
    EXPECT_EQ(copy.NextSiblingElement(), c);
    doc.Root().RemoveChild(c);
    EXPECT_FALSE(doc.Root().FindPath("c"));
    copy.RemoveAttribute("id");
    EXPECT_TRUE(copy.GetAttributeNames().empty());

    engXmlNode& renamed = doc.CreateRoot("top");
    EXPECT_EQ(renamed.GetName(), "top");
}

TEST_F(XmlTest, SmallFileWarnsButLoads)
{
    // A four-byte file logs a 'Too small file size' warning to the default log but still parses.
    WriteData("tiny.xml", "<a/>");
    engXml doc;
    EXPECT_TRUE(doc.Load(String("tiny.xml")));
    EXPECT_NE(ReadAll(User("Delvora.log")).find("Too small file size 4"), std::string::npos);
}

TEST_F(XmlTest, ParseErrorsWriteNumberedDumps)
{
    // The second line is blank, and the dump below numbers only the non-empty lines, 001 to 003.
    WriteData("bad.xml", "<root>\n\n<open>\n</root>\n");
    engXml doc;
    EXPECT_FALSE(doc.Load(String("bad.xml")));
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_FALSE(doc.Root());
    // Parsing text that fails writes a second dump, numbered one after the file's dump.
    EXPECT_FALSE(doc.Parse("<x"));

    std::vector<std::string> dumps;
    // Dump names share a prefix and end in a three-digit counter, so after sorting, the last two
    // names are this test's file dump and text dump.
    for (auto& e : std::filesystem::directory_iterator(User("_temp")))
        dumps.push_back(e.path().filename().string());
    std::sort(dumps.begin(), dumps.end());
    ASSERT_GE(dumps.size(), 2u);
    std::string first = dumps[dumps.size() - 2], second = dumps.back();
    EXPECT_EQ(first.substr(0, first.size() - 3), second.substr(0, second.size() - 3));
    int n1 = std::stoi(first.substr(first.size() - 3)), n2 = std::stoi(second.substr(second.size() - 3));
    EXPECT_EQ(n2, n1 + 1);

    std::string dump = ReadAll(User("_temp") / first);
    EXPECT_EQ(dump.rfind("Parse error '", 0), 0u);
    EXPECT_NE(dump.find("001: <root>\n002: <open>\n003: </root>\n"), std::string::npos) << dump;
    std::string log = ReadAll(User("Delvora.log"));
    EXPECT_NE(log.find("engXml::Load() Error parse from file '"), std::string::npos);
}

TEST_F(XmlTest, SaveToMissingFolderFails)
{
    engXml doc;
    doc.CreateRoot("r");
    std::string path = User("no/such/dir/x.xml").string();
    EXPECT_FALSE(doc.Save(String(path)));
    // A failed save creates no _temp folder, so save failures write no dump.
    EXPECT_FALSE(std::filesystem::exists(User("_temp")));
}
