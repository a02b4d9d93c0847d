/*
 * Keeps a list of images it owns. CreateImage loads an engImage or an engImagePart and Registers
 * it, and the precache, tag, release and delete calls walk or edit that list. The constructor
 * installs a hook through which a listed image's own release returns to ReleaseImage. Register and
 * Unregister keep the image's manager link in step with membership. Clear empties the list before
 * deleting, so nothing released during its loop edits the list being walked.
 */
#include "eng/engImageManager.h"

#include <algorithm>

#include "eng/engFile.h"
#include "eng/engImagePack.h"
#include "eng/engImagePart.h"
#include "eng/engLog.h"

namespace {

// A managed image released by anybody comes back here.
void HandBack(engImageManager* manager, engImage* image)
{
    manager->ReleaseImage(image);
}

}  // namespace

engImageManager::engImageManager()
{
    engImage::SetManagerReleaseHook(&HandBack);
}

engImageManager::~engImageManager()
{
    // Qualified, so this class's Clear runs even though it is virtual.
    engImageManager::Clear();
}

void engImageManager::Clear()
{
    // Taken out first: releasing a managed image would come back to the list.
    std::vector<engImage*> images;
    images.swap(m_images);
    for (engImage* image : images) {
        // The link is cleared before Release, so the image no longer points at this manager while
        // it is released and deleted.
        image->SetManager(nullptr);
        image->Release();
        delete image;
    }
}

engImage* engImageManager::CreateImage(const WString& name, const engRect* part, int unused)
{
    (void)unused;
    // The rectangle is copied into the part; a null rectangle gives a whole image.
    engImage* image = part ? new engImagePart(*part) : new engImage();
    image->Load(name);
    if (!image->IsInited()) {
        String line = "can't load '";
        line += engStringConverter::Instance()->ToUtf8(name.c_str());
        line += "' image";
        LogWrite(kLogWarning, line);
    }
    // Registered even after a failed load, so Clear still deletes it.
    Register(image);
    return image;
}

engImage* engImageManager::CreateImage(const char* utf8Name, const engRect* part, int unused)
{
    return CreateImage(engStringConverter::Instance()->FromUtf8(utf8Name ? utf8Name : ""), part, unused);
}

engImagePack* engImageManager::CreatePack(const WString& name)
{
    engImagePack* pack = new engImagePack(this);
    pack->Load(name);
    return pack;
}

engImagePack* engImageManager::CreatePack(const char* utf8Name)
{
    return CreatePack(engStringConverter::Instance()->FromUtf8(utf8Name ? utf8Name : ""));
}

void engImageManager::ReleaseByParam(int tag)
{
    size_t i = 0;
    while (i < m_images.size()) {
        engImage* image = m_images[i];
        if (image->GetParam() == tag)
            DeleteImage(image);  // the list shrinks; the walk stays here
        else
            ++i;
    }
}

void engImageManager::ReleaseImage(engImage* image)
{
    if (!image)
        return;
    // Unregister clears the image's link before Release.
    Unregister(image);
    image->Release();
}

void engImageManager::DeleteImage(engImage*& image)
{
    if (!image)
        return;
    Unregister(image);
    image->Release();
    delete image;
    image = nullptr;
}

void engImageManager::PrecacheAll()
{
    for (size_t i = 0; i < m_images.size(); ++i)
        m_images[i]->Precache();
}

void engImageManager::UnprecacheAll()
{
    for (size_t i = 0; i < m_images.size(); ++i)
        m_images[i]->Unprecache();
}

void engImageManager::Register(engImage* image)
{
    if (!image)
        return;
    // Listed once: the list owns what it holds.
    if (!Contains(image))
        m_images.push_back(image);
    // Set even when the image was already listed, so a repeated Register is harmless.
    image->SetManager(this);
}

void engImageManager::Unregister(engImage* image)
{
    auto it = std::find(m_images.begin(), m_images.end(), image);
    if (it == m_images.end())
        return;
    m_images.erase(it);
    image->SetManager(nullptr);
}

bool engImageManager::Contains(const engImage* image) const
{
    return std::find(m_images.begin(), m_images.end(), image) != m_images.end();
}
