/*
 * Sends each log line to the listeners, the debug console and a text file in the user data folder.
 * Write drops the message when no engGameApp is current or when its level is not in the mask.
 * Otherwise it builds the line from an optional time, a level prefix and the text. After SetName,
 * the first line truncates the file and writes a header; each later line reopens the file to
 * append and closes it again.
 */
#include "eng/engLog.h"

#include <algorithm>
#include <cwctype>

#include "eng/engGameApp.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

// Level values are single bits; kLogInfo, kLogMessage and any combined value such as 3 get no
// prefix.
const char16_t* LevelPrefix(uint32_t level)
{
    switch (level) {
    case kLogDebug: return u"d ";
    case kLogWarning: return u"w ";
    case kLogError: return u"e ";
    case kLogCritical: return u"c ";
    default: return u"";
    }
}

WString Format2(const char16_t* fmt, int value)
{
    char16_t buf[32];
    Platform::string_format(buf, 32, fmt, value);
    return WString(buf);
}

}  // namespace

// The UTF-8 text is converted to wide once here, so listeners and Write read the stored wide copy.
engLogMessage::engLogMessage(uint32_t level, const String& utf8Text)
    : m_level(level), m_text(engStringConverter::Instance()->FromUtf8(utf8Text.c_str()))
{
}

engLog* engLog::Instance()
{
    // Created on the first call and never deleted.
    static engLog* s_log = new engLog();
    return s_log;
}

engLog::engLog()
{
    SetName(u"engine");
}

void engLog::SetName(const char16_t* name)
{
    m_name.clear();
    // Only letters and digits are kept: u"my game!" becomes "mygame.log"; a null or empty name
    // gives ".log".
    for (const char16_t* p = name; p && *p; ++p) {
        if (std::iswalnum(static_cast<wint_t>(*p)))
            m_name.push_back(*p);
    }
    m_name += u".log";
    m_path.clear();
    // Without an engine the path is the bare name.
    if (g_engine)
        m_path = g_engine->GetTextSetting(kTextUserDataFolder);
    m_path += m_name;
    // Makes the next Write truncate the file and start it with a header.
    m_headerPending = 1;
}

void engLog::AddListener(Listener* listener)
{
    // Null listeners and duplicates are ignored.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void engLog::RemoveListener(Listener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void engLog::Info(const char* text)
{
    // A null text is logged as an empty info line.
    Write(engLogMessage(kLogInfo, String(text ? text : "")));
}

void engLog::Write(const engLogMessage& message)
{
    if (!engGameApp::Current())
        return;
    uint32_t level = message.GetLevel();
    // The level is tested as a bit against the mask; the default 0xffff passes all six levels.
    if ((level & m_levelMask) == 0)
        return;
    // Iterating a copy lets a listener add or remove listeners inside OnLog.
    for (Listener* l : std::vector<Listener*>(m_listeners))
        l->OnLog(message.GetText(), static_cast<int>(level));

    WString line;
    if (m_timestamps && g_engine) {
        EngineTimeOfDay t;
        g_engine->GetTimeOfDay(t);
        // The placeholders are replaced in order: 9:05:03 gives "09:05:03: ".
        line = u"%1:%2:%3: ";
        ReplaceArg(line, Format2(u"%02d", t.hour));
        ReplaceArg(line, Format2(u"%02d", t.minute));
        ReplaceArg(line, Format2(u"%02d", t.second));
    }
    line += LevelPrefix(level);
    line += message.GetText();

    if (g_engine && g_engine->GetFlag(kFlagConsole) && level != kLogMessage)
        g_engine->DebugOutput(line.c_str());

    if (m_headerPending) {
        // When the user data folder path does not open, the bare name is tried instead. If neither
        // opens, the header stays pending and the next line tries again.
        if (!m_file.Open(m_path.c_str(), engFile::kWrite)) {
            m_path = m_name;
            m_file.Open(m_path.c_str(), engFile::kWrite);
        }
        if (m_file.IsOpen()) {
            m_headerPending = 0;
            WriteHeader();
        }
    } else {
        // Opening and closing per line leaves the file complete after every write.
        m_file.Open(m_path.c_str(), engFile::kAppend);
    }
    if (m_file.IsOpen()) {
        String utf8 = engStringConverter::Instance()->ToUtf8(line.c_str());
        utf8 += "\n";
        m_file.WriteString(utf8.c_str());
        m_file.Close();
    }
}

void engLog::WriteHeader()
{
    EngineDate date;
    if (g_engine)
        g_engine->GetDate(date);
    auto setting = [](int id) -> String {
        return g_engine ? engStringConverter::Instance()->ToUtf8(g_engine->GetTextSetting(id)) : String();
    };
    String header = "Log Started (%1.%2.%3)\n";
    ReplaceArg(header, StringFormat("%02d", date.day));
    ReplaceArg(header, StringFormat("%02d", date.month));
    ReplaceArg(header, StringFormat("%04d", date.year));
    header += "Engine version: " + setting(kTextEngineVersion) + "\n";
    header += "App: '" + setting(kTextAppTitle) + "', version " + setting(kTextAppVersion) + "\n";
    header += "Language: " + setting(kTextLanguage) + "\n";
    header += "--------------------------------------\n";
    m_file.WriteString(header.c_str());
}

void LogWrite(uint32_t level, const String& utf8Text)
{
    engLog::Instance()->Write(engLogMessage(level, utf8Text));
}
