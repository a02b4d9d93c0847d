// The engine log: the program's one diagnostic channel. Lines go to the
// listeners, are filtered by a level mask and appended to a file in the
// user data folder that starts with a header.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BaseString.h"
#include "eng/engFile.h"

enum engLogLevel : uint32_t {
    kLogDebug = 1,
    kLogInfo = 2,
    kLogWarning = 4,
    kLogError = 8,
    kLogCritical = 16,
    kLogMessage = 32,
};

class engLogMessage {
public:
    engLogMessage(uint32_t level, const String& utf8Text);
    uint32_t GetLevel() const { return m_level; }
    const char16_t* GetText() const { return m_text.c_str(); }

private:
    uint32_t m_level;
    WString m_text;
};

class engLog {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnLog(const char16_t* text, int level) = 0;
    };

    static engLog* Instance();

    // The file name becomes the letters and digits of name plus ".log", in
    // the user data folder; the next line starts the file afresh.
    void SetName(const char16_t* name);
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);
    void Write(const engLogMessage& message);
    void Info(const char* text);

    uint32_t GetLevelMask() const { return m_levelMask; }
    void SetLevelMask(uint32_t mask) { m_levelMask = mask; }
    void SetTimestamps(bool on) { m_timestamps = on ? 1 : 0; }
    const WString& GetName() const { return m_name; }
    const WString& GetPath() const { return m_path; }

private:
    engLog();
    void WriteHeader();

    WString m_name;
    WString m_path;
    uint8_t m_timestamps = 1;
    uint8_t m_headerPending = 0;
    uint32_t m_levelMask = 0xffff;
    engTextFile m_file;
    std::vector<Listener*> m_listeners;
};

// Shorthand for the usual pattern: a message of a level, written at once.
void LogWrite(uint32_t level, const String& utf8Text);
