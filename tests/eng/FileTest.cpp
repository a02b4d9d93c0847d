/*
 * Checks engFile and engTextFile through the FrameworkTest helpers, which write data and user
 * files, build paths and read files back. The tests cover open modes, reading and seeking in
 * memory mode against handle mode, line reading in narrow and UTF-16 text, and UTF-8 conversion.
 * They also cover wildcard listing, moving and removing files, and folder settings. Each test
 * writes the files it needs before it opens them.
 */
#include "FrameworkFixture.h"

#include "eng/engFileSystem.h"

using FileTest = FrameworkTest;

TEST_F(FileTest, UnknownModeOpensNothing)
{
    WriteData("f.bin", "0123456789");
    engFile f;
    // Mode 7 is no known mode. Open fails, and the closed file reports Tell -1, Size 0 and end of
    // file, and refuses every read.
    EXPECT_FALSE(f.Open("f.bin", 7));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Tell(), -1);
    EXPECT_EQ(f.Size(), 0);
    EXPECT_TRUE(f.IsEof());
    char c;
    EXPECT_FALSE(f.Read(&c, 1));
}

TEST_F(FileTest, MemoryModeReadsAndSeeks)
{
    WriteData("f.bin", "0123456789");
    engFile f("f.bin", engFile::kMemory);
    ASSERT_TRUE(f.IsOpen());
    char buf[4];
    EXPECT_TRUE(f.Read(buf, 4));
    EXPECT_TRUE(f.Read(buf, 4));
    uint32_t got = 77;
    // Only 2 of the 10 bytes are left, so this 4-byte read fails as a whole and the position stays
    // at 8.
    EXPECT_FALSE(f.Read(buf, 4, &got));
    EXPECT_EQ(got, 77u);  // a failed read past the end reports nothing
    EXPECT_EQ(f.Tell(), 8);
    // Origin 2 counts from the end: 10 − 2 = 8, and the new position is returned. A position past
    // the size, such as 11 from the start, gives -1 and does not move.
    EXPECT_EQ(f.Seek(2, 2), 8);
    EXPECT_EQ(f.Seek(11, 0), -1);
    EXPECT_EQ(f.Tell(), 8);
    // A zero-byte read succeeds; the 2-byte read then takes the last bytes and reaches the end.
    EXPECT_TRUE(f.Read(buf, 0));
    EXPECT_TRUE(f.Read(buf, 2));
    EXPECT_TRUE(f.IsEof());
    // Opening again resets the position to 0.
    EXPECT_TRUE(f.Open("f.bin", engFile::kMemory));
    EXPECT_EQ(f.Tell(), 0);
}

TEST_F(FileTest, MemoryReadsMatchHandleReads)
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    WriteData("big.bin", bytes);
    engFile mem("big.bin", engFile::kMemory);
    engFile handle("big.bin", engFile::kRead);
    ASSERT_TRUE(mem.IsOpen() && handle.IsOpen());
    EXPECT_EQ(mem.Size(), 3000);
    EXPECT_EQ(handle.Size(), 3000);
    // Seeks accumulate over the three origins; the test only requires both modes to return the
    // same results.
    for (int origin = 0; origin < 3; ++origin)
        EXPECT_EQ(mem.Seek(100, origin), handle.Seek(100, origin)) << origin;
    mem.Seek(17, 0);
    handle.Seek(17, 0);
    std::string a(500, 0), b(500, 0);
    EXPECT_TRUE(mem.Read(a.data(), 500));
    EXPECT_TRUE(handle.Read(b.data(), 500));
    EXPECT_EQ(a, b);
    EXPECT_EQ(mem.Tell(), handle.Tell());
}

TEST_F(FileTest, WritesAndAppendsInUserFolder)
{
    std::string path = User("out.txt").string();
    {
        // Write mode is write-only. WriteInt writes decimal text, and WriteWide writes UTF-8: é
        // takes two bytes and 中 three. Each scope closes the file before it is opened again or
        // read.
        engTextFile f(path.c_str(), engFile::kWrite);
        ASSERT_TRUE(f.CanWrite());
        EXPECT_FALSE(f.CanRead());
        EXPECT_TRUE(f.WriteString("ab"));
        EXPECT_TRUE(f.WriteInt(-12));
        EXPECT_TRUE(f.WriteWide(u"\u00e9\u4e2d"));
    }
    {
        // Append mode keeps the earlier contents, writes at the end and cannot read.
        engTextFile f(path.c_str(), engFile::kAppend);
        EXPECT_TRUE(f.WriteString("|z"));
        char c;
        EXPECT_FALSE(f.Read(&c, 1));
    }
    EXPECT_EQ(ReadAll(User("out.txt")), "ab-12\xC3\xA9\xE4\xB8\xAD|z");
}

TEST_F(FileTest, ReadLineRules)
{
    WriteData("lines.txt", std::string("ab\r\ncd"));
    // In both modes ReadLine returns the number of characters read and drops CR LF. A last line
    // without a newline is still returned; after the end it returns 0 and empties the line.
    for (int mode : {engFile::kRead, engFile::kMemory}) {
        engTextFile f("lines.txt", mode);
        String line;
        EXPECT_EQ(f.ReadLine(line), 2);
        EXPECT_EQ(line, "ab");
        EXPECT_EQ(f.ReadLine(line), 2);
        EXPECT_EQ(line, "cd");
        EXPECT_EQ(f.ReadLine(line), 0);
        EXPECT_EQ(line, "");
    }
    WriteData("cut.txt", "abcdef\nxy\n");
    engTextFile cut("cut.txt", engFile::kMemory);
    String line;
    EXPECT_EQ(cut.ReadLine(line, 3), 3);
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(cut.ReadLine(line, 3), 2);
    EXPECT_EQ(line, "ef");
    // The third read shows that reading with a length limit does not swallow the following line.
    EXPECT_EQ(cut.ReadLine(line, 3), 2);
    EXPECT_EQ(line, "xy");

    // This line is longer than 1200 characters... no: a single line of 1200 characters is returned
    // whole when no limit is given.
    std::string longLine(1200, 'q');
    WriteData("long.txt", longLine + "\n");
    engTextFile lf("long.txt", engFile::kRead);
    EXPECT_EQ(lf.ReadLine(line), 1200);
    EXPECT_EQ(line, longLine);
}

