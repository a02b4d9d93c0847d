#include "eng/engResource.h"

#include "eng/engFile.h"

void engFileResource::Load(const WString& path)
{
    const WString copy = path;  // the argument may be our own path, which Release empties
    Release();
    m_state = 0;
    m_path = copy;
    Init();
}

void engFileResource::Load(const char* utf8Path)
{
    Load(engStringConverter::Instance()->FromUtf8(utf8Path ? utf8Path : ""));
}
