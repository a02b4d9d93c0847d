/*
 * Base node of a layout tree: it holds a local transform, a lazily composed world transform and
 * oriented box, a size, flag bits, colour and alpha, a name, a var and an owned list of children.
 * Init, Release, Precache and Unprecache run the subclass hooks in a fixed order and recurse over
 * the children, and Update precaches lazily each frame before calling OnUpdate. Setters mark
 * transforms dirty and notify the parent, while getters recompose the world transform on demand.
 * Pointer events, draws and requests walk the whole subtree. ReadXml and WriteXml save and load
 * subtrees through the factory registry, and Clone copies an object by writing it to XML and
 * reading it back.
 */
#include "eng/layout/engLayoutObject.h"

#include <cmath>

#include "eng/engInput.h"
#include "eng/engLocal.h"
#include "eng/engLog.h"
#include "eng/layout/engLayout.h"
#include "eng/layout/engLayoutArrange.h"
#include "eng/layout/engLayoutFactory.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

// A null pointer counts as an empty string, so null and "" match each other and match an object
// whose name or var is empty.
bool SameText(const char* a, const char* b)
{
    return Platform::string_compare(a ? a : "", b ? b : "", false) == 0;
}

// Reads the current pointer from the engInput singleton, so a hover check can run again when the
// object moves, not only when the pointer does.
vec2<int> PointerPosition()
{
    const engInput* input = engInput::Instance();
    return vec2<int>(input->pointerX, input->pointerY);
}

// The inverse of an affine matrix; the identity when it cannot be inverted.
Matrix3 InverseAffine(const Matrix3& m)
{
    // The layout is [m0 m1 m2; m3 m4 m5], with the translation in m2 and m5. The inverse takes the
    // 2x2 adjugate over det and maps the translation back through it. Example: scale 2 and move 10
    // in x gives det 4, r0 = r4 = 0.5 and r2 = -5, so world x 30 maps back to local x 10.
    const float det = m[0] * m[4] - m[1] * m[3];
    Matrix3 r;
    if (det == 0.0f || !std::isfinite(det))
        return r;
    const float inv = 1.0f / det;
    r[0] = m[4] * inv;
    r[1] = -m[1] * inv;
    r[3] = -m[3] * inv;
    r[4] = m[0] * inv;
    r[2] = -(r[0] * m[2] + r[1] * m[5]);
    r[5] = -(r[3] * m[2] + r[4] * m[5]);
    return r;
}

// Halves round towards +infinity: 2.5 becomes 3 and -2.5 becomes -2.
float RoundHalfUp(float v)
{
    return std::floor(v + 0.5f);
}

}  // namespace

engLayoutObject::engLayoutObject()
{
    m_code = kLayoutObjectCode;
    // Locked and Paused start cleared. Every other listed behaviour is on until XML or SetFlag
    // changes it.
    m_flags = (1u << kFlagVisible) | (1u << kFlagEnabled) | (1u << kFlagDrawSelf) | (1u << kFlagUpdateSelf) |
              (1u << kFlagPointerHandling) | (1u << kFlagFreeSize) | (1u << kFlagConsumesClick);
    // The oriented box is kept the same size as m_size from the start, because GetOBB rebuilds it
    // only from the transform.
    m_box.SetSize(m_size);
}

engLayoutObject::~engLayoutObject()
{
    // Release does nothing unless the object was initialised (m_state nonzero). In that case it
    // has already deleted the children, and the call below finds an empty list.
    engLayoutObject::Release();
    // Children of an object that was never initialised are still ours.
    DeleteChildren();
    // The layout root itself is skipped, and ForgetObject is called with true here, whereas
    // SetLayout passes false.
    if (m_layout && m_layout != this)
        m_layout->ForgetObject(this, true);
    // The object unlinks itself from its parent's list, so deleting a child directly leaves no
    // dangling pointer in its parent.
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == this) {
                siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        m_parent = nullptr;
    }
}

void engLayoutObject::DeleteChildren()
{
    // The list is swapped out first, so m_children is already empty while children are deleted.
    // Clearing each child's m_parent stops its destructor from searching this list.
    std::vector<engLayoutObject*> children;
    children.swap(m_children);
    for (engLayoutObject* child : children) {
        child->m_parent = nullptr;
        delete child;
    }
}

