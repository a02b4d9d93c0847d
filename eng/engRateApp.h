// The stored state of the reminder that asks the user to rate the game:
// "rateApp.xml" in the user data folder. A file written by another version
// of the application has its count and "never" answer reset.
#pragma once

#include <cstdint>

#include "eng/engDateTime.h"

class engRateApp {
public:
    // Made on first use; reads the file.
    static engRateApp* Instance();
    static engRateApp* Current();

    // Reads the file over the defaults; a missing file leaves them and
    // writes nothing.
    void Load();
    void Save();

    int GetCount() const { return m_count; }
    bool IsNever() const { return m_never != 0; }
    bool HasLater() const { return m_laterSet != 0; }
    engDateTime& GetLater() { return m_later; }

private:
    engRateApp();
    void SetDefaults();

    int32_t m_count = 0;
    engDateTime m_later;
    int32_t m_never = 0;
    int32_t m_laterSet = 0;
};
