// Files and folders of the Engine library: handles, path forms, the data
// roots, finding names, copying, deleting and folders.
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using testsupport::W;

class EngineFiles : public EngineTest {
protected:
    // Reads a whole file through an engine handle: the buffer is sized from FileSize, then cut
    // down to the byte count FileRead reports. A failed open returns the marker "<missing>", so a
    // check against expected content fails visibly instead of matching an empty file.
    std::string ReadAll(const std::u16string& path) {
        int h = engine->FileOpen(path.c_str(), kFileRead);
        if (h < 0) return "<missing>";
        std::string s(static_cast<size_t>(engine->FileSize(h)), '\0');
        int n = engine->FileRead(h, s.data(), 1, static_cast<int>(s.size()));
        engine->FileClose(h);
        // A negative read result counts as zero bytes, so resize never receives a negative int
        // turned into a huge size_t.
        s.resize(static_cast<size_t>(n < 0 ? 0 : n));
        return s;
    }
    // Opens in the given mode (write by default; kFileAppend extends the file), writes the bytes
    // as one-byte items and reports success only when the item count written equals the byte
    // count. An open failure returns false before any write.
    bool WriteAll(const std::u16string& path, const std::string& bytes, int mode = kFileWrite) {
        int h = engine->FileOpen(path.c_str(), mode);
        if (h < 0) return false;
        int n = engine->FileWrite(h, bytes.data(), 1, static_cast<int>(bytes.size()));
        engine->FileClose(h);
        return n == static_cast<int>(bytes.size());
    }
    // Walks FindFirst/FindNext until a null name and collects each name in converted form. It
    // always calls FindClose afterwards, so each call starts a fresh search.
    std::vector<std::string> Find(const std::u16string& pattern, int kind) {
        std::vector<std::string> names;
        for (const char16_t* n = engine->FindFirst(pattern.c_str(), kind); n; n = engine->FindNext()) {
            names.push_back(testsupport::U8(n));
        }
        engine->FindClose();
        return names;
    }
};

TEST_F(EngineFiles, HandleReadSeekEofAndSize) {
    WriteDataFile("ten.bin", "0123456789");
    int h = engine->FileOpen(u"ten.bin", kFileRead);
    ASSERT_GE(h, 0);
    EXPECT_EQ(engine->FileSize(h), 10);
    char buf[8] = {};
    // FileRead takes an item size and then an item count, and returns whole items read: one item
    // of 4 bytes here.
    EXPECT_EQ(engine->FileRead(h, buf, 4, 1), 1);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(engine->FileRead(h, buf, 2, 4), 3);  // items of 2 bytes: 3 whole ones remain
    // After the second read the position is 4 + 3 * 2 = 10 of 10 bytes, so end of file is
    // reported.
    EXPECT_TRUE(engine->FileEof(h));
    EXPECT_EQ(engine->FileSeek(h, 2, 2), 8);  // origin 2 counts back from the end
    // From position 8, asking for 8 single bytes yields only the last 2.
    EXPECT_EQ(engine->FileRead(h, buf, 1, 8), 2);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(engine->FileSeek(h, 3, 0), 3);
    // Origin 1 counts from the current position: 3 + 2 gives 5.
    EXPECT_EQ(engine->FileSeek(h, 2, 1), 5);
    EXPECT_FALSE(engine->FileEof(h));
    EXPECT_EQ(engine->FileSeek(h, 11, 0), -1);  // outside: refused, position kept
    EXPECT_EQ(engine->FileSeek(h, -1, 0), -1);
    EXPECT_EQ(engine->FileSeek(h, 0, 9), -1);
    // Seeking by 0 from the current position reports it, which shows the three refused seeks left
    // it at 5.
    EXPECT_EQ(engine->FileSeek(h, 0, 1), 5);
    EXPECT_EQ(engine->FileWrite(h, "x", 1, 1), 0);  // a read handle does not write
    engine->FileClose(h);
    EXPECT_EQ(engine->FileRead(h, buf, 1, 1), 0);  // closed handle
    // A closed handle has no size; -1 marks the failure.
    EXPECT_EQ(engine->FileSize(h), -1);
    EXPECT_TRUE(engine->FileEof(h));
}