// ---- Life cycle -------------------------------------------------------------------

void engLayoutObject::Init()
{
    // A nonzero OnInit result marks the object as initialised, which Release and Precache check.
    // The parent initialises before its children.
    m_state = OnInit();
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Init();
    // The "init" event is posted only when the object has a layout and a non-empty var, because
    // FireEvent drops it otherwise.
    FireEvent(kRequestEvent, engVariant("init"), nullptr);
    if (m_parent && !m_var.empty())
        m_parent->OnChildEvent(engLayoutRequest(this, kRequestEvent, m_var.c_str(), engVariant("init")));
}

void engLayoutObject::Release()
{
    if (!m_state)
        return;
    // Resources are dropped first, then the subtree is released and deleted depth-first, and
    // OnDeinit runs last, when the object no longer has children.
    Unprecache();
    std::vector<engLayoutObject*> children;
    children.swap(m_children);
    for (engLayoutObject* child : children) {
        child->Release();
        child->m_parent = nullptr;
        delete child;
    }
    OnDeinit();
    m_state = 0;
}

bool engLayoutObject::Precache()
{
    // An object that is not initialised never precaches. While OnPrecache returns 0, Update
    // retries it every frame.
    if (!m_state)
        return false;
    if (m_precached)
        return true;
    m_precached = OnPrecache();
    return m_precached != 0;
}

void engLayoutObject::Unprecache()
{
    // A zero OnUnprecache result leaves the object counted as precached, so a later Precache will
    // not call OnPrecache again.
    if (m_precached && OnUnprecache())
        m_precached = 0;
}

// ---- Frame ----------------------------------------------------------------------

void engLayoutObject::Update(float dt)
{
    // The transform is refreshed even while paused. A paused object also stops updating its whole
    // subtree.
    if (m_transformDirty) {
        m_transformDirty = false;
        UpdateWorldTransform();
    }
    if (GetFlag(kFlagPaused))
        return;
    // Children are still updated when this object is not yet precached or has UpdateSelf off.
    if (Precache() && GetFlag(kFlagUpdateSelf))
        OnUpdate(dt);
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Update(dt);
}

void engLayoutObject::UpdateWorldTransform()
{
    // Angles add and scales multiply per axis. The local position is scaled by the parent's scale,
    // rotated by the parent's angle and then offset. Example: a parent at (100,50) at 90 degrees
    // with scale 1 puts local (10,0) at (100,40).
    if (!m_parent) {
        m_world = m_local;
    } else {
        const engTransform& parent = m_parent->m_world;
        const float theta = parent.GetAngle();
        const vec2<float>& ps = parent.GetScale();
        const vec2<float>& pp = parent.GetPosition();
        m_world.SetAngle(m_local.GetAngle() + theta);
        m_world.SetScale(vec2<float>(m_local.GetScale().x * ps.x, m_local.GetScale().y * ps.y));
        const float x = m_local.GetPosition().x * ps.x;
        const float y = m_local.GetPosition().y * ps.y;
        const float rad = theta * engTransform::kDegToRad;
        const float c = std::cos(rad);
        const float s = std::sin(rad);
        m_world.SetPosition(vec2<float>(pp.x + x * c + y * s, pp.y - x * s + y * c));
    }
    // Only flags are set here. The box and the children's transforms are recomposed later, when
    // GetOBB, Update or RefreshWorldTransform reaches them.
    m_boxDirty = true;
    OnTransformUpdated();
    for (engLayoutObject* child : m_children)
        child->m_transformDirty = true;
}

void engLayoutObject::RefreshWorldTransform()
{
    // Ancestors refresh first, so the parent's m_world is current before this object composes with
    // it. The recursion is as deep as the tree.
    if (m_parent)
        m_parent->RefreshWorldTransform();
    if (m_transformDirty) {
        m_transformDirty = false;
        UpdateWorldTransform();
    }
}

engLayoutListener* engLayoutObject::ScreenListener() const
{
    return m_layout ? m_layout->GetListener() : nullptr;
}

