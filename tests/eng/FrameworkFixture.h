// A framework test: the headless engine with fresh folders (EngineTest) and
// an application object, so that the log writes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "eng/engFile.h"
#include "eng/engGameApp.h"
#include "eng/engLog.h"
#include "tests/support/TestSupport.h"

class FrameworkTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Keeps debug output from being echoed while the log still writes through the application
        // created below.
        engine->SetEchoDebugOutput(false);
        g_engine->SetTextSetting(kTextCommandLine, u"Delvorun");
        app = std::make_unique<engGameApp>(u"1.0");
        // Sets every bit of the low 16, so messages of each level reach the log.
        engLog::Instance()->SetLevelMask(0xffff);
    }
    void TearDown() override
    {
        // The application goes before the engine's teardown, since it works through the engine.
        app.reset();
        EngineTest::TearDown();
    }

    // Paths inside the fresh user and data folders that EngineTest makes for each test.
    std::filesystem::path User(const std::string& name) const { return std::filesystem::path(userDir) / name; }
    std::filesystem::path Data(const std::string& name) const { return std::filesystem::path(dataDir) / name; }
    void WriteData(const std::string& name, const std::string& bytes) { WriteDataFile(name, bytes); }
    static std::string ReadAll(const std::filesystem::path& p) { return testsupport::ReadHostFile(p.string()); }

    std::unique_ptr<engGameApp> app;
};
