/*
 * Keeps a persistent count, a never value and an optional later time stamp in rateApp.xml under
 * the user data folder, tied to the running app version. Instance creates the single object and
 * loads it on first use, while Current returns it only if it already exists. Load discards the
 * count and never value and saves again when the stored version differs from the current one.
 */
#include "eng/engRateApp.h"

#include <cstdlib>

#include "eng/engFileSystem.h"
#include "eng/engXml.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

engRateApp* s_rateApp = nullptr;

WString FilePath()
{
    return GetUserDataFolder() + u"rateApp.xml";
}

const char16_t* AppVersion()
{
    return g_engine ? g_engine->GetTextSetting(kTextAppVersion) : u"";
}

}  // namespace

engRateApp* engRateApp::Instance()
{
    if (!s_rateApp) {
        s_rateApp = new engRateApp();
        s_rateApp->Load();
    }
    return s_rateApp;
}

engRateApp* engRateApp::Current()
{
    return s_rateApp;
}

engRateApp::engRateApp()
{
    SetDefaults();
}

void engRateApp::SetDefaults()
{
    m_count = 0;
    m_later = engDateTime();
    m_later.FromTimeStamp(0);
    m_never = 0;
    m_laterSet = 0;
}

void engRateApp::Load()
{
    SetDefaults();
    engXml xml;
    // A missing or unreadable file keeps the defaults and skips the version check and the save.
    if (!xml.Load(FilePath().c_str()))
        return;
    const engXmlNode& root = xml.Root();
    root.GetInt("count", m_count);
    WString storedVersion;
    root.GetAttributeWide("version", storedVersion);
    root.GetInt("never", m_never);
    String later;
    // later is only read while never is zero; Save likewise writes at most one of the two.
    if (m_never == 0 && root.GetAttribute("later", later)) {
        // Seconds since 1970 do not fit "%d" after 2038: read them unsigned.
        unsigned long long stamp = std::strtoull(later.c_str(), nullptr, 10);
        m_laterSet = 1;
        // Stamps above 32 bits are held at 0xffffffff rather than wrapping.
        m_later.FromTimeStamp(static_cast<uint32_t>(stamp > 0xffffffffull ? 0xffffffffull : stamp));
    }
    if (Platform::string_compare(storedVersion.c_str(), AppVersion(), false) != 0) {
        m_count = 0;
        m_never = 0;
        Save();
    }
}

void engRateApp::Save()
{
    engXml xml;
    engXmlNode& root = xml.CreateRoot("settings");
    root.SetInt("count", m_count);
    root.SetVersion(AppVersion());
    if (m_never != 0)
        root.SetInt("never", m_never);
    else if (m_laterSet == 1)
        root.SetAttribute("later", UIntToString(m_later.GetTimeStamp()).c_str());
    xml.Save(FilePath().c_str());
}
