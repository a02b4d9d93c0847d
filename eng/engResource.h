// The life cycle of everything loaded from data: Init finds or creates the
// data, Precache makes it ready for drawing, Unprecache gives the drawing
// data back, Release forgets everything.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "eng/engObject.h"

class engAbstractResource : public engObject {
public:
    engAbstractResource() = default;
    ~engAbstractResource() override = default;
    engAbstractResource(const engAbstractResource&) = delete;
    engAbstractResource& operator=(const engAbstractResource&) = delete;

    void Init() override {}
    void Release() override {}
    int IsInited() const override { return m_state; }
    virtual int GetCode() const { return m_code; }
    // True when ready for drawing.
    virtual bool Precache() = 0;
    virtual void Unprecache() = 0;
    virtual bool IsPrecached() const { return m_precached != 0; }
    // A caller's tag; the image manager releases all images of one tag.
    virtual void SetParam(int param) { m_param = param; }
    virtual int GetParam() const { return m_param; }

protected:
    int32_t m_param = -1;
    int32_t m_code = -1;
    int32_t m_precached = 0;
};

class engFileResource : public engAbstractResource {
public:
    // Release, forget the state, take the path and Init; IsInited tells
    // whether it worked.
    virtual void Load(const WString& path);
    // The UTF-8 path converted to wide text, then as above.
    virtual void Load(const char* utf8Path);

    const WString& GetPath() const { return m_path; }

protected:
    WString m_path;
};
