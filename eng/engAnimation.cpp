/*
 * Runs engAnimation's frame list and playback and loads sprites from an image and an optional
 * sheet description. AddFrame takes ownership of each frame, rebuilds the order for the current
 * mode and marks the animation initialised. SetMode and Play reset playback, and Update walks
 * m_position through m_order, showing order[position] and adding that frame's duration to the time
 * left. The shown resource is only a pointer into the frame list. LoadAnimation probes the image
 * size, then either slices the image by its .txt or wraps it in a plain sprite.
 */
#include "eng/engAnimation.h"

#include <algorithm>
#include <cmath>

#include "eng/engFile.h"
#include "eng/engImage.h"
#include "eng/engImagePart.h"
#include "eng/engLog.h"
#include "platform/engine/Platform.h"

engAnimation::~engAnimation()
{
    // The qualified call runs this class's Release, which deletes the frames while the frame list
    // still exists.
    if (m_state != 0)
        engAnimation::Release();
    // Nothing is left for the sprite base to delete.
    m_resource = nullptr;
}

void engAnimation::Release()
{
    if (m_state == 0)
        return;
    m_state = 0;
    // Clears the shown pointer before the frames are deleted, so m_resource never points at a
    // freed frame. Unprecache has to run while the frame resources still exist.
    Show(nullptr);
    Unprecache();
    for (engAnimationFrame& f : m_frames) {
        if (f.resource) {
            f.resource->Release();
            delete f.resource;
        }
    }
    m_frames.clear();
    // The order may still name frames that are gone: nothing plays them.
    m_playing = 0;
}

bool engAnimation::Precache()
{
    // Only an initialised animation precaches. Frames added later are precached in AddFrame, so
    // the flag stays true for the whole list.
    if (m_state != 0 && !m_precached) {
        m_precached = 1;
        for (engAnimationFrame& f : m_frames)
            f.resource->Precache();
    }
    return m_precached != 0;
}

void engAnimation::Unprecache()
{
    if (!m_precached)
        return;
    m_precached = 0;
    for (engAnimationFrame& f : m_frames)
        f.resource->Unprecache();
}

void engAnimation::SetResource(engAbstractResource* resource)
{
    AddFrame(resource, 1.0f);
}

bool engAnimation::AddFrame(engAbstractResource* resource, float duration)
{
    if (!resource || !resource->IsInited())
        return false;
    // Playback is reset before the list grows, because the order is rebuilt below.
    Stop(0);
    if (m_precached)
        resource->Precache();
    m_frames.push_back(engAnimationFrame{resource, duration});
    // The first frame added becomes the one shown.
    if (!m_resource)
        Show(resource);
    // In kCustom mode RebuildOrder leaves the order empty, so a custom order has to be set with
    // SetMode after the last frame is added.
    RebuildOrder();
    m_state = 1;
    return true;
}

bool engAnimation::AddFrame(const WString& name, float duration)
{
    if (name.empty())
        return false;
    engImage* image = new engImage();
    image->Load(name);
    if (!image->IsInited()) {
        delete image;
        return false;
    }
    // The image is initialised at this point, so the inner AddFrame takes ownership of it.
    AddFrame(image, duration);
    return true;
}

bool engAnimation::AddFrame(const char* utf8Name, float duration)
{
    return AddFrame(engStringConverter::Instance()->FromUtf8(utf8Name ? utf8Name : ""), duration);
}

void engAnimation::RebuildOrder()
{
    m_order.clear();
    const int n = static_cast<int>(m_frames.size());
    // Forward with 3 frames gives 0,1,2. Forward-and-back gives 0,1 and then 2,1,0, so 0,1,2,1,0.
    // One frame gives just 0, and no frames give an empty order.
    if (m_mode == kForward) {
        for (int i = 0; i < n; ++i)
            m_order.push_back(i);
    } else if (m_mode == kForwardAndBack) {
        for (int i = 0; i + 1 < n; ++i)
            m_order.push_back(i);
        for (int i = n - 1; i >= 0; --i)
            m_order.push_back(i);
    }
}

void engAnimation::SetMode(int mode, int endMode, const std::vector<int32_t>* order)
{
    m_mode = mode;
    m_endMode = endMode;
    if (mode == kForward || mode == kForwardAndBack) {
        RebuildOrder();
    } else if (mode == kCustom) {
        m_order.clear();
        if (order) {
            const int n = static_cast<int>(m_frames.size());
            for (int32_t i : *order) {
                // With 3 frames, the order {0,5,-1,2} becomes {0,2}. Mode values other than 0, 1
                // and 2 keep the old order.
                if (i >= 0 && i < n)
                    m_order.push_back(i);
            }
        }
    }
    Stop(0);
}

