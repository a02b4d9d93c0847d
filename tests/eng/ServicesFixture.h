// A headless engine with an application object (so the frame callback runs
// the framework services and the log writes), and a log recorder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eng/engGameApp.h"
#include "eng/engLog.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TestSupport.h"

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
