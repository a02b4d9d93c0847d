// The "group" kind: a container that can lay its children out on a grid
// and make them act as one control: a radio group of checkable buttons, a
// tab group that also shows the pages of the chosen tab, or a relay that
// names its children's "init" reports after itself. It draws nothing.
#pragma once

#include <cstdint>

#include "eng/layout/engLayoutObject.h"

class engLayoutGroup : public engLayoutObject {
public:
    enum Role : int32_t { kRoleNone = 0, kRoleRadio = 1, kRoleRelay = 2, kRoleTabs = 3 };

    engLayoutGroup();
    ~engLayoutGroup() override = default;

    // Places the children on the inner lines of a grid of cols + 1 columns.
    virtual void Realign();

    int32_t OnInit() override;
    void OnChildAdded(engLayoutObject* child) override;
    void OnChildRemoved(engLayoutObject* child) override;
    void OnChildTransformChanged(engLayoutObject* child) override;
    void OnTransformUpdated() override;
    void OnChildEvent(const engLayoutRequest& request) override;
    void OnRequest(const engLayoutRequest& request) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

    // Checks or unchecks the child quietly; in a tab group its page groups
    // are shown or hidden with it.
    void SelectChild(engLayoutObject* child, bool on);

    int32_t GetRole() const { return m_role; }
    void SetRole(int32_t role) { m_role = role; }
    bool IsGridOn() const { return m_gridOn; }
    void SetGridOn(bool on) { m_gridOn = on; }
    int32_t GetCols() const { return m_cols; }
    void SetCols(int32_t cols) { m_cols = cols; }
    engLayoutObject* GetSelected() const { return m_selected; }

private:
    int32_t m_role = kRoleNone;
    bool m_gridOn = false;
    int32_t m_cols = 1;
    bool m_busy = false;
    engLayoutObject* m_selected = nullptr;
};