TEST_F(EngineFiles, WriteAppendAndBadArguments) {
    ASSERT_TRUE(WriteAll(u"out.txt", "abc"));
    ASSERT_TRUE(WriteAll(u"out.txt", "def", kFileAppend));
    EXPECT_EQ(ReadDataFile("out.txt"), "abcdef");
    ASSERT_TRUE(WriteAll(u"out.txt", "x"));  // write mode empties the file
    EXPECT_EQ(ReadDataFile("out.txt"), "x");

    int h = engine->FileOpen(u"out.txt", kFileWrite);
    ASSERT_GE(h, 0);
    char buf[4];
    EXPECT_EQ(engine->FileRead(h, buf, 1, 4), 0);  // a write handle does not read
    // A null data pointer and a negative item size each write nothing and return 0.
    EXPECT_EQ(engine->FileWrite(h, nullptr, 1, 4), 0);
    EXPECT_EQ(engine->FileWrite(h, "ab", -1, 2), 0);
    // The open in write mode emptied the file, so after this 2-byte write the size is exactly 2.
    EXPECT_EQ(engine->FileWrite(h, "ab", 1, 2), 2);
    EXPECT_EQ(engine->FileSize(h), 2);
    engine->FileClose(h);

    // A mode value that matches none of the mode constants is refused, as are an empty path and a
    // null path.
    EXPECT_LT(engine->FileOpen(u"out.txt", 7), 0);
    EXPECT_LT(engine->FileOpen(u"", kFileRead), 0);
    EXPECT_LT(engine->FileOpen(nullptr, kFileRead), 0);
    EXPECT_LT(engine->FileOpen(u"missing/out.txt", kFileWrite), 0);  // folders are not made for files
}

// A file written as Data/Defs/Items.XML must be reached through every spelling in forms: any
// letter case, backslashes or slashes, doubled separators, and "." or ".." components.
TEST_F(EngineFiles, PathFormsMatchRegardlessOfCaseAndSeparator) {
    WriteDataFile("Data/Defs/Items.XML", "items");
    const std::u16string forms[] = {
        u"Data/Defs/Items.XML", u"data/defs/items.xml", u"DATA\\DEFS\\ITEMS.xml",
        u"./data//defs/./items.xml", u"data/other/../defs/items.xml",
    };
    for (const auto& f : forms) {
        EXPECT_EQ(ReadAll(f), "items") << testsupport::U8(f);
        EXPECT_TRUE(engine->FileExists(f.c_str())) << testsupport::U8(f);
    }
    // Absolute paths work the same way.
    EXPECT_EQ(ReadAll(W(dataDir + "DATA\\defs\\ITEMS.XML")), "items");
    // Writing a name that exists in another case replaces that file.
    ASSERT_TRUE(WriteAll(u"data\\defs\\ITEMS.xml", "new"));
    EXPECT_EQ(ReadDataFile("Data/Defs/Items.XML"), "new");
    // The existing spelling of the name is kept, so no second file in the new case appears beside
    // it.
    EXPECT_FALSE(DataFileExists("Data/Defs/ITEMS.xml"));
    // A new file goes into the existing folders whatever their case.
    ASSERT_TRUE(WriteAll(u"DATA/defs/extra.txt", "e"));
    EXPECT_EQ(ReadDataFile("Data/Defs/extra.txt"), "e");
    // Folders are not files.
    EXPECT_FALSE(engine->FileExists(u"data/defs"));
    // Opening a folder for reading fails just as FileExists does.
    EXPECT_LT(engine->FileOpen(u"data/defs", kFileRead), 0);
}

TEST_F(EngineFiles, RelativePathsStayInsideTheirRoot) {
    std::string outside = testsupport::MakeTempFolder("delvora-outside");
    testsupport::WriteHostFile(outside + "secret.txt", "secret");
    // Builds "../<name of the outside folder>/secret.txt". rfind starts at size() - 2 to skip the
    // trailing slash: for "/tmp/x/" it finds the slash at index 4, substr(5) is "x/", and rel
    // becomes "../x/secret.txt".
    std::string rel = "../" + outside.substr(outside.rfind('/', outside.size() - 2) + 1) + "secret.txt";
    EXPECT_FALSE(engine->FileExists(W(rel).c_str()));
    // Two ".." steps from data/ climb above the root, so even write mode, which could create the
    // file, is refused.
    EXPECT_LT(engine->FileOpen(W("data/../../x.txt").c_str(), kFileWrite), 0);
    EXPECT_FALSE(engine->FileDelete(W(rel).c_str()));
    // The refused delete left the host file in place.
    EXPECT_TRUE(testsupport::HostFileExists(outside + "secret.txt"));
    testsupport::RemoveTree(outside);
}