void engLayoutObject::Draw()
{
    engLayoutListener* listener = ScreenListener();
    // When a listener exists, its answer replaces IsVisible. It is told that the draw has ended
    // even when drawing was skipped. A skipped object hides all of its children.
    bool draw = listener ? listener->OnDrawObject(this, true) : IsVisible();
    if (draw) {
        // Children flagged "before" are drawn under this object and the rest on top, each group in
        // list order.
        DrawChildrenBefore();
        DrawSelf();
        DrawChildrenAfter();
    }
    if (listener)
        listener->OnDrawObject(this, false);
}

void engLayoutObject::DrawSelf()
{
    if (!m_precached)
        return;
    // Nothing is drawn until precached, nor when the colour's alpha or the object alpha is zero.
    if (GetFlag(kFlagDrawSelf) && m_color.a > 0 && m_alpha > 0.0f)
        OnDraw();
}

void engLayoutObject::DrawChildrenAfter()
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->IsBefore())
            m_children[i]->Draw();
    }
}

void engLayoutObject::DrawChildrenBefore()
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->IsBefore())
            m_children[i]->Draw();
    }
}

void engLayoutObject::Arrange()
{
    OnArrange();
}

// ---- Input ------------------------------------------------------------------------

bool engLayoutObject::OnPointer(int32_t kind, const vec2<int>& point)
{
    // A hidden or disabled object handles nothing and does not pass the event on to its children.
    if (!IsVisible() || !IsEnabled())
        return false;
    engLayoutListener* listener = ScreenListener();
    bool result = false;
    if (GetFlag(kFlagPointerHandling)) {
        OnPointerEvent(kind, point.x, point.y);
        // Wheel events skip the hover test. Otherwise a change of inside or outside fires OnHover
        // and the listener's enter or leave, and the new state is stored afterwards.
        if (kind != engInput::kWheel) {
            const bool inside = ContainsPoint(point);
            if (inside != m_hovered) {
                OnHover(inside);
                if (listener) {
                    if (inside)
                        listener->OnHoverEnter(this);
                    else
                        listener->OnHoverLeave(this);
                }
                m_hovered = inside;
            } else if (m_hovered) {
                OnPointerMove(point.x, point.y);
            }
        }
        // Clicks reach only a hovered object. The button number is the kind's offset from
        // kRelease1 or kPress1.
        if (m_hovered) {
            switch (kind) {
            case engInput::kRelease1:
            case engInput::kRelease2:
            case engInput::kRelease3:
                OnClick(kind - engInput::kRelease1, false);
                break;
            case engInput::kPress1:
            case engInput::kPress2:
            case engInput::kPress3:
                OnClick(kind - engInput::kPress1, true);
                // Only a press can make this return true, and only when ConsumesClick is set.
                result = GetFlag(kFlagConsumesClick);
                break;
            case engInput::kMove:
            case engInput::kDrag:
                OnPointerMove(point.x, point.y);
                break;
            default:
                break;
            }
        }
    }
    // Every child gets the event whatever this object did, and the children's results are ignored.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->OnPointer(kind, point);
    return result;
}

int32_t engLayoutObject::OnKey(int32_t key, bool pressed)
{
    OnKeyInput(key, pressed);
    // The result is always 0, whatever OnKeyInput did.
    return 0;
}

void engLayoutObject::OnChar(int32_t character)
{
    OnCharInput(character);
}

void engLayoutObject::SetFocus(bool focused)
{
    OnFocus(focused);
}

void engLayoutObject::PrecacheAll()
{
    // Objects that are not initialised stay unprecached, while their children are still tried.
    Precache();
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->PrecacheAll();
}

void engLayoutObject::UnprecacheAll()
{
    Unprecache();
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->UnprecacheAll();
}

bool engLayoutObject::HitTest(const vec2<int>& point)
{
    // This object counts only when it draws itself and is visible. Children are searched even when
    // this object is hidden.
    if (GetFlag(kFlagDrawSelf) && IsVisible() && ContainsPoint(point))
        return true;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->HitTest(point))
            return true;
    }
    return false;
}

