/*
 * Builds a pack's frames from a side description. Init tries the XML file, then the one-line text
 * file. Each accepted rectangle becomes a frame through AddFrame, which asks the manager for a
 * listed engImagePart or, without a manager, makes and loads one itself. Precache and Unprecache
 * pass to every frame image once, tracked by a flag that Init resets. Release and DropFrame hand
 * frame images back to whichever side made them.
 */
#include "eng/engImagePack.h"

#include <cstdio>
#include <cstdlib>

#include "eng/engFile.h"
#include "eng/engImageManager.h"
#include "eng/engImagePart.h"
#include "eng/engLog.h"
#include "eng/engXml.h"

namespace {

String Utf8(const WString& text)
{
    return engStringConverter::Instance()->ToUtf8(text.c_str());
}

// A whole decimal number that fits 32 bits; false otherwise.
bool ReadWholeNumber(const String& text, int& out)
{
    // strtoll saturates on overflow, so "3000000000" or a larger number fails the range test;
    // trailing text is ignored, so "12px" reads 12.
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

engImagePack::engImagePack(engImageManager* manager) : m_manager(manager)
{
}

engImagePack::~engImagePack()
{
    if (!m_manager) {
        for (engPackFrame& f : m_frames)
            delete f.image;
    }
}

void engImagePack::Init()
{
    m_frameTime = kDefaultFrameTime;
    // A fresh description: nothing of it is precached yet.
    m_precached = 0;
    if (!ReadXmlDescription())
        ReadTextDescription();
}

bool engImagePack::ReadXmlDescription()
{
    engXml xml;
    const WString xmlPath = m_path + u".xml";
    if (!xml.Load(xmlPath.c_str()))
        return false;
    const engXmlNode& root = xml.Root();
    if (root.IsNull())
        return false;
    WString image;
    root.GetAttributeWide("image", image);
    String frameTime;
    // Read before the image is checked, so an XML file without an image still leaves its frame
    // time for the text description.
    if (root.GetAttribute("frameTime", frameTime)) {
        double v = 0.0;
        if (std::sscanf(frameTime.c_str(), "%lf", &v) == 1)
            m_frameTime = static_cast<float>(v);
    }
    if (image.empty())
        return false;
    // Set before the loop because AddFrame loads each frame from this name.
    m_imageName = image;
    for (engXmlNode child = root.FirstChildElement(); child; child = child.NextSiblingElement()) {
        if (static_cast<int>(m_frames.size()) >= kMaxFrames) {
            LogWrite(kLogWarning, "engImagePack: more than " + IntToString(kMaxFrames) + " frames in '" +
                                      Utf8(m_path) + ".xml', the rest is ignored");
            break;
        }
        int r[4];
        if (!child.GetRect("rect", r))
            continue;
        AddFrame(engRect{r[0], r[1], r[2], r[3]});
    }
    // Nothing usable was found: the name is cleared so the text description starts afresh.
    if (m_frames.empty()) {
        m_imageName.clear();
        return false;
    }
    m_state = 1;
    return true;
}

bool engImagePack::ReadTextDescription()
{
    engTextFile file(WString(m_path + u".txt").c_str(), engFile::kRead);
    if (!file.CanRead())
        return false;
    String line;
    file.ReadLine(line, 256);
    // The numbers of the line, separated by runs of spaces.
    std::vector<String> words;
    SplitString(line, ' ', words, 0, false);
    if (words.size() < 3)
        return false;
    int w = 0, h = 0, count = 0;
    if (!ReadWholeNumber(words[0], w) || !ReadWholeNumber(words[1], h) || !ReadWholeNumber(words[2], count))
        return false;
    // For "32 48 5" the row is five 32x48 frames at x 0, 32, 64, 96 and 128 of the image named by
    // the path itself.
    if (w <= 0 || h <= 0 || count <= 0)
        return false;
    if (count > kMaxFrames) {
        LogWrite(kLogWarning, "engImagePack: '" + Utf8(m_path) + ".txt' asks for " + IntToString(count) +
                                  " frames, " + IntToString(kMaxFrames) + " are made");
        count = kMaxFrames;
    }
    // The frames lie in one row; one that would start beyond the largest
    // coordinate ends the row.
    const long long last = static_cast<long long>(count - 1) * w;
    // For w 1000000 and 4096 frames the last start would be 4095000000; count becomes 2147 + 1 =
    // 2148, whose last start, 2147000000, still fits.
    if (last > INT32_MAX)
        count = static_cast<int>(INT32_MAX / w) + 1;
    m_imageName = m_path;
    for (int i = 0; i < count; ++i)
        AddFrame(engRect{i * w, 0, w, h});
    m_state = 1;
    return true;
}

void engImagePack::AddFrame(const engRect& rect)
{
    engPackFrame frame;
    frame.rect = rect;
    if (m_manager) {
        frame.image = m_manager->CreateImage(m_imageName, &rect, 0);
    } else {
        // Without a manager the pack makes and owns the part; the destructor or DropFrame deletes
        // it.
        frame.image = new engImagePart(rect);
        frame.image->Load(m_imageName);
    }
    m_frames.push_back(frame);
}

void engImagePack::DropFrame(engImage* image)
{
    if (m_manager) {
        // An image the manager no longer lists was deleted or handed out
        // by it already.
        if (m_manager->Contains(image))
            m_manager->DeleteImage(image);
    } else if (image) {
        image->Release();
        delete image;
    }
}

void engImagePack::Release()
{
    for (engPackFrame& f : m_frames)
        DropFrame(f.image);
    m_frames.clear();
    m_imageName.clear();
}

bool engImagePack::Precache()
{
    if (m_state == 0)
        return false;
    if (m_precached)
        return true;
    for (engPackFrame& f : m_frames) {
        if (f.image)
            f.image->Precache();
    }
    m_precached = 1;
    return true;
}

void engImagePack::Unprecache()
{
    if (m_state == 0 || !m_precached)
        return;
    for (engPackFrame& f : m_frames) {
        if (f.image)
            f.image->Unprecache();
    }
    m_precached = 0;
}

engImage* engImagePack::GetFrame(int index)
{
    // Precaching first means the returned image is ready to draw; a pack whose state is 0 gives
    // null.
    if (!Precache())
        return nullptr;
    if (index < 0 || index >= static_cast<int>(m_frames.size()))
        return nullptr;
    return m_frames[static_cast<size_t>(index)].image;
}