void engAnimation::Play(float startTime)
{
    Stop(0);
    if (m_order.empty())
        return;
    m_playing = 1;
    // Play always unpauses.
    SetPaused(0);
    m_elapsed = 0.0f;
    m_position = 0;
    m_frameIndex = m_order[0];
    m_timeLeft = DurationAt(0);
    Show(m_frames[static_cast<size_t>(m_frameIndex)].resource);
    // A positive start time fast-forwards through Update, so Play(0.25) behaves like starting and
    // then stepping 0.25 s.
    if (startTime > 0.0f)
        Update(startTime);
}

void engAnimation::Stop(int finish)
{
    // A stopped animation is left alone, so its shown frame does not jump back to frame 0.
    if (!m_playing)
        return;
    if (finish != 0) {
        // Update treats m_repeat <= 0 as endless. With 1, the next cycle end decrements it to 0
        // and stops, using the end mode.
        m_repeat = 1;
        return;
    }
    m_playing = 0;
    Show(m_frames.empty() ? nullptr : m_frames[0].resource);
}

void engAnimation::SetPaused(int paused)
{
    m_paused = paused;
}

int engAnimation::CycleEnd() const
{
    const int n = static_cast<int>(m_order.size());
    // For the order 0,1,2,1,0 (size 5), the cycle ends at position 4, so the closing 0 is not
    // played twice in a row. Forward orders of size 3 end at 3.
    return (m_mode == kForwardAndBack && n > 1) ? n - 1 : n;
}

float engAnimation::DurationAt(int position) const
{
    const int frame = m_order[static_cast<size_t>(position)];
    return m_frames[static_cast<size_t>(frame)].duration;
}

float engAnimation::CycleTime() const
{
    float total = 0.0f;
    const int end = std::min(CycleEnd(), static_cast<int>(m_order.size()));
    for (int i = 0; i < end; ++i)
        total += std::max(0.0f, DurationAt(i));
    return total;
}

void engAnimation::Update(float dt)
{
    if (!m_playing || m_paused)
        return;
    m_elapsed += dt;
    m_timeLeft -= dt;
    // The current frame still has time, so nothing changes.
    if (m_timeLeft > 0.0f)
        return;

    const int n = static_cast<int>(m_order.size());
    // After Release the frame list is empty but the order may remain, so any out-of-range index
    // stops playback here instead of indexing past the list.
    for (int32_t i : m_order) {
        if (i < 0 || i >= static_cast<int>(m_frames.size())) {
            m_playing = 0;  // an order that names frames that are gone
            return;
        }
    }
    if (n == 0) {
        m_playing = 0;
        return;
    }

    // Whole cycles of an endless animation change nothing: a long step
    // skips them instead of walking through them.
    if (m_repeat <= 0) {
        const float cycle = CycleTime();
        // Only an overshoot longer than a whole cycle is folded. With a cycle of 1.0 s and a time
        // left of -2.3 s, fmod(2.3, 1.0) = 0.3, leaving -0.3 s to walk.
        if (cycle > 0.0f && -m_timeLeft > cycle)
            m_timeLeft = -std::fmod(-m_timeLeft, cycle);
    }

    const int cycleEnd = CycleEnd();
    // Frames without a positive duration would never use up the time: a
    // walk longer than two cycles ends this update.
    const int maxSteps = 2 * n + 2;
    int steps = 0;
    while (m_timeLeft <= 0.0f) {
        if (++steps > maxSteps) {
            m_timeLeft = 0.0f;
            break;
        }
        bool stopped = false;
        ++m_position;
        // Reaching the cycle end wraps to position 0 when endless. Otherwise one repeat is used
        // up, and the last one stops playback.
        if (m_position >= cycleEnd) {
            if (m_repeat <= 0) {
                m_position = 0;
            } else if (--m_repeat == 0) {
                m_playing = 0;
                stopped = true;
                // kEndOnFirst shows the order's first element and kEndOnLast its last element. Any
                // other end mode clamps the position, which equals cycleEnd here, to the last
                // element.
                if (m_endMode == kEndOnFirst)
                    m_position = 0;
                else if (m_endMode == kEndOnLast)
                    m_position = n - 1;
                else
                    m_position = std::min(m_position, n - 1);
            } else {
                m_position = 0;
            }
        }
        m_frameIndex = m_order[static_cast<size_t>(m_position)];
        Show(m_frames[static_cast<size_t>(m_frameIndex)].resource);
        // Adding the duration keeps the overshoot: a time left of -0.01 s followed by a 0.1 s
        // frame leaves 0.09 s.
        m_timeLeft += m_frames[static_cast<size_t>(m_frameIndex)].duration;
        // A stop shows its final frame and ends the walk even if time is still negative.
        if (stopped)
            break;
    }
}