bool engLayoutObject::ThrowRequest(int32_t kind, const String& var, const engVariant& value)
{
    // The search starts at this object and goes depth-first. The request carries no sender and an
    // empty var.
    if (engLayoutObject* target = FindByVar(var.c_str())) {
        target->ProcessRequest(engLayoutRequest(nullptr, kind, "", value));
        return true;
    }
    LogWrite(kLogDebug, "engLayoutObject::ThrowRequest() Can't find '" + var + "' object in layout '" + m_name + "'");
    return false;
}

// ---- Placement ----------------------------------------------------------------------

void engLayoutObject::SetCenter(float x, float y)
{
    SetCenter(vec2<float>(x, y));
}

void engLayoutObject::SetCenter(const vec2<float>& center)
{
    // When SetPosition returns false, nothing is marked dirty or notified.
    if (!m_local.SetPosition(center))
        return;
    m_transformDirty = true;
    OnMoved();
    if (m_parent)
        m_parent->OnChildTransformChanged(this);
    // Hover follows objects that move under a pointer that stays still.
    OnPointer(engInput::kMove, PointerPosition());
}

void engLayoutObject::SetSize(float size)
{
    SetSize(vec2<float>(size, size));
}

void engLayoutObject::SetSize(float w, float h)
{
    SetSize(vec2<float>(w, h));
}

void engLayoutObject::SetSize(const vec2<float>& size)
{
    // An unchanged size is ignored. Otherwise the box is resized, the children are told, and the
    // parent is notified last.
    if (size == m_size)
        return;
    m_size = size;
    m_box.SetSize(size);
    m_transformDirty = true;
    OnResized();
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->OnParentResized();
    if (m_parent)
        m_parent->OnChildTransformChanged(this);
}

void engLayoutObject::SetScale(const vec2<float>& scale)
{
    // As with the centre, a false return from SetScale skips the dirty mark and the notifications.
    if (!m_local.SetScale(scale))
        return;
    m_transformDirty = true;
    OnScaled();
    if (m_parent)
        m_parent->OnChildTransformChanged(this);
}

void engLayoutObject::SetScale(float sx, float sy)
{
    SetScale(vec2<float>(sx, sy));
}

void engLayoutObject::SetScale(float scale)
{
    SetScale(vec2<float>(scale, scale));
}

void engLayoutObject::SetAngle(float degrees)
{
    // A false return from SetAngle skips all notifications.
    if (!m_local.SetAngle(degrees))
        return;
    m_transformDirty = true;
    OnRotated();
    if (m_parent)
        m_parent->OnChildTransformChanged(this);
}

void engLayoutObject::SetWorldCenter(const vec2<float>& point)
{
    // The centre is relative to the parent, so a world point is first mapped into the parent's
    // space. A parent with no inverse leaves the point unchanged.
    if (!m_parent) {
        SetCenter(point);
        return;
    }
    SetCenter(InverseAffine(m_parent->GetWorldMatrix()).Transform(point));
}

vec2<float> engLayoutObject::GetWorldCenter()
{
    return GetWorldTransform().GetPosition();
}

const engTransform& engLayoutObject::GetWorldTransform()
{
    RefreshWorldTransform();
    return m_world;
}

const Matrix3& engLayoutObject::GetWorldMatrix()
{
    return GetWorldTransform().GetMatrix();
}

const engOBB& engLayoutObject::GetOBB()
{
    RefreshWorldTransform();
    // The box is rebuilt from the world transform only after UpdateWorldTransform has marked it
    // dirty.
    if (m_boxDirty) {
        m_boxDirty = false;
        m_box.SetFromTransform(m_world);
    }
    return m_box;
}

vec2<float> engLayoutObject::WorldToLocal(const vec2<float>& point)
{
    // This uses the object's own world matrix, so the result is in this object's frame rather than
    // its parent's.
    return InverseAffine(GetWorldMatrix()).Transform(point);
}

vec2<float> engLayoutObject::LocalToWorld(const vec2<float>& point)
{
    return GetWorldMatrix().Transform(point);
}

bool engLayoutObject::ContainsPoint(const vec2<int>& point)
{
    return GetOBB().Contains(static_cast<float>(point.x), static_cast<float>(point.y));
}

// ---- State --------------------------------------------------------------------------

void engLayoutObject::SetVar(const char* var)
{
    // A null var is stored as an empty string.
    String text = var ? var : "";
    if (text != m_var)
        m_var = text;
}