TEST_F(EngineFiles, ExtraRootsAreReadAfterTheDataFolderAndNeverWritten) {
    std::string extra = testsupport::MakeTempFolder("delvora-extra");
    testsupport::WriteHostFile(extra + "gfx/Generated.png", "generated");
    testsupport::WriteHostFile(extra + "both.txt", "from extra");
    WriteDataFile("both.txt", "from data");
    // The extra folder is searched for reading after the data folder.
    engine->AddDataRoot(extra);

    EXPECT_EQ(ReadAll(u"GFX/generated.PNG"), "generated");
    // When both roots hold the name, the data folder's file is the one read.
    EXPECT_EQ(ReadAll(u"both.txt"), "from data");
    EXPECT_FALSE(WriteAll(u"gfx/generated.png", "written"));  // the data folder has no gfx/
    ASSERT_TRUE(engine->MakeFolder(u"gfx"));
    ASSERT_TRUE(WriteAll(u"gfx/generated.png", "written"));  // lands in the data folder
    // The write landed in the data folder, and the extra root's file kept its content.
    EXPECT_EQ(testsupport::ReadHostFile(extra + "gfx/Generated.png"), "generated");
    EXPECT_EQ(ReadDataFile("gfx/generated.png"), "written");
    // Deleting reaches the data folder only: the extra root's file shows again.
    EXPECT_TRUE(engine->FileDelete(u"both.txt"));
    EXPECT_EQ(ReadAll(u"both.txt"), "from extra");
    // Once the data folder's copy is gone, the name exists only in the extra root, which delete
    // never touches, so the second delete fails.
    EXPECT_FALSE(engine->FileDelete(u"both.txt"));
    EXPECT_EQ(testsupport::ReadHostFile(extra + "both.txt"), "from extra");

    // Dropping the extra roots leaves no root holding both.txt.
    engine->ClearDataRoots();
    EXPECT_FALSE(engine->FileExists(u"both.txt"));
    testsupport::RemoveTree(extra);
}

TEST_F(EngineFiles, DataRootsFromTheEnvironment) {
    std::string a = testsupport::MakeTempFolder("delvora-env-a");
    std::string b = testsupport::MakeTempFolder("delvora-env-b");
    testsupport::WriteHostFile(b + "only-in-b.txt", "b");
    // The data path variable holds folders joined with ':'; a comes first.
    std::string value = a + ":" + b;
    ::setenv("DELVORA_DATA_PATH", value.c_str(), 1);
    // Reset reads the environment, so the variable only has to be set around it. Unsetting it
    // afterwards makes the second Reset below run without it.
    engine->Reset();
    // Reset also resets the data folder, so the fixture's folder is set again.
    engine->SetTextSetting(kTextDataFolder, W(dataDir).c_str());
    ::unsetenv("DELVORA_DATA_PATH");
    ASSERT_GE(engine->DataRoots().size(), 2u);
    EXPECT_EQ(engine->DataRoots()[0], a);  // in the order given, before those found beside the program
    EXPECT_EQ(engine->DataRoots()[1], b);
    EXPECT_EQ(ReadAll(u"only-in-b.txt"), "b");
    // Without the variable, Reset must drop both roots, and with them the file that only b held.
    engine->Reset();
    engine->SetTextSetting(kTextDataFolder, W(dataDir).c_str());
    engine->SetTextSetting(kTextUserDataFolder, W(userDir).c_str());
    for (const std::string& r : engine->DataRoots()) {
        EXPECT_NE(r, a);
        EXPECT_NE(r, b);
    }
    EXPECT_FALSE(engine->FileExists(u"only-in-b.txt"));
    testsupport::RemoveTree(a);
    testsupport::RemoveTree(b);
}

