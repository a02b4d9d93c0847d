// Helpers shared by the windowed backend's tests.
#pragma once

#include "platform/engine/sdl/SdlEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace sdltest {

// A scratch folder removed at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("delvora_sdl_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::u16string Wide(const std::string& s) { return EngineBase::ToWide(s); }

}  // namespace sdltest

// Makes an SdlEngine with an open window of the given size, or skips the test
// when no display can be opened.
#define SDLTEST_OPEN_WINDOW(engine, w_, h_)                                  \
    do {                                                                            \
        if (!(engine).VideoAvailable()) GTEST_SKIP() << "no display";               \
        EngineVideoMode mode_;                                                      \
        mode_.width = (w_);                                                      \
        mode_.height = (h_);                                                    \
        if (!(engine).SetVideoMode(mode_)) GTEST_SKIP() << "no window";             \
    } while (0)