void engLayoutObject::SetAlpha(float alpha)
{
    // An unchanged value returns early, so children that were changed on their own are not reset.
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    // Alpha is not multiplied down the tree. Each child is given this same value, which replaces
    // its own.
    m_alphaNotOne = alpha != 1.0f;
    OnAlphaChanged();
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetAlpha(alpha);
}

void engLayoutObject::SetHintText(const WString& text)
{
    // A negative hint id means there is no string-table entry, so nothing is written.
    if (m_hintId >= 0)
        engStringTable::Instance()->SetText(m_hintId, text);
}

WString engLayoutObject::GetHintText() const
{
    return engStringTable::Instance()->GetText(m_hintId);
}

void engLayoutObject::SetFlag(int32_t bit, bool value)
{
    // Bits outside 0 to 31 and unchanged values are ignored.
    if (bit < 0 || bit >= 32 || GetFlag(bit) == value)
        return;
    const vec2<int> pointer = PointerPosition();
    if (value)
        m_flags |= 1u << bit;
    else
        m_flags &= ~(1u << bit);
    if (bit == kFlagVisible) {
        // Hiding clears the hover through OnHover only, so the listener gets no leave call.
        if (!value) {
            if (m_hovered) {
                m_hovered = false;
                OnHover(false);
            }
        } else if (m_hovered) {
            OnPointer(engInput::kMove, pointer);
        }
    } else if (bit == kFlagEnabled && value) {
        OnPointer(engInput::kMove, pointer);
    }
}

bool engLayoutObject::IsVisibleInTree() const
{
    // The object counts as visible only if it and every ancestor up to the root are visible.
    for (const engLayoutObject* o = this; o; o = o->m_parent) {
        if (!o->IsVisible())
            return false;
    }
    return true;
}

void engLayoutObject::SetKindParam(const engVariant& value, int32_t index)
{
    // Parameter n becomes request kind kRequestKindParam + n.
    ProcessRequest(engLayoutRequest(nullptr, kRequestKindParam + index, "", value));
}

void engLayoutObject::ApplyRequest(int32_t kind, const engVariant& value)
{
    ProcessRequest(engLayoutRequest(nullptr, kind, "", value));
}

void engLayoutObject::ProcessRequest(const engLayoutRequest& request)
{
    const engVariant& value = request.value;
    // Built-in kinds are handled here and never reach OnRequest. A value that fails to convert is
    // ignored.
    switch (request.kind) {
    case kRequestVisible:
    case kRequestEnabled: {
        bool b = false;
        if (value.ToBool(b))
            SetFlag(request.kind == kRequestVisible ? kFlagVisible : kFlagEnabled, b);
        break;
    }
    case kRequestCenter: {
        float x = 0.0f, y = 0.0f;
        if (ToFloatPair(value, x, y))
            SetCenter(vec2<float>(x, y));
        break;
    }
    case kRequestAngle: {
        float a = 0.0f;
        if (value.ToFloat(a))
            SetAngle(a);
        break;
    }
    case kRequestScale: {
        // Scale accepts either a pair or a single float applied to both axes.
        float x = 0.0f, y = 0.0f;
        if (ToFloatPair(value, x, y))
            SetScale(vec2<float>(x, y));
        else if (value.ToFloat(x))
            SetScale(x);
        break;
    }
    case kRequestColor: {
        // The conversion works on a copy of the current colour.
        TBaseColor<int> color = m_color;
        if (ToColor(value, color))
            SetColor(color);
        break;
    }
    case kRequestAlpha: {
        float a = 0.0f;
        if (value.ToFloat(a))
            SetAlpha(a);
        break;
    }
    default:
        OnRequest(request);
        break;
    }
}

// ---- Drawing colour -------------------------------------------------------------

void engLayoutObject::ApplyDrawColor()
{
    ApplyDrawColor(m_color);
}

void engLayoutObject::ApplyDrawColor(const TBaseColor<int>& color)
{
    const TBaseColor<int> c = MultiplyAlpha(color);
    // With no engine, nothing is set.
    if (g_engine)
        g_engine->SetDrawColor(c.r, c.g, c.b, c.a);
}