// ---- Loading ------------------------------------------------------------------

namespace {

// Frames that a sheet of the image's size can hold in the reading order
// (left to right, row by row).
long long SheetCapacity(int imageW, int imageH, int frameW, int frameH)
{
    // Each dimension holds at least one frame. A 100x64 image with 32x32 frames holds 3 per row
    // times 2 rows, which is 6.
    const long long perRow = std::max(1, imageW / frameW);
    const long long rows = std::max(1, imageH / frameH);
    return perRow * rows;
}

engSprite* LoadSheet(const WString& name, const std::vector<String>& words, const vec2<int>& imageSize)
{
    // The caller passes at least three words: width, height and count.
    const int frameW = Platform::string_atoi(words[0].c_str(), 10);
    const int frameH = Platform::string_atoi(words[1].c_str(), 10);
    int count = Platform::string_atoi(words[2].c_str(), 10);
    const float duration =
        words.size() > 3 ? Platform::string_atof(words[3].c_str()) : engAnimation::kDefaultSheetFrameTime;

    engAnimation* animation = new engAnimation();
    // A count of zero or less gives an animation with no frames, not null.
    if (count <= 0)
        return animation;
    if (frameW <= 0 || frameH <= 0) {
        LogWrite(kLogWarning, "LoadAnimation: bad frame size in '" +
                                  engStringConverter::Instance()->ToUtf8(name.c_str()) + ".txt'");
        delete animation;
        return nullptr;
    }
    const long long capacity = SheetCapacity(imageSize.x, imageSize.y, frameW, frameH);
    if (count > capacity) {
        LogWrite(kLogWarning, "LoadAnimation: '" + engStringConverter::Instance()->ToUtf8(name.c_str()) +
                                  ".txt' asks for " + IntToString(count) + " frames, the picture holds " +
                                  IntToString(static_cast<int>(capacity)));
        // The count is cut to what the sheet holds, so a request for 10 frames in the 100x64
        // example makes 6.
        count = static_cast<int>(capacity);
    }

    int x = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        engImagePart* part = new engImagePart(engRect{x, y, frameW, frameH});
        part->Load(name);
        // Deleting the animation releases and deletes the frames it already took.
        if (!part->Precache()) {
            delete part;
            delete animation;
            return nullptr;
        }
        animation->AddFrame(part, duration);
        // The next frame is taken on this row only if it fits. With a width of 100 and a frame
        // width of 32, x goes 0, 32, 64 and then wraps to 0 on the next row, matching
        // SheetCapacity's 3 per row.
        if (static_cast<long long>(x) + 2LL * frameW <= imageSize.x) {
            x += frameW;
        } else {
            x = 0;
            y += frameH;
        }
    }
    return animation;
}

}  // namespace

engSprite* LoadAnimation(const WString& name)
{
    // The probe image serves only to read the size and is deleted right after.
    engImage* probe = new engImage();
    probe->Load(name);
    if (!probe->Precache()) {
        delete probe;
        return nullptr;
    }
    const vec2<int> imageSize = probe->GetSize();
    delete probe;

    engSprite* result = nullptr;
    // The description file is "<name>.txt" next to the image.
    engTextFile file(WString(name + u".txt").c_str(), engFile::kRead);
    if (file.CanRead()) {
        String line;
        // Only the first line is read.
        file.ReadLine(line, 256);
        // The words of the line, separated by runs of spaces.
        std::vector<String> words;
        SplitString(line, ' ', words, 0, false);
        // A .txt with fewer than three words makes the result null rather than a plain sprite.
        if (words.size() >= 3)
            result = LoadSheet(name, words, imageSize);
        return result;
    }

    // No description: the image is loaded again, separately from the probe, and becomes the plain
    // sprite's resource.
    engImage* image = new engImage();
    image->Load(name);
    if (!image->Precache()) {
        delete image;
        return nullptr;
    }
    result = new engSprite();
    result->SetResource(image);
    return result;
}
