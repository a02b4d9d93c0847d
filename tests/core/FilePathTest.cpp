/*
 * Checks the path type and the folder helpers built on it. FilePath turns backslashes into slashes
 * and drops trailing separators and empty or null parts. A path can be split, given another name's
 * extension, or made relative to a base. The folder tests build real trees with symbolic links to
 * check that copying and deleting do not follow links. LocalDateTime is checked under a forced UTC
 * zone, and CreateImage is checked to hand out an image with no references taken.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/iqMPImage.h"
#include "core/FilePath.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(FilePath, BuildingCases)
{
    struct Case {
        FilePath path;
        const char* expected;
    };
    // A double slash inside one string is kept, but an empty part between given parts is skipped.
    // With three arguments, the second comes first, then the first, then the third.
    // WithExtensionOf appends the other name's text from its last dot, so "x.tex.xml" adds ".xml",
    // a name with no dot adds just the dot, and an empty path stays empty.
    const Case cases[] = {
        {FilePath("a\\b\\"), "a/b"},
        {FilePath({"a", "", "c"}), "a/c"},
        {FilePath({"a/", "b\\"}), "a/b"},
        {FilePath("a//b"), "a//b"},
        {FilePath("/abs/x/"), "/abs/x"},
        {FilePath(""), ""},
        {FilePath(static_cast<const char*>(nullptr)), ""},
        {FilePath(String("x"), String("y")), "x/y"},
        // The name comes first and the folder second.
        {FilePath("lang", String("mods/m1")), "mods/m1/lang"},
        {FilePath("mods", String("user"), String("m1")), "user/mods/m1"},
        {FilePath() / String("b"), "b"},
        {FilePath("a") / "", "a"},
        {FilePath("a") / static_cast<const char*>(nullptr), "a"},
        {FilePath("a") / FilePath("b/c"), "a/b/c"},
        {FilePath("a") / "b\\", "a/b"},
        {FilePath("dir/file.png").WithExtensionOf("x.tex.xml"), "dir/file.png.xml"},
        {FilePath("dir/file").WithExtensionOf("noext"), "dir/file."},
        {FilePath().WithExtensionOf("a.xml"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path.ToString(), c.expected);
    FilePath appended("a");
    appended.Append("");
    appended.Append(static_cast<const char*>(nullptr));
    appended.Append("b\\c\\");
    EXPECT_EQ(appended.ToString(), "a/b/c");
}

TEST(FilePath, TakingApart)
{
    struct Case {
        const char* path;
        const char* fileName;
        const char* extension;
        const char* directory;
        std::vector<String> parts;
    };
    // The extension is whatever follows the last dot anywhere in the path, even a dot in a folder
    // name, so "dir.old/file" gives "old/file". The directory is cut at the last slash only, so
    // "a//b" keeps "a/", while Split drops empty parts, including the one before a leading slash.
    const Case cases[] = {
        {"a/b/c.txt", "c.txt", "txt", "a/b", {"a", "b", "c.txt"}},
        {"dir.old/file", "file", "old/file", "dir.old", {"dir.old", "file"}},
        {"plain", "plain", "", "", {"plain"}},
        {"/root/x", "x", "", "/root", {"root", "x"}},
        {"a//b", "b", "", "a/", {"a", "b"}},
        {"", "", "", "", {}},
    };
    for (const Case& c : cases) {
        FilePath p(c.path);
        EXPECT_EQ(p.GetFileName(), c.fileName) << c.path;
        EXPECT_EQ(p.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(p.GetDirectoryName(), c.directory) << c.path;
        EXPECT_EQ(p.Split(), c.parts) << c.path;
    }
    EXPECT_EQ(FilePath("a/b/c").GetDirectory(), FilePath("a/b"));
}

TEST(FilePath, RelativeTo)
{
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    // Leading parts shared with the base are stripped, so "a/x/c" against "a/b/c" shares only "a"
    // and gives "x/c". If nothing is shared the path is unchanged, and a base longer than the path
    // leaves nothing.
    const Case cases[] = {
        {"a/b/c/d", "a/b", "c/d"},
        {"a/b/c/d", "x", "a/b/c/d"},
        {"a/b/c/d", "a/b/c/d", ""},
        {"A/B/c", "a/b", "A/B/c"},  // parts compare case-sensitively
        {"a/b", "a/b/c/d", ""},
        {"a/x/c", "a/b/c", "x/c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePath(c.path).RelativeTo(FilePath(c.base)).ToString(), c.expected) << c.path << " / " << c.base;
}

TEST(FilePath, JoinPathAndProgramFolder)
{
    EXPECT_EQ(JoinPath("data/", "x"), "data/x");
    EXPECT_EQ(JoinPath("data\\", "x"), "data/x");
    EXPECT_EQ(JoinPath("data", "x/y"), "data/x/y");
    // A slash is always put between the parts, even after an empty folder.
    EXPECT_EQ(JoinPath("", "x"), "/x");
    FilePath folder = GetProgramFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_TRUE(fs::is_directory(folder.c_str()));
    // The program folder is the one that holds the test_core binary being run.
    EXPECT_TRUE(fs::exists(fs::path(folder.c_str()) / "test_core"));
}

TEST(FilePath, LocalDateTimeFields)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    // Forcing UTC makes local time equal UTC on any machine, and the old TZ value is put back at
    // the end.
    setenv("TZ", "UTC", 1);
    tzset();
    // Ticks count ten million per second from the Unix epoch. The fields follow struct tm: the
    // year counts from 1900, month and yearDay count from 0, and weekday counts from Sunday, so
    // tick 0 is year 70, weekday 4.
    LocalDateTime t = LocalDateTime::FromTicks(0);
    EXPECT_EQ(t.year, 70);
    EXPECT_EQ(t.month, 0);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.weekday, 4);
    EXPECT_EQ(t.yearDay, 0);
    // 2000-03-01 12:34:56 UTC.
    t = LocalDateTime::FromTicks(951914096LL * 10000000LL);
    EXPECT_EQ(t.year, 100);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 34);
    EXPECT_EQ(t.second, 56);
    // The 31 days of January and 29 of February come first, so the 0-based yearDay is 60.
    EXPECT_EQ(t.yearDay, 60);
    LocalDateTime now = LocalDateTime::Now();
    EXPECT_GT(now.ticks, 16000000000000000LL);  // after 2020
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

namespace {

class FolderToolsTest : public EngineTest {
protected:
    // A tree with nested folders and files, and links that lead outside it.
    void MakeTree()
    {
        WriteUserFile("src/a.txt", "A");
        WriteUserFile("src/sub/b.txt", "B");
        WriteUserFile("src/sub/deeper/c.txt", "C");
        fs::create_directories(userDir + "src/empty");
        WriteUserFile("outside/secret.txt", "S");
        fs::create_directory_symlink(userDir + "outside", userDir + "src/linkdir");
        fs::create_symlink(userDir + "outside/secret.txt", userDir + "src/sub/link.txt");
    }
};

}  // namespace

TEST_F(FolderToolsTest, CopyFolderCopiesTheTreeButNotLinks)
{
    MakeTree();
    // Missing parents of the destination are created, empty folders are copied, and neither link
    // is copied.
    CopyFolder((userDir + "src").c_str(), (userDir + "dst/deep").c_str());
    EXPECT_EQ(ReadUserFile("dst/deep/a.txt"), "A");
    EXPECT_EQ(ReadUserFile("dst/deep/sub/b.txt"), "B");
    EXPECT_EQ(ReadUserFile("dst/deep/sub/deeper/c.txt"), "C");
    EXPECT_TRUE(fs::is_directory(userDir + "dst/deep/empty"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(userDir + "dst/deep/linkdir")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(userDir + "dst/deep/sub/link.txt")));
}

TEST_F(FolderToolsTest, CopyFolderIntoItselfStops)
{
    WriteUserFile("tree/a.txt", "A");
    WriteUserFile("tree/sub/b.txt", "B");
    // Copying a folder into its own subfolder copies the original contents once and does not
    // recurse into the new copy.
    CopyFolder((userDir + "tree").c_str(), (userDir + "tree/copy").c_str());
    EXPECT_EQ(ReadUserFile("tree/copy/a.txt"), "A");
    EXPECT_EQ(ReadUserFile("tree/copy/sub/b.txt"), "B");
    EXPECT_FALSE(fs::exists(userDir + "tree/copy/copy"));
}

TEST_F(FolderToolsTest, CopyFolderDoesNotWriteThroughLinksInTheDestination)
{
    WriteUserFile("src/sub/x.txt", "new");
    WriteUserFile("outside/x.txt", "old");
    fs::create_directories(userDir + "dst");
    fs::create_directory_symlink(userDir + "outside", userDir + "dst/sub");
    // dst/sub is a link to outside, so writing sub/x.txt through it would overwrite outside/x.txt.
    CopyFolder((userDir + "src").c_str(), (userDir + "dst").c_str());
    EXPECT_EQ(ReadUserFile("outside/x.txt"), "old");
}

TEST_F(FolderToolsTest, DeleteFolderStaysInsideTheFolder)
{
    MakeTree();
    DeleteFolder((userDir + "src").c_str());
    EXPECT_FALSE(fs::exists(fs::symlink_status(userDir + "src")));
    // What the links pointed to is untouched, and so is the parent folder.
    EXPECT_EQ(ReadUserFile("outside/secret.txt"), "S");
    EXPECT_TRUE(fs::is_directory(userDir));
}

TEST_F(FolderToolsTest, DeleteFolderOfALinkOnlyUnlinks)
{
    WriteUserFile("real/keep.txt", "K");
    fs::create_directory_symlink(userDir + "real", userDir + "alias");
    // The trailing slash still names the link, and only the link is removed, not the folder it
    // points to.
    DeleteFolder((userDir + "alias/").c_str());
    EXPECT_FALSE(fs::exists(fs::symlink_status(userDir + "alias")));
    EXPECT_EQ(ReadUserFile("real/keep.txt"), "K");
}

TEST_F(FolderToolsTest, RelativePathsAreInsideTheDataFolderAndMissingOnesAreHarmless)
{
    WriteDataFile("mods/m/a.txt", "A");
    // Relative paths are taken inside the data folder, and backslashes work as separators.
    CopyFolder("mods\\m", "mods/copy");
    EXPECT_EQ(ReadDataFile("mods/copy/a.txt"), "A");
    DeleteFolder("mods/copy");
    EXPECT_FALSE(DataFileExists("mods/copy/a.txt"));
    EXPECT_TRUE(DataFileExists("mods/m/a.txt"));
    DeleteFolder("does/not/exist");
    // Copying a source that does not exist still creates the destination folder.
    CopyFolder("does/not/exist", "made");
    EXPECT_TRUE(fs::is_directory(dataDir + "made"));
}

TEST_F(FolderToolsTest, CreateImageHandsOutACountedImage)
{
    EXPECT_EQ(CreateImage(""), nullptr);
    WriteDataPng("gfx/dot.png", 2, 3, std::vector<uint32_t>(6, testsupport::Argb(255, 1, 2, 3)));
    engImage* image = CreateImage("gfx/dot.png");
    ASSERT_NE(image, nullptr);
    auto* counted = dynamic_cast<iqMPImage*>(image);
    ASSERT_NE(counted, nullptr);
    // The new image starts with no references. The Ref below raises the count to 1 and releases
    // the image when held goes out of scope.
    EXPECT_EQ(counted->GetRefCount(), 0);
    Ref<iqMPImage> held(counted);
    EXPECT_EQ(counted->GetRefCount(), 1);
    EXPECT_TRUE(image->Precache());
    EXPECT_EQ(image->GetSize(), vec2<int>(2, 3));
}