TBaseColor<int> engLayoutObject::GetDrawColor() const
{
    return MultiplyAlpha(m_color);
}

TBaseColor<int> engLayoutObject::MultiplyAlpha(const TBaseColor<int>& color) const
{
    // When alpha is exactly 1, the colour is returned unchanged.
    if (!m_alphaNotOne)
        return color;
    auto channel = [this](int c) {
        // Each channel, including the colour's own alpha, is scaled by m_alpha, clamped to 0..1
        // and truncated. Example: 255 at alpha 0.5 gives 127.5, truncated to 127.
        float v = static_cast<float>(c) / 255.0f * m_alpha;
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        int i = static_cast<int>(v * 255.0f);
        return i < 0 ? 0 : (i > 255 ? 255 : i);
    };
    return TBaseColor<int>(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// ---- Tree ----------------------------------------------------------------------------

vec2<float> engLayoutObject::AncestorOffset() const
{
    // The rounded local positions are summed from this object up to the root, including this
    // object, ignoring rotation and scale. Example: (10.4,20.6) under a root at (100,0) gives
    // (110,21).
    vec2<float> sum(0.0f, 0.0f);
    for (const engLayoutObject* o = this; o; o = o->m_parent) {
        const vec2<float>& c = o->m_local.GetPosition();
        sum.x += RoundHalfUp(c.x);
        sum.y += RoundHalfUp(c.y);
    }
    return sum;
}

void engLayoutObject::AddChild(engLayoutObject* child, bool keepPosition, bool uniqueName)
{
    InsertChild(GetChildCount(), child, keepPosition, uniqueName);
}

void engLayoutObject::InsertChild(int32_t index, engLayoutObject* child, bool keepPosition, bool uniqueName)
{
    // Null and self are ignored.
    if (!child || child == this)
        return;
    if (uniqueName) {
        // New names are checked against the layout, or against the topmost ancestor when there is
        // no layout.
        engLayoutObject* root = m_layout;
        if (!root) {
            root = this;
            while (root->m_parent)
                root = root->m_parent;
        }
        child->MakeNameUnique(root);
    }
    child->m_parent = this;
    child->m_transformDirty = true;  // its world transform now hangs on this object
    child->SetLayout(m_layout);
    if (keepPosition)
        child->SetCenter(child->GetCenter() - AncestorOffset());
    // An index out of range appends the child.
    if (index < 0 || index >= GetChildCount())
        m_children.push_back(child);
    else
        m_children.insert(m_children.begin() + index, child);
    // The parent's hook runs before the child's own hook.
    OnChildAdded(child);
    child->OnAttached();
}

void engLayoutObject::RemoveChild(engLayoutObject* child, bool keepPosition)
{
    const int32_t index = IndexOfChild(child);
    // A non-child is ignored. A removed child is not deleted, and the caller then owns it.
    if (index < 0)
        return;
    if (keepPosition)
        child->SetCenter(child->GetCenter() + AncestorOffset());
    // Leaving the layout clears the focus if this child held it.
    child->SetLayout(nullptr);
    child->m_parent = nullptr;
    child->m_transformDirty = true;
    // The hooks above may have changed the list.
    const int32_t now = IndexOfChild(child);
    if (now >= 0)
        m_children.erase(m_children.begin() + now);
    OnChildRemoved(child);
}

void engLayoutObject::SetLayout(engLayout* layout)
{
    if (m_layout == layout)
        return;
    // The layout root is exempt from ForgetObject.
    if (m_layout && m_layout != this) {
        if (m_layout->GetFocusObject() == this)
            m_layout->SetFocusObject(static_cast<engLayoutObject*>(nullptr));
        m_layout->ForgetObject(this, false);
    }
    m_layout = layout;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetLayout(layout);
    // Children are moved to the new layout before this object's hook runs.
    OnLayoutAttached();
}

void engLayoutObject::MakeNameUnique(engLayoutObject* root)
{
    // The name is renamed only on a clash. The trailing digits are parsed and counted up to the
    // first free name. Example: "item007" taken gives base "item", n = 7, and tries "item8", then
    // "item9".
    if (root->FindByName(m_name.c_str())) {
        size_t digits = m_name.size();
        while (digits > 0 && m_name[digits - 1] >= '0' && m_name[digits - 1] <= '9')
            --digits;
        const String base = m_name.substr(0, digits);
        // The number after the trailing digits (0 when there are none; digit
        // runs too long for a number start again from 0).
        long long n = 0;
        const String tail = m_name.substr(digits);
        if (!tail.empty() && tail.size() < 10)
            n = std::stoll(tail);
        String name;
        for (long long i = 1;; ++i) {
            name = base + UInt64ToString(static_cast<unsigned long long>(n + i));
            if (!root->FindByName(name.c_str()))
                break;
        }
        SetName(name);
        // Children are renamed only when their parent was renamed.
        for (size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->MakeNameUnique(root);
    }
}

int32_t engLayoutObject::GetIndexInParent() const
{
    // A root returns 0, the same as a first child.
    return m_parent ? m_parent->IndexOfChild(this) : 0;
}

int32_t engLayoutObject::IndexOfChild(const engLayoutObject* child) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i] == child)
            return static_cast<int32_t>(i);
    }
    return -1;
}