TEST_F(EngineFiles, FindListsNamesFromEveryRootOnceAndSorted) {
    std::string extra = testsupport::MakeTempFolder("delvora-find");
    WriteDataFile("maps/b.map", "");
    WriteDataFile("maps/A.map", "");
    WriteDataFile("maps/c.txt", "");
    WriteDataFile("maps/sub/d.map", "");
    testsupport::WriteHostFile(extra + "Maps/a.MAP", "");  // the same name in another case: listed once
    testsupport::WriteHostFile(extra + "Maps/e.map", "");
    testsupport::WriteHostFile(extra + "Maps/x/y.map", "");
    WriteDataFile("data/farm_techtree.csv", "");
    WriteDataFile("data/mine_techtree.csv", "");
    WriteDataFile("data/techtree.csv", "");
    WriteDataFile("mods/First/mod.xml", "");
    testsupport::WriteHostFile(extra + "mods/second/mod.xml", "");
    engine->AddDataRoot(extra);

    struct Case {
        std::u16string pattern;
        int kind;
        std::vector<std::string> names;
    };
    // Names come back sorted and each appears once across all roots. The data folder's "A.map"
    // wins over the extra root's "a.MAP". Files in subfolders (sub/d.map, x/y.map) are not listed,
    // so the search does not recurse. kFindFolders lists only folders and kFindFiles only files.
    const Case cases[] = {
        {u"maps/*.map", kFindFiles, {"A.map", "b.map", "e.map"}},
        {u"MAPS\\*.MAP", kFindFiles, {"A.map", "b.map", "e.map"}},
        {u"maps/?.txt", kFindFiles, {"c.txt"}},
        {u"maps/*.*", kFindFiles, {"A.map", "b.map", "c.txt", "e.map"}},
        {u"maps/*", kFindFolders, {"sub", "x"}},
        {u"data/*_techtree.csv", kFindFiles, {"farm_techtree.csv", "mine_techtree.csv"}},
        {u"mods/*", kFindFolders, {"First", "second"}},
        {u"mods/*", kFindFiles, {}},
        {u"nowhere/*", kFindFiles, {}},
        {u"maps/*.zip", kFindFiles, {}},
        {u"m*/a.map", kFindFiles, {}},  // wildcards only in the last component
    };
    for (const Case& c : cases) {
        // Each failure prints the pattern that produced it.
        EXPECT_EQ(Find(c.pattern, c.kind), c.names) << testsupport::U8(c.pattern);
    }
    // Absolute patterns search that folder only.
    EXPECT_EQ(Find(W(dataDir + "maps/*.map"), kFindFiles), (std::vector<std::string>{"A.map", "b.map"}));

    // A second FindFirst restarts; FindNext after the end stays null.
    EXPECT_NE(engine->FindFirst(u"maps/*.map", kFindFiles), nullptr);
    // This FindFirst drops the unfinished .map search and starts over.
    const char16_t* first = engine->FindFirst(u"maps/*.txt", kFindFiles);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first), u"c.txt");
    EXPECT_EQ(engine->FindNext(), nullptr);
    EXPECT_EQ(engine->FindNext(), nullptr);
    engine->FindClose();
    // Even after FindClose, FindNext keeps returning null instead of failing.
    EXPECT_EQ(engine->FindNext(), nullptr);
    testsupport::RemoveTree(extra);
}

TEST_F(EngineFiles, CopyDeleteAndFolders) {
    WriteDataFile("src.txt", "source");
    EXPECT_TRUE(engine->FileCopy(u"SRC.txt", u"copy.txt"));
    EXPECT_EQ(ReadDataFile("copy.txt"), "source");
    WriteDataFile("other.txt", "other");
    // Copying onto an existing file replaces its content.
    EXPECT_TRUE(engine->FileCopy(u"other.txt", u"copy.txt"));  // overwrites
    EXPECT_EQ(ReadDataFile("copy.txt"), "other");
    EXPECT_TRUE(engine->FileCopy(u"src.txt", u"Src.TXT"));  // onto itself: kept whole
    EXPECT_EQ(ReadDataFile("src.txt"), "source");
    // The missing folders are not created, so the copy fails.
    EXPECT_FALSE(engine->FileCopy(u"src.txt", u"no/such/folder.txt"));
    EXPECT_FALSE(engine->FileCopy(u"missing.txt", u"x.txt"));
    // A failed copy leaves no destination file behind.
    EXPECT_FALSE(DataFileExists("x.txt"));
    EXPECT_TRUE(DataFileExists("src.txt"));

    // Copy into the user data folder by absolute path.
    EXPECT_TRUE(engine->FileCopy(u"src.txt", W(userDir + "saved.txt").c_str()));
    EXPECT_EQ(ReadUserFile("saved.txt"), "source");

    EXPECT_TRUE(engine->FileDelete(u"COPY.txt"));
    EXPECT_FALSE(DataFileExists("copy.txt"));
    EXPECT_FALSE(engine->FileDelete(u"copy.txt"));

    // Every missing level is created, and either separator is accepted.
    EXPECT_TRUE(engine->MakeFolder(u"a\\b/c"));
    EXPECT_TRUE(engine->MakeFolder(u"A/B/c"));  // already there
    WriteDataFile("a/b/c/f.txt", "f");
    EXPECT_FALSE(engine->FileDelete(u"a/b"));        // a folder is not a file
    EXPECT_FALSE(engine->RemoveFolder(u"a/b/c"));    // not empty
    EXPECT_TRUE(engine->FileDelete(u"a/b/c/f.txt"));
    // The folder is found whatever the case of the name.
    EXPECT_TRUE(engine->RemoveFolder(u"A/B/C"));
    // Listing a/b shows that c is gone.
    EXPECT_EQ(Find(u"a/b/*", kFindFolders), std::vector<std::string>{});
    EXPECT_FALSE(engine->RemoveFolder(u"a/b/c"));
    // An empty name is refused rather than treated as the root.
    EXPECT_FALSE(engine->MakeFolder(u""));
}

