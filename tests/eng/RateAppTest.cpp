/*
 * Tests how engRateApp reads and rewrites rateApp.xml in the user folder, with the application
 * object that ServicesTest creates at version 1.0. A first run writes no file. A stored file of
 * the same version is read and left as it was. A file of an older version resets count and never
 * and is rewritten with an XML declaration. When never is set, later is reported absent and is
 * dropped when saved. The helpers reload the singleton through Load and read back single root
 * attributes of the stored file.
 */
#include "ServicesFixture.h"
#include "eng/engLocal.h"
#include "eng/engRateApp.h"
#include "eng/engXml.h"

class RateAppTest : public ServicesTest {
protected:
    engRateApp* Loaded()
    {
        engRateApp* rate = engRateApp::Instance();
        rate->Load();
        return rate;
    }
    // The root attribute of the stored file, or "-" when absent.
    std::string Stored(const char* name)
    {
        engXml xml;
        EXPECT_TRUE(xml.Parse(ReadUserFile("rateApp.xml").c_str()));
        String value = "-";
        xml.Root().GetAttribute(name, value);
        return value;
    }
};

TEST_F(RateAppTest, FirstRunWritesNothing)
{
    engRateApp* rate = Loaded();
    EXPECT_EQ(rate->GetCount(), 0);
    EXPECT_FALSE(rate->IsNever());
    EXPECT_FALSE(rate->HasLater());
    EXPECT_EQ(rate->GetLater().GetTimeStamp(), 0u);
    EXPECT_FALSE(UserFileExists("rateApp.xml"));
}

TEST_F(RateAppTest, SameVersionIsReadAndLeftAlone)
{
    const std::string text = "<settings count=\"4\" version=\"1.0\" later=\"4000000000\"/>";
    WriteUserFile("rateApp.xml", text);
    engRateApp* rate = Loaded();
    EXPECT_EQ(rate->GetCount(), 4);
    EXPECT_TRUE(rate->HasLater());
    EXPECT_EQ(rate->GetLater().GetTimeStamp(), 4000000000u);  // past 2038
    // The file is not rewritten: the text still lacks the XML declaration that a rewrite adds, as
    // the next test shows.
    EXPECT_EQ(ReadUserFile("rateApp.xml"), text);
}

TEST_F(RateAppTest, OlderVersionResetsAndKeepsLater)
{
    WriteUserFile("rateApp.xml", "<settings count=\"7\" version=\"0.9\" later=\"1700000000\"/>");
    engRateApp* rate = Loaded();
    EXPECT_EQ(rate->GetCount(), 0);
    EXPECT_EQ(Stored("count"), "0");
    EXPECT_EQ(Stored("version"), "1.0");
    EXPECT_EQ(Stored("later"), "1700000000");
    EXPECT_EQ(Stored("never"), "-");
    EXPECT_NE(ReadUserFile("rateApp.xml").find("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"),
              std::string::npos);
}

TEST_F(RateAppTest, NeverIgnoresLater)
{
    WriteUserFile("rateApp.xml", "<settings count=\"2\" version=\"1.0\" never=\"1\" later=\"1700000000\"/>");
    engRateApp* rate = Loaded();
    EXPECT_TRUE(rate->IsNever());
    EXPECT_FALSE(rate->HasLater());
    // Save keeps never and leaves later out, matching HasLater being false once never is set.
    rate->Save();
    EXPECT_EQ(Stored("never"), "1");
    EXPECT_EQ(Stored("later"), "-");

    // From an older version: never is reset and later was never read.
    WriteUserFile("rateApp.xml", "<settings count=\"2\" version=\"0.1\" never=\"1\" later=\"1700000000\"/>");
    rate = Loaded();
    EXPECT_FALSE(rate->IsNever());
    EXPECT_EQ(Stored("never"), "-");
    EXPECT_EQ(Stored("later"), "-");
}

TEST_F(RateAppTest, LanguageSwitchMakesTheState)
{
    // Switching the language is enough to make engRateApp::Current non-null. The language is set
    // back so that the tests after this one start in English.
    engLocal::Instance()->SetLanguage("german");
    EXPECT_NE(engRateApp::Current(), nullptr);
    engLocal::Instance()->SetLanguage("english");
}