engLayoutObject* engLayoutObject::ObjectAt(const vec2<float>& point)
{
    // A hidden or locked object hides its whole subtree from the search.
    if (!IsVisible() || GetFlag(kFlagLocked))
        return nullptr;
    // Children are scanned from last to first, and a deeper hit wins over its parent. This object
    // itself is never returned, only descendants.
    for (size_t i = m_children.size(); i-- > 0;) {
        engLayoutObject* child = m_children[i];
        if (engLayoutObject* hit = child->ObjectAt(point))
            return hit;
        if (child->IsVisible() && !child->GetFlag(kFlagLocked) && child->GetOBB().Contains(point))
            return child;
    }
    return nullptr;
}

engLayoutObject* engLayoutObject::FindByName(const char* name) const
{
    // Direct children are checked before any deeper level. This object's own name is never tested.
    for (engLayoutObject* child : m_children) {
        if (SameText(child->m_name.c_str(), name))
            return child;
    }
    for (engLayoutObject* child : m_children) {
        if (engLayoutObject* found = child->FindByName(name))
            return found;
    }
    return nullptr;
}

int32_t engLayoutObject::FindAllByVar(const char* var, std::vector<engLayoutObject*>& out)
{
    int32_t count = 0;
    // Matches are appended without clearing out, and the return value counts only those this call
    // added.
    if (SameText(m_var.c_str(), var)) {
        out.push_back(this);
        ++count;
    }
    for (size_t i = 0; i < m_children.size(); ++i)
        count += m_children[i]->FindAllByVar(var, out);
    return count;
}

engLayoutObject* engLayoutObject::FindByVar(const char* var)
{
    // The search is a pre-order walk that includes this object.
    if (SameText(m_var.c_str(), var))
        return this;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (engLayoutObject* found = m_children[i]->FindByVar(var))
            return found;
    }
    return nullptr;
}

void engLayoutObject::FireEvent(int32_t kind, const engVariant& value, const char* name)
{
    if (!m_layout)
        return;
    // Without an explicit name, the object's var is used, and an empty var drops the event.
    if (!name) {
        if (m_var.empty())
            return;
        name = m_var.c_str();
    }
    m_layout->PostEvent(this, kind, name, value);
}

// ---- XML ------------------------------------------------------------------------------

