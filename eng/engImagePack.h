// A list of frames cut from one image file, described by a side file next
// to it: "<path>.xml" (the image and one rectangle per child element) or,
// failing that, "<path>.txt" (frame width, height and count of a row of
// frames in the image "<path>"). The frame images are made by the image
// manager that created the pack and stay listed there.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BaseString.h"
#include "eng/engImage.h"
#include "eng/engResource.h"

class engImageManager;

struct engPackFrame {
    engRect rect;
    engImage* image = nullptr;  // an engImagePart made by the manager
};

class engImagePack : public engFileResource {
public:
    static constexpr float kDefaultFrameTime = 0.16666667f;
    // Frame counts read from a description are held to this.
    static constexpr int kMaxFrames = 4096;

    explicit engImagePack(engImageManager* manager);
    // Frees the pack's own data; frame images still listed stay with the
    // manager until it is cleared (a pack without a manager deletes them).
    ~engImagePack() override;

    // Reads the XML description of the path, then the text one when the
    // first left the pack without frames.
    void Init() override;
    // Hands every frame image to the manager to be deleted; the frame list
    // and the image name are emptied.
    void Release() override;
    bool Precache() override;
    void Unprecache() override;

    virtual int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    // The frame's image after precaching the pack; null for a bad index or
    // a pack that cannot be precached.
    virtual engImage* GetFrame(int index);
    virtual float GetFrameTime() const { return m_frameTime; }

    const WString& GetImageName() const { return m_imageName; }
    const std::vector<engPackFrame>& GetFrames() const { return m_frames; }
    engImageManager* GetManager() const { return m_manager; }

private:
    bool ReadXmlDescription();
    bool ReadTextDescription();
    void AddFrame(const engRect& rect);
    void DropFrame(engImage* image);

    engImageManager* m_manager = nullptr;
    WString m_imageName;
    std::vector<engPackFrame> m_frames;
    float m_frameTime = kDefaultFrameTime;
};
