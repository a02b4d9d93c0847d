// Creates images and image packs by name and keeps the images it created,
// so that they can be precached, unprecached, released by tag or deleted
// all together. The application base owns the one manager of the program.
#pragma once

#include <vector>

#include "core/BaseString.h"
#include "eng/engImage.h"
#include "eng/engObject.h"

class engImagePack;

class engImageManager : public engBaseObject {
public:
    engImageManager();
    // Clear, then the list goes.
    virtual ~engImageManager();
    engImageManager(const engImageManager&) = delete;
    engImageManager& operator=(const engImageManager&) = delete;

    // Releases and deletes every listed image.
    virtual void Clear();
    virtual void Reserved() {}
    // A listed image loaded from the name: a part of the rectangle when one
    // is given, else a whole image. The image is returned (and listed) even
    // when it cannot be loaded; the caller tests IsInited.
    virtual engImage* CreateImage(const WString& name, const engRect* part, int unused);
    virtual engImage* CreateImage(const char* utf8Name, const engRect* part, int unused);
    // A pack bound to this manager, loaded from the name; the caller owns
    // it (its frame images are listed here).
    virtual engImagePack* CreatePack(const WString& name);
    virtual engImagePack* CreatePack(const char* utf8Name);
    // Deletes every listed image whose param equals the tag.
    virtual void ReleaseByParam(int tag);
    // Takes the image off the list and releases it; it stays alive and
    // belongs to the caller again.
    virtual void ReleaseImage(engImage* image);
    // Takes the image off the list, releases and deletes it; the caller's
    // pointer becomes null.
    virtual void DeleteImage(engImage*& image);
    virtual void PrecacheAll();
    virtual void UnprecacheAll();
    // Lists the image and points it back to this manager.
    virtual void Register(engImage* image);
    // Takes the image off the list and clears its link; nothing when it is
    // not listed.
    virtual void Unregister(engImage* image);

    const std::vector<engImage*>& GetImages() const { return m_images; }
    int GetCount() const { return static_cast<int>(m_images.size()); }
    bool Contains(const engImage* image) const;

private:
    std::vector<engImage*> m_images;
};