TEST_F(EngineFiles, UserDataFolderIsMadeOnFirstWrite) {
    // The engine stores folder settings with a trailing separator, so the expected text ends in
    // "/".
    std::string user = userDir + "deeper/Delvora/";
    engine->SetTextSetting(kTextUserDataFolder, W(userDir + "deeper/Delvora").c_str());
    EXPECT_EQ(testsupport::U8(engine->GetTextSetting(kTextUserDataFolder)), user);  // separator added
    EXPECT_FALSE(engine->FileExists(W(user + "profile.dat").c_str()));
    // Neither deeper/ nor the folder below it exists yet. This first write creates the user data
    // folder path and then the file.
    ASSERT_TRUE(WriteAll(W(user + "profile.dat"), "p"));
    EXPECT_EQ(ReadUserFile("deeper/Delvora/profile.dat"), "p");
    // Only the user data folder itself is made, not folders below it.
    EXPECT_FALSE(WriteAll(W(user + "_save/slot.sav"), "s"));
}

TEST_F(EngineFiles, DefaultFoldersFollowTheEnvironment) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may overwrite the string getenv returned.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/xdg/home", 1);
    ::setenv("DELVORA_DATA_DIR", "/game/root", 1);
    engine->Reset();
    // Under XDG_DATA_HOME the user folder is a fixed subfolder of it, stored with a trailing
    // separator; the data folder comes straight from the data directory variable.
    EXPECT_EQ(testsupport::U8(engine->GetTextSetting(kTextUserDataFolder)), "/xdg/home/Delvora/");
    EXPECT_EQ(testsupport::U8(engine->GetTextSetting(kTextDataFolder)), "/game/root/");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("DELVORA_DATA_DIR");
    engine->Reset();
    std::string user = testsupport::U8(engine->GetTextSetting(kTextUserDataFolder));
    // Without XDG_DATA_HOME the user folder ends in .local/share plus the same subfolder; only
    // that suffix is checked, since the prefix depends on the machine.
    EXPECT_EQ(user.substr(user.size() - std::string("/.local/share/Delvora/").size()), "/.local/share/Delvora/");
    // Without DELVORA_DATA_DIR: a "data" folder beside the program or above
    // it (outside a build tree), or the working folder.
    std::string data = testsupport::U8(engine->GetTextSetting(kTextDataFolder));
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(data)) << data;
    for (const std::string& r : engine->DataRoots()) {
        EXPECT_EQ(r.substr(r.size() - 5), "data/") << r;  // a build tree's generated data
    }
    // XDG_DATA_HOME is restored only if it was set; otherwise the unsetenv above already left it
    // unset.
    if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    // Reset replaced both folders, so the fixture's folders are set back for the tests that
    // follow.
    engine->SetTextSetting(kTextUserDataFolder, W(userDir).c_str());
    engine->SetTextSetting(kTextDataFolder, W(dataDir).c_str());
}

TEST_F(EngineFiles, TooManyOpenFilesFailCleanly) {
    WriteDataFile("f.txt", "f");
    std::vector<int> handles;
    int h;
    while ((h = engine->FileOpen(u"f.txt", kFileRead)) >= 0 && handles.size() < 2000) handles.push_back(h);
    EXPECT_LT(h, 0);
    // Fewer than 2000 handles means the engine ran into its own limit of open files.
    EXPECT_LT(handles.size(), 2000u);
    for (int x : handles) engine->FileClose(x);
    // Closing every handle frees the slots again, so a new open succeeds.
    EXPECT_GE(h = engine->FileOpen(u"f.txt", kFileRead), 0);
    engine->FileClose(h);
}

}  // namespace