TEST_F(FileTest, ReadLineWideTakesUtf16Units)
{
    // UTF-16LE: 'h', 'i', then CR and LF as separate units, then 中 (bytes 0x2d 0x4e) and LF. The
    // return value counts units, not bytes.
    std::string bytes = {'h', 0, 'i', 0, 13, 0, 10, 0, 0x2d, 0x4e, 10, 0};
    WriteData("wide.txt", bytes);
    engTextFile f("wide.txt", engFile::kMemory);
    WString line;
    EXPECT_EQ(f.ReadLineWide(line), 2);
    EXPECT_EQ(line, u"hi");
    EXPECT_EQ(f.ReadLineWide(line), 1);
    EXPECT_EQ(line, u"\u4e2d");
}

TEST_F(FileTest, ReadIntFailsOnClosedOrShortFile)
{
    engFile closed;
    int v = 5;
    // A closed file fails and leaves v untouched.
    EXPECT_FALSE(ReadInt(closed, v));
    EXPECT_EQ(v, 5);
    WriteData("i.bin", std::string("\x01\x02\x00\x80\x07", 5));
    engFile f("i.bin", engFile::kMemory);
    EXPECT_TRUE(ReadInt(f, v));
    // Little-endian: the bytes 01 02 00 80 make 0x80000201. The single byte that remains is too
    // short for a second value.
    EXPECT_EQ(v, static_cast<int>(0x80000201u));
    EXPECT_FALSE(ReadInt(f, v));
}

TEST_F(FileTest, NamesMatchRegardlessOfCaseAndSeparator)
{
    WriteData("Data/Sub/World.XML", "<a/>");
    // Lookups ignore case and accept backslashes, both for opening files and in FileExists.
    engFile f("data\\sub\\world.xml", engFile::kRead);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(FileExists("DATA/SUB/world.xml"));
    EXPECT_FALSE(FileExists("data/sub/other.xml"));
}

TEST_F(FileTest, ConverterHandlesBomAndEmptyAndLongTexts)
{
    engStringConverter* c = engStringConverter::Instance();
    // A leading UTF-8 byte-order mark is dropped.
    EXPECT_EQ(c->FromUtf8("\xEF\xBB\xBFok"), u"ok");
    EXPECT_EQ(c->FromUtf8(""), u"");
    EXPECT_EQ(c->ToUtf8(u""), "");
    // U+1F600 is a surrogate pair in UTF-16 and becomes four UTF-8 bytes.
    EXPECT_EQ(c->ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    std::string huge(30000, 'x');
    EXPECT_EQ(c->FromUtf8(huge.c_str()).size(), 30000u);
    std::u16string wideHuge(30000, u'\u00e9');
    // Each é takes two UTF-8 bytes, so 30000 of them give 60000 bytes: long texts are converted
    // whole.
    EXPECT_EQ(c->ToUtf8(wideHuge.c_str()).size(), 60000u);
}

TEST_F(FileTest, FindCopyMoveAndDelete)
{
    WriteData("lv/a.map", "1");
    WriteData("lv/b.map", "2");
    WriteData("lv/c.txt", "3");
    std::filesystem::create_directories(Data("lv/sub"));
    // Mode 0 lists matching files and mode 1 lists folders. The results are compared as vectors,
    // so their order matters too.
    EXPECT_EQ(FindFiles("lv/*.map", 0), (std::vector<String>{"a.map", "b.map"}));
    EXPECT_EQ(FindFiles("lv/*", 1), (std::vector<String>{"sub"}));
    EXPECT_TRUE(FindFiles("lv/*.none", 0).empty());
    EXPECT_EQ(FindFilesWide(u"lv/*.txt"), (std::vector<WString>{u"c.txt"}));

    std::string from = Data("lv/a.map").string(), to = User("moved.map").string();
    // A move into the user folder removes the source file.
    EXPECT_TRUE(MoveFile(from.c_str(), to.c_str()));
    EXPECT_FALSE(std::filesystem::exists(Data("lv/a.map")));
    EXPECT_EQ(ReadAll(User("moved.map")), "1");
    std::string nowhere = User("no/such/folder/x.map").string();
    std::string src = Data("lv/b.map").string();
    // A move into a folder that does not exist fails and leaves the source in place.
    EXPECT_FALSE(MoveFile(src.c_str(), nowhere.c_str()));
    EXPECT_TRUE(std::filesystem::exists(Data("lv/b.map")));
    EXPECT_TRUE(RemoveFile(src.c_str()));
    EXPECT_FALSE(FileExists(src.c_str()));
}

TEST_F(FileTest, FoldersComeFromSettings)
{
    EXPECT_EQ(GetUserDataFolder().back(), u'/');
    // Clearing the setting gives an empty folder, not one with a lone '/'.
    g_engine->SetTextSetting(kTextUserDataFolder, u"");
    EXPECT_EQ(GetUserDataFolder(), u"");
}