void engLayoutObject::ReadXml(const engXmlNode& element)
{
    // An object read from XML counts as initialised without OnInit, so Precache and Release act on
    // it.
    m_state = 1;
    // Objects without a kind name read only their children. Attributes that are missing keep their
    // current values.
    if (!m_kindName.empty()) {
        float x = 0.0f, y = 0.0f;
        if (element.GetVec2f("center", x, y))
            m_local.SetPosition(vec2<float>(x, y));
        float angle = 0.0f;
        if (element.GetFloat("angle", angle))
            m_local.SetAngle(angle);
        if (element.GetVec2f("scale", x, y))
            m_local.SetScale(vec2<float>(x, y));
        if (element.GetVec2f("size", x, y))
            m_size = vec2<float>(x, y);
        int r = 0, g = 0, b = 0, a = 255;
        if (element.GetColor("color", r, g, b, a))
            m_color = TBaseColor<int>(r, g, b, a);
        String var;
        if (element.GetAttribute("var", var))
            m_var = var;
        element.GetInt("hint", m_hintId);
        element.GetBool("before", m_before);
        bool flag = false;
        const char* flagNames[] = {"visible", "enabled", "locked", "paused"};
        // Attribute i sets or clears flag bit i, in the same order that WriteXml writes these
        // names.
        for (int bit = 0; bit < 4; ++bit) {
            if (element.GetBool(flagNames[bit], flag)) {
                if (flag)
                    m_flags |= 1u << bit;
                else
                    m_flags &= ~(1u << bit);
            }
        }
    }
    m_transformDirty = true;
    m_box.SetSize(m_size);

    // Elements with no class, an unregistered class or a failed creation are skipped. A child is
    // attached with a unique name before its own attributes and children are read.
    for (engXmlNode node = element.FirstChildElement("obj"); node; node = node.NextSiblingElement("obj")) {
        String kind;
        if (!node.GetAttribute("class", kind))
            continue;
        engLayoutFactoryRegistry* registry = engLayoutFactoryRegistry::Instance();
        const int32_t index = registry->IndexOf(kind.c_str());
        if (index < 0)
            continue;
        String name;
        node.GetAttribute("name", name);
        engLayoutObject* object = registry->GetFactory(index)->Create(name.c_str());
        if (!object)
            continue;
        AddChild(object, false, true);
        object->ReadXml(node);
    }
}

void engLayoutObject::WriteXml(engXmlNode& element)
{
    if (!m_kindName.empty()) {
        element.SetAttribute("class", m_kindName.c_str());
        element.SetAttribute("name", m_name.c_str());
        // Children of an "arrange" object get no saved centre.
        const bool parentArranges = m_parent && SameText(m_parent->GetKindName(), "arrange");
        if (m_saveCenter && !parentArranges)
            element.SetVec2f("center", m_local.GetPosition().x, m_local.GetPosition().y);
        // A child arrange object that sizes this object decides its size.
        bool sizedByChild = false;
        for (engLayoutObject* child : m_children) {
            const auto* arrange = dynamic_cast<const engLayoutArrange*>(child);
            sizedByChild = sizedByChild || (arrange && arrange->IsResizeParent());
        }
        // The size is saved only when no child arrange object resizes this object.
        if (m_saveSize && !sizedByChild)
            element.SetVec2f("size", m_size.x, m_size.y);
        element.SetFloat("angle", m_local.GetAngle());
        element.SetVec2f("scale", m_local.GetScale().x, m_local.GetScale().y);
        element.SetColor("color", m_color.r, m_color.g, m_color.b, m_color.a);
        if (m_hintId >= 0)
            element.SetInt("hint", m_hintId);
        element.SetBool("visible", GetFlag(kFlagVisible));
        element.SetBool("enabled", GetFlag(kFlagEnabled));
        element.SetBool("locked", GetFlag(kFlagLocked));
        element.SetBool("paused", GetFlag(kFlagPaused));
        element.SetBool("before", m_before);
    }
    if (!m_var.empty())
        element.SetAttribute("var", m_var.c_str());
    // Each child is written into its own "obj" element, matching ReadXml.
    for (size_t i = 0; i < m_children.size(); ++i) {
        engXmlNode child = element.AddChildElement("obj");
        m_children[i]->WriteXml(child);
    }
}

engLayoutObject* engLayoutObject::Clone()
{
    engLayoutFactoryRegistry* registry = engLayoutFactoryRegistry::Instance();
    // Only registered kinds can be cloned, and other kinds return null.
    const int32_t index = registry->IndexOf(m_kindName.c_str());
    if (index < 0)
        return nullptr;
    engXml scratch;
    engXmlNode& root = scratch.CreateRoot("root");
    // The copy is built from a full XML round trip, so it has new copies of the children, the same
    // name and no parent.
    WriteXml(root);
    String name;
    root.GetAttribute("name", name);
    engLayoutObject* copy = registry->GetFactory(index)->Create(name.c_str());
    if (copy)
        copy->ReadXml(root);
    return copy;
}
