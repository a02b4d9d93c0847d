// The "input" kind: a one-line text field on the text label. It takes
// characters from the keyboard, keeps a blinking caret, filters characters
// by type and length, draws the edited text in the label's font and style,
// reports every change (event 9 with the text), and asks the Engine library
// for an on-screen keyboard on platforms that have one. While the field is
// empty and not focused the label's own text shows as a placeholder.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "eng/engImage.h"
#include "eng/layout/engLayoutText.h"

class engLayoutInput : public engLayoutText {
public:
    // Which characters are taken.
    enum Type : int32_t { kAny = 0, kDigits = 1, kDigitsLettersSpace = 2, kLettersSpace = 3 };
    static constexpr float kBlinkTime = 0.5f;

    engLayoutInput();
    ~engLayoutInput() override;

    virtual void SetCaretImage(const char* name);
    virtual const char* GetCaretImage() const { return m_caretImageName.c_str(); }
    // Both empty the edited text (without an event).
    virtual void SetType(int32_t type);
    virtual int32_t GetType() const { return m_type; }
    virtual void SetMaxLen(int32_t maxLen);
    virtual int32_t GetMaxLen() const { return m_maxLen; }
    virtual void SetCaretOffset(const vec2<float>& offset);
    virtual vec2<float> GetCaretOffset() const { return m_caretOffset; }
    // Puts the caret before character index (held to the text) and restarts
    // its blinking.
    virtual void SetCaret(int32_t index);
    // Event 9 with the edited text.
    virtual void NotifyTextChanged();
    // Lays the label out for the edited text (when focused or not empty).
    virtual void RefreshDisplay();

    void FitCaretImage();

    void OnLinesLaidOut(int32_t runCount) override;
    void OnDraw() override;
    void OnUpdate(float dt) override;
    void OnFocus(bool focused) override;
    void OnClick(int32_t button, bool pressed) override;
    void OnKeyInput(int32_t key, bool pressed) override;
    void OnCharInput(int32_t character) override;
    int32_t OnPrecache() override;
    int32_t OnUnprecache() override;
    void OnRequest(const engLayoutRequest& request) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;
    void CollectResources(std::vector<String>& names) override;

    const WString& GetEditText() const { return m_editText; }
    int32_t GetCaret() const { return m_caret; }
    vec2<float> GetCaretPos() const { return m_caretPos; }
    vec2<float> GetCaretScale() const { return m_caretScale; }
    bool IsFocused() const { return m_focused; }
    bool IsCaretVisible() const { return m_caretVisible; }

private:
    bool Accepts(char16_t c) const;
    int TextWidth(const WString& text) const;
    int Length() const { return static_cast<int>(m_editText.size()); }
    static bool OnScreenKeyboardPlatform();

    String m_caretImageName;
    engImage m_caretImage;
    int32_t m_type = kAny;
    int32_t m_maxLen = 0;
    bool m_focused = false;
    WString m_editText;
    bool m_caretVisible = false;
    int32_t m_caret = 0;
    vec2<float> m_caretPos{0.0f, 0.0f};
    vec2<float> m_caretScale{1.0f, 1.0f};
    vec2<float> m_caretOffset{0.0f, 0.0f};
    float m_blinkTimer = 0.0f;
    bool m_refreshPending = false;
    // The on-screen keyboard this program asked for is up.
    static inline bool s_keyboardShown = false;
};
