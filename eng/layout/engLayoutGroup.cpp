/*
 * Lays out and coordinates a container's children. Realign places children on a grid whenever the
 * group initialises, gains or loses a child, or a child or the group moves. OnChildEvent turns
 * child reports into radio or tab selection, or relays "init" reports, according to the role.
 * m_busy is shared by both paths so that changes the group makes to its own children do not feed
 * back into it.
 */
#include "eng/layout/engLayoutGroup.h"

#include <algorithm>

#include "platform/engine/Platform.h"

engLayoutGroup::engLayoutGroup()
{
    // Visible and freely sized, but it draws nothing, does not update itself, ignores the pointer
    // and is skipped by focus search.
    m_flags |= (1u << kFlagVisible) | (1u << kFlagFreeSize);
    m_flags &= ~((1u << kFlagDrawSelf) | (1u << kFlagUpdateSelf) | (1u << kFlagPointerHandling));
    m_skipInFocusSearch = true;
}

void engLayoutGroup::Realign()
{
    // m_busy stops re-entry: moving a child calls OnChildTransformChanged, which would otherwise
    // start Realign again.
    if (m_busy || !m_gridOn)
        return;
    m_busy = true;
    // A column count below 1 lays the children out in one column.
    const int cols = std::max(1, m_cols);
    const int n = GetChildCount();
    const float W = m_size.x;
    const float H = m_size.y;
    // Worked example: W 300, cols 2 and 4 children give rows 2 and cellW 100. Child 0 goes to x =
    // 100 - 150 = -50 and child 3 (c 1, r 1) to x = 200 - 150 = 50, at y = 2H/3 - H/2 = H/6.
    const int rows = n / cols;
    const float cellW = W / static_cast<float>(cols + 1);
    const float cellH = H / static_cast<float>(rows + 1);
    for (int i = 0; i < GetChildCount(); ++i) {
        const int c = i % cols;
        const int r = i / cols;
        GetChild(i)->SetCenter(static_cast<float>(c + 1) * cellW - W / 2.0f,
                               static_cast<float>(r + 1) * cellH - H / 2.0f);
    }
    m_busy = false;
}

int32_t engLayoutGroup::OnInit()
{
    Realign();
    return 1;
}

void engLayoutGroup::OnChildAdded(engLayoutObject* child)
{
    (void)child;
    Realign();
}

void engLayoutGroup::OnChildRemoved(engLayoutObject* child)
{
    if (child == m_selected)
        m_selected = nullptr;
    Realign();
}

void engLayoutGroup::OnChildTransformChanged(engLayoutObject* child)
{
    (void)child;
    Realign();
}

void engLayoutGroup::OnTransformUpdated()
{
    Realign();
}

void engLayoutGroup::SelectChild(engLayoutObject* child, bool on)
{
    if (!child)
        return;
    // Sends the on or off value as a param request with no sender, then refreshes the child with a
    // zero-time update.
    child->ProcessRequest(engLayoutRequest(nullptr, kRequestKindParam, "", engVariant(on)));
    if (m_role == kRoleTabs) {
        for (int i = 0; i < child->GetChildCount(); ++i) {
            engLayoutObject* page = child->GetChild(i);
            // In a tab group, only children whose kind is "group" (compared without case) are
            // treated as pages and follow the tab's state.
            if (Platform::string_compare(page->GetKindName(), "group", false) == 0)
                page->SetFlag(kFlagVisible, on);
        }
    }
    child->Update(0.0f);
}

void engLayoutGroup::OnChildEvent(const engLayoutRequest& request)
{
    // Only reports from the group's own children are handled, and none while the group is busy
    // selecting.
    if (m_busy || !request.sender || IndexOfChild(request.sender) < 0)
        return;
    engLayoutObject* sender = request.sender;
    if (m_role == kRoleRadio || m_role == kRoleTabs) {
        bool ignored = false;
        // Radio and tab groups react only to param reports whose value reads as a bool. The chosen
        // child is checked and every sibling unchecked.
        if (request.kind != kRequestKindParam || !request.value.ToBool(ignored))
            return;
        m_busy = true;
        SelectChild(sender, true);
        for (int i = 0; i < GetChildCount(); ++i) {
            engLayoutObject* other = GetChild(i);
            if (other != sender)
                SelectChild(other, false);
        }
        // The group reports the sender's request name as its own param value while still busy.
        FireEvent(kRequestKindParam, engVariant(String(request.name.c_str())), nullptr);
        m_busy = false;
        // Choosing the child that was already selected also makes it fire a "click" event, after
        // m_busy is cleared.
        if (sender == m_selected)
            sender->FireEvent(kRequestEvent, engVariant("click"), nullptr);
        m_selected = sender;
    } else if (m_role == kRoleRelay) {
        // Relay: when a child reports "init" (compared without case), that child fires its own var
        // as a param value, named by the group's var.
        if (request.kind != kRequestEvent || m_var.empty())
            return;
        String text;
        if (!request.value.ToString(text) || Platform::string_compare(text.c_str(), "init", false) != 0)
            return;
        sender->FireEvent(kRequestKindParam, engVariant(String(sender->GetVar())), m_var.c_str());
    }
}

void engLayoutGroup::OnRequest(const engLayoutRequest& request)
{
    if (m_role != kRoleRadio && m_role != kRoleTabs)
        return;
    String text;
    // A string param is passed to every child as a request of the next kind, named by the string.
    // Any other request unchecks all children.
    if (request.kind == kRequestKindParam && request.value.ToString(text)) {
        for (int i = 0; i < GetChildCount(); ++i)
            GetChild(i)->ProcessRequest(engLayoutRequest(nullptr, kRequestKindParam + 1, text.c_str(), engVariant()));
        return;
    }
    for (int i = 0; i < GetChildCount(); ++i)
        SelectChild(GetChild(i), false);
}

void engLayoutGroup::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    element.GetInt("role", m_role);
    element.GetBool("align", m_gridOn);
    element.GetInt("cols", m_cols);
}

void engLayoutGroup::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    element.SetInt("role", m_role);
    if (m_gridOn)
        element.SetAttribute("align", "1");
    // cols is written only when positive, so a value of 0 or below is not saved.
    if (m_cols > 0)
        element.SetInt("cols", m_cols);
}
