// The "button" kind: an image holder with four pictures (normal, hovered,
// pressed, disabled) and two sounds (hover, click) that follows the pointer
// and raises "click" and "unclick". A checkable button toggles a checked
// state on each press and reports it as a named true/false value, which
// groups use for radio behaviour. The "checkbox" kind is a button that is
// always checkable and draws its check mark over its box.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "eng/layout/engLayoutImageHolder.h"

class engLayoutButton : public engLayoutImageHolder {
public:
    enum State : int32_t { kNormal = 0, kHovered = 1, kPressed = 2 };
    enum Image : int32_t { kImageNormal = 0, kImageHovered = 1, kImagePressed = 2, kImageDisabled = 3 };
    enum Sound : int32_t { kSoundHover = 0, kSoundClick = 1 };

    engLayoutButton();
    ~engLayoutButton() override = default;

    // A button that was checkable and checked is unchecked first.
    virtual void SetCheckable(bool checkable);
    virtual bool IsCheckable() const { return m_checkable; }
    virtual void SetChecked(bool checked);
    virtual bool IsChecked() const { return m_checked; }
    virtual void SetValue(const String& value) { m_value = value; }
    virtual const String& GetValue() const { return m_value; }
    virtual void SetPixelMask(bool mask) { m_pixelMask = mask; }
    virtual bool GetPixelMask() const { return m_pixelMask; }

    int32_t OnInit() override;
    int32_t OnPrecache() override;
    void OnDraw() override;
    void OnHover(bool inside) override;
    void OnClick(int32_t button, bool pressed) override;
    void OnRequest(const engLayoutRequest& request) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

protected:
    // Image 1, or image 0 on a mobile device or when image 1 cannot be drawn.
    void DrawHoveredImage();
    void StartEffect();
    // Pressed look and running effect when checked; otherwise the hovered or
    // normal look, and the effect stops at once.
    void ShowChecked(bool checked);
    // The checked state goes to the parent directly and to the screen.
    void ReportChecked(bool toParent);
    void DrawEffect();

    bool m_checkable = false;
    bool m_checked = false;
    bool m_pixelMask = false;
    String m_value;
};

class engLayoutCheckbox : public engLayoutButton {
public:
    engLayoutCheckbox();
    ~engLayoutCheckbox() override = default;

    // Always makes the check box checkable.
    void SetCheckable(bool checkable) override;
    void OnDraw() override;
};
