// Image data (CPU pixel buffers) and textures of the Engine library.
#include "tests/support/TestSupport.h"

#include <stb_image_write.h>

#include <vector>

namespace {

using testsupport::Argb;
using testsupport::W;

class EngineImages : public EngineTest {
protected:
    // Pixels are packed with alpha in the top byte, in row order, 4 wide and 2 high. The alphas 0,
    // 64, 128 and 255 mean a round trip must keep every channel, transparency included.
    const std::vector<uint32_t> kPixels = {
        Argb(255, 255, 0, 0), Argb(128, 0, 255, 0), Argb(0, 0, 0, 255), Argb(255, 10, 20, 30),
        Argb(255, 1, 2, 3),   Argb(64, 200, 100, 50), Argb(255, 255, 255, 255), Argb(255, 0, 0, 0),
    };  // 4 x 2

    // A TGA file of the pixels (alpha kept).
    void WriteTga(const std::string& rel) {
        // Unpacks each pixel into R, G, B, A bytes, the order stbi_write_tga takes for 4
        // components; for example Argb(128, 0, 255, 0) becomes 0, 255, 0, 128.
        std::vector<uint8_t> rgba;
        for (uint32_t p : kPixels) {
            rgba.push_back(static_cast<uint8_t>(p >> 16));
            rgba.push_back(static_cast<uint8_t>(p >> 8));
            rgba.push_back(static_cast<uint8_t>(p));
            rgba.push_back(static_cast<uint8_t>(p >> 24));
        }
        std::string path = dataDir + rel;
        // An empty host file is written at the path first, then replaced by stbi_write_tga.
        testsupport::WriteHostFile(path, "");
        ASSERT_TRUE(stbi_write_tga(path.c_str(), 4, 2, 4, rgba.data()));
    }
    void WriteJpg(const std::string& rel) {
        // JPEG is lossy and has no alpha, so a flat 3-channel image of 128s is written, and its
        // pixels are never compared.
        std::vector<uint8_t> rgb(4 * 2 * 3, 128);
        std::string path = dataDir + rel;
        testsupport::WriteHostFile(path, "");
        ASSERT_TRUE(stbi_write_jpg(path.c_str(), 4, 2, 3, rgb.data(), 90));
    }
};

TEST_F(EngineImages, CreateLockSaveAndLoadRoundTrip) {
    int id = MakeImage(4, 2, kPixels);
    ASSERT_GE(id, 0);
    int w = 0, h = 0;
    ASSERT_TRUE(engine->ImageGetSize(id, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    ASSERT_TRUE(engine->ImageSave(id, u"shots/out.png") == false);  // the folder does not exist
    ASSERT_TRUE(engine->MakeFolder(u"shots"));
    ASSERT_TRUE(engine->ImageSave(id, u"shots/out.png"));
    // The load uses a different case than the save, which the engine's path rules accept.
    int back = engine->ImageLoad(u"SHOTS/out.png");
    ASSERT_GE(back, 0);
    // Loading makes a new image with its own id, even for a file this image was saved to.
    EXPECT_NE(back, id);
    EXPECT_EQ(ImagePixels(back), kPixels);  // every channel, alpha included

    // A fresh buffer is transparent black.
    int blank = engine->ImageCreate(3, 3);
    EXPECT_EQ(ImagePixels(blank), std::vector<uint32_t>(9, 0u));
    EXPECT_LT(engine->ImageCreate(0, 5), 0);
    EXPECT_LT(engine->ImageCreate(5, -1), 0);
    // kMaxImageSide is the largest side accepted; one more is refused, like a zero or negative
    // side.
    EXPECT_LT(engine->ImageCreate(EngineBase::kMaxImageSide + 1, 1), 0);
}

TEST_F(EngineImages, ReferenceCountsAndLocks) {
    int id = MakeImage(2, 2, Argb(255, 1, 2, 3));
    // Retain and then release leave the single reference from creation.
    engine->ImageRetain(id);
    engine->ImageRelease(id);
    int w, h;
    EXPECT_TRUE(engine->ImageGetSize(id, w, h));  // one reference left
    uint32_t* a = engine->ImageLock(id);
    // Locks nest and hand out the same buffer each time, so writes through either pointer reach
    // the image.
    uint32_t* b = engine->ImageLock(id);
    EXPECT_EQ(a, b);
    a[3] = Argb(255, 9, 9, 9);
    engine->ImageUnlock(id);
    engine->ImageUnlock(id);
    engine->ImageUnlock(id);  // one unlock too many does nothing
    EXPECT_EQ(ImagePixels(id)[3], Argb(255, 9, 9, 9));
    // This release drops the last reference, and every later use of the id fails.
    engine->ImageRelease(id);
    EXPECT_FALSE(engine->ImageGetSize(id, w, h));
    EXPECT_EQ(engine->ImageLock(id), nullptr);
    engine->ImageRelease(id);  // released ids are ignored
    EXPECT_FALSE(engine->ImageSave(id, u"x.png"));
    // Ids are not reused.
    EXPECT_NE(engine->ImageCreate(1, 1), id);
}

// The names engImage accepts for a picture must load: the name as given,
// without its extension, with the extensions, and the "_" form.
TEST_F(EngineImages, ImageNamesResolveLikeTheImageResource) {
    struct Case {
        const char* file;  // the only picture in the data folder
        const char16_t* name;
        bool loads;
    };
    const Case cases[] = {
        {"gfx/ui/button.png", u"gfx/ui/button.png", true},
        {"gfx/ui/button.png", u"gfx/ui/button", true},
        {"gfx/ui/button.tga", u"gfx/ui/button.png", true},
        {"gfx/ui/button.jpg", u"gfx/ui/button", true},
        {"gfx/ui/_button.tga", u"gfx\\ui\\button", true},
        {"gfx/ui/_button.tga", u"gfx/ui/button.png", true},
        {"gfx/ui/_button.png", u"GFX/UI/Button", true},
        {"gfx/ui/_button.jpg", u"gfx/ui/button", false},  // the "_" form tries no ".jpg"
        {"_icon.png", u"icon", true},
        {"gfx/ui/button.bmp", u"gfx/ui/button", false},
        {"gfx/ui/button.bmp", u"gfx/ui/button.bmp", true},
    };
    for (const Case& c : cases) {
        // Each case starts from a data folder holding only its own picture, so the result shows
        // which file the name reached.
        testsupport::RemoveTree(dataDir + "gfx");
        testsupport::RemoveTree(dataDir + "_icon.png");
        std::string f = c.file;
        // The extension after the last '.' picks the writer for the case's file.
        std::string ext = f.substr(f.rfind('.'));
        if (ext == ".jpg") {
            WriteJpg(f);
        } else if (ext == ".tga") {
            WriteTga(f);
        } else if (ext == ".bmp") {
            std::vector<uint8_t> rgb(4 * 2 * 3, 7);
            testsupport::WriteHostFile(dataDir + f, "");
            ASSERT_TRUE(stbi_write_bmp((dataDir + f).c_str(), 4, 2, 3, rgb.data()));
        } else {
            WriteDataPng(f, 4, 2, kPixels);
        }
        int img = engine->ImageLoad(c.name);
        // Textures resolve names the same way, so both are checked against the same expectation.
        int tex = engine->TextureLoad(c.name, 0);
        EXPECT_EQ(img >= 0, c.loads) << c.file << " as " << testsupport::U8(c.name);
        EXPECT_EQ(tex >= 0, c.loads) << c.file << " as " << testsupport::U8(c.name);
        // JPEG and BMP cases are written from 3-channel data other than kPixels, so only PNG and
        // TGA pixels are compared.
        if (c.loads && ext != ".jpg" && ext != ".bmp") {
            EXPECT_EQ(ImagePixels(img), kPixels);
        }
        int w = 0, h = 0;
        if (c.loads) {
            EXPECT_TRUE(engine->TextureGetSize(tex, w, h));
            EXPECT_EQ(w, 4);
            EXPECT_EQ(h, 2);
        }
        engine->ImageRelease(img);
        engine->TextureRelease(tex);
    }
}

TEST_F(EngineImages, DamagedFilesFailCleanly) {
    WriteDataPng("good.png", 4, 2, kPixels);
    std::string bytes = ReadDataFile("good.png");
    struct Case {
        const char* name;
        std::string content;
    };
    // A copy of a valid PNG, changed below so that only its declared width is wrong.
    std::string hugeHeader = bytes;
    // Width field of the header chunk (bytes 16..19): 0x7fffffff.
    hugeHeader[16] = 0x7f;
    hugeHeader[17] = hugeHeader[18] = hugeHeader[19] = static_cast<char>(0xff);
    const Case cases[] = {
        {"empty.png", ""},
        {"text.png", "this is not a picture"},
        {"cut.png", bytes.substr(0, bytes.size() / 2)},
        {"huge.png", hugeHeader},
    };
    for (const Case& c : cases) {
        WriteDataFile(c.name, c.content);
        EXPECT_LT(engine->ImageLoad(W(c.name).c_str()), 0) << c.name;
        EXPECT_LT(engine->TextureLoad(W(c.name).c_str(), 0), 0) << c.name;
    }
    EXPECT_LT(engine->ImageLoad(u"missing.png"), 0);
    // None of the failed loads left an image behind.
    EXPECT_EQ(engine->ImageCount(), 0);
}

TEST_F(EngineImages, TexturesFromImageDataAreCopies) {
    int img = MakeImage(4, 2, kPixels);
    int tex = engine->TextureFromImage(img, 0);
    ASSERT_GE(tex, 0);
    uint32_t* px = engine->ImageLock(img);
    px[0] = Argb(255, 1, 1, 1);
    engine->ImageUnlock(img);
    EXPECT_EQ(engine->FindTexture(tex)->pixels[0], kPixels[0]);  // unchanged until updated
    EXPECT_TRUE(engine->TextureUpdate(tex, img));
    EXPECT_EQ(engine->FindTexture(tex)->pixels[0], Argb(255, 1, 1, 1));

    int bigger = MakeImage(8, 3, Argb(255, 0, 0, 0));
    // Updating from an image of another size resizes the texture, here to 8 by 3.
    EXPECT_TRUE(engine->TextureUpdate(tex, bigger));
    int w, h;
    ASSERT_TRUE(engine->TextureGetSize(tex, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 3);

    // An image id that was never handed out is refused by both update and creation.
    EXPECT_FALSE(engine->TextureUpdate(tex, 999999));
    EXPECT_LT(engine->TextureFromImage(999999, 0), 0);
    engine->TextureRelease(tex);
    EXPECT_FALSE(engine->TextureGetSize(tex, w, h));
    // A released texture can no longer be updated, even from a live image.
    EXPECT_FALSE(engine->TextureUpdate(tex, img));
}

}  // namespace
