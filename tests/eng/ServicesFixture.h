// A headless engine with an application object (so the frame callback runs
// the framework services and the log writes), and a log recorder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eng/engGameApp.h"
#include "eng/engLog.h"
#include "tests/support/TestSupport.h"

class LogRecorder : public engLog::Listener {
public:
    LogRecorder() { engLog::Instance()->AddListener(this); }
    ~LogRecorder() override { engLog::Instance()->RemoveListener(this); }
    void OnLog(const char16_t* text, int level) override { lines.push_back({testsupport::U8(text), level}); }

    int Count(const std::string& part, int level) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += (l.level == level && l.text.find(part) != std::string::npos) ? 1 : 0;
        return n;
    }

    struct Line {
        std::string text;
        int level;
    };
    std::vector<Line> lines;
};

class ServicesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        MakeApp();
        engLog::Instance()->SetLevelMask(0xffff);
    }
    void TearDown() override
    {
        app.reset();
        EngineTest::TearDown();
    }
    virtual void MakeApp()
    {
        app = std::make_unique<engGameApp>(u"1.0");
        app->Init();
    }
    // One frame of the engine: the frame callback (update, fixed steps,
    // services, event pump) and the draw callback.
    void Frame(double seconds)
    {
        engine->SetFrameTime(seconds);
        engine->RunFrames(1);
    }

    std::unique_ptr<engGameApp> app;
};
