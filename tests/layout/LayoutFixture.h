// Layout tests: a headless engine, an application object, the game's data
// folder and tests/data as read-only data roots, and helpers to record what
// objects are asked to do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eng/engGameApp.h"
#include "eng/engInput.h"
#include "eng/engLog.h"
#include "eng/layout/engLayout.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TestSupport.h"

using LogLines = LogRecorder;

// An object that notes its hooks in a shared journal.
class ProbeObject : public engLayoutObject {
public:
    explicit ProbeObject(const char* name, std::vector<std::string>* journal = nullptr) : m_journal(journal)
    {
        SetNameDirect(name);
    }
    void OnDraw() override { Note("draw"); }
    void OnHover(bool inside) override { Note(inside ? "hover in" : "hover out"); }
    void OnPointerMove(int32_t, int32_t) override { Note("move"); }
    void OnClick(int32_t button, bool pressed) override { Note("click " + std::to_string(button) + (pressed ? " down" : " up")); }
    void OnFocus(bool focused) override { Note(focused ? "focus" : "unfocus"); }
    void OnRequest(const engLayoutRequest& r) override { Note("request " + std::to_string(r.kind)); }
    void OnKeyInput(int32_t key, bool) override { Note("key " + std::to_string(key)); }
    void OnNameChanged() override { Note("renamed"); }
    void Note(const std::string& what)
    {
        if (m_journal)
            m_journal->push_back(GetName() + " " + what);
    }

private:
    std::vector<std::string>* m_journal;
};

class LayoutTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine->AddDataRoot(testsupport::TestDataDir() + "../../data");
        UseTestDataRoot();
        app = std::make_unique<engGameApp>(u"1.0");
        engLog::Instance()->SetLevelMask(0xffff);
        SetPointer(-1000, -1000);
    }
    void TearDown() override
    {
        app.reset();
        EngineTest::TearDown();
    }
    static void SetPointer(int x, int y)
    {
        engInput::Instance()->pointerX = x;
        engInput::Instance()->pointerY = y;
    }
    // The texts of the queued events, oldest first: "name:value".
    static std::vector<std::string> Events(engLayout& layout)
    {
        std::vector<std::string> out;
        for (int i = 0; i < layout.GetEventCount(); ++i) {
            const engLayoutRequest& r = layout.GetEvent(i);
            String value;
            r.value.ToString(value);
            out.push_back(r.name.GetString() + ":" + value);
        }
        return out;
    }

    std::unique_ptr<engGameApp> app;
};
