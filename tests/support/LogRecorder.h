// Records every line the engine log accepts while it exists.
#pragma once

#include <string>
#include <vector>

#include "eng/engLog.h"
#include "tests/support/TestSupport.h"

class LogRecorder : public engLog::Listener {
public:
    LogRecorder() { engLog::Instance()->AddListener(this); }
    ~LogRecorder() override { engLog::Instance()->RemoveListener(this); }
    void OnLog(const char16_t* text, int level) override { lines.push_back({testsupport::U8(text), level}); }

    // Lines of the level that contain part.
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
