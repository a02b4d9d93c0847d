/*
 * Runs a screen made of a tree of layout objects, loaded from XML or from an open file and saved
 * back as XML with the screen size on the root element. Update, drawing, pointer, key, character
 * and event calls each go to the optional listener first; where its answer is false the layout's
 * own handling is skipped. Objects are found by var through a map keyed by the var's hash, with
 * the last lookup remembered, so RebuildMap must run after loading and ForgetObject whenever an
 * object leaves. Running animations are copies owned by the layout; while m_animationLock is above
 * zero, finished ones wait in m_deadAnimations and are deleted once the lock falls back to zero.
 */
#include "eng/layout/engLayout.h"

#include <algorithm>

#include "eng/engFile.h"
#include "eng/engGameApp.h"
#include "eng/engInput.h"
#include "eng/engLog.h"
#include "eng/engXml.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

namespace {

WString Wide(const String& text)
{
    return engStringConverter::Instance()->FromUtf8(text.c_str());
}

String Narrow(const char16_t* text)
{
    return engStringConverter::Instance()->ToUtf8(text ? text : u"");
}

// Takes the application's screen size when there is a current application, otherwise the engine's
// video mode, and 0 by 0 when neither exists.
vec2<float> ScreenSize()
{
    if (engGameApp* app = engGameApp::Current()) {
        const int* size = app->GetScreenSize();
        return vec2<float>(static_cast<float>(size[0]), static_cast<float>(size[1]));
    }
    if (g_engine) {
        EngineVideoMode mode;
        g_engine->GetVideoMode(mode);
        return vec2<float>(static_cast<float>(mode.width), static_cast<float>(mode.height));
    }
    return vec2<float>(0.0f, 0.0f);
}

}  // namespace

engLayout::engLayout()
{
    m_name = "layout";
    // The layout is its own layout, and both visible and enabled are set from the start.
    m_layout = this;
    m_flags = (1u << kFlagVisible) | (1u << kFlagEnabled);
}

engLayout::engLayout(const String& name) : engLayout()
{
    Init(name);
}

engLayout::~engLayout()
{
    // The objects go while the screen is whole, so that they can leave it.
    engLayoutObject::Release();
    DeleteChildren();
    delete m_listener;
    m_listener = nullptr;
    for (engLayoutAnimation* a : m_animations)
        delete a;
    m_animations.clear();
    for (engLayoutAnimation* a : m_deadAnimations)
        delete a;
    m_deadAnimations.clear();
}

// ---- Loading and saving -------------------------------------------------------------

void engLayout::LoadDocument(engXml& xml)
{
    // A "size" attribute on the root overrides the screen size that Init and InitFromFile set just
    // before; without it the screen size stays.
    const engXmlNode& root = xml.Root();
    float w = 0.0f, h = 0.0f;
    if (root.GetVec2f("size", w, h))
        SetSize(vec2<float>(w, h));
    ReadXml(root);
    // A nonzero m_state marks the layout as loaded; Init() returns at once while it is set, and
    // the Init overloads answer with it.
    m_state = 1;
    engLayoutObject::Init();
}

void engLayout::Init()
{
    // Returns before touching the transform or size, so calling Init() again on a loaded layout
    // keeps everything as it is.
    if (m_state)
        return;
    m_local = engTransform();
    m_transformDirty = true;
    SetSize(ScreenSize());
    // For the name "menu" the path is "Layouts/menu.xml", relative and converted to UTF-16 for
    // loading; a failed load only logs, leaving m_state untouched.
    const String path = "Layouts/" + m_name + ".xml";
    engXml xml;
    if (xml.Load(Wide(path).c_str()))
        LoadDocument(xml);
    else
        LogWrite(kLogError, "engLayout::Init() Can't load layout '" + path + "'");
}

bool engLayout::InitFromFile(engFile& file)
{
    Release();
    m_local = engTransform();
    m_transformDirty = true;
    SetSize(ScreenSize());
    engXml xml;
    if (xml.Load(file)) {
        LoadDocument(xml);
    } else {
        String text = "engLayout::Init() Can't load layout from file '%1'";
        ReplaceArg(text, Narrow(file.GetPath()));
        LogWrite(kLogError, text);
    }
    // The map is rebuilt even when loading failed, so lookups never return objects of the tree
    // from before Release.
    RebuildMap();
    return m_state != 0;
}

bool engLayout::Init(const String& name)
{
    Release();
    SetName(name);
    Init();
    RebuildMap();
    return m_state != 0;
}

void engLayout::Save()
{
    // Without an engine the folder is empty and the file goes to the relative path
    // "Layouts/<name>.xml".
    String folder = g_engine ? Narrow(g_engine->GetTextSetting(kTextDataFolder)) : String();
    SaveToFile(folder + "Layouts/" + m_name + ".xml");
}

void engLayout::SaveAs(const String& name, bool rename)
{
    if (rename) {
        m_name = name;
        Save();
        return;
    }
    // Without rename only the file gets the new name: m_name is swapped for the save and then put
    // back.
    const String old = m_name;
    m_name = name;
    Save();
    m_name = old;
}

void engLayout::SaveToFile(const String& path)
{
    engXml xml;
    // The saved document mirrors what LoadDocument reads: a root element with "size", then the
    // objects that WriteXml adds.
    engXmlNode& root = xml.CreateRoot("root");
    root.SetVec2f("size", m_size.x, m_size.y);
    WriteXml(root);
    xml.Save(path);
}

// ---- Life cycle ----------------------------------------------------------------------

void engLayout::Release()
{
    delete m_listener;
    m_listener = nullptr;
    engLayoutObject::Release();
}

bool engLayout::Precache()
{
    m_precached = 1;
    return true;
}

void engLayout::Unprecache()
{
    UnprecacheAll();
}

void engLayout::PrecacheAll()
{
    m_precached = 1;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->PrecacheAll();
    // An update with zero time lets the freshly precached objects settle without advancing
    // animations.
    Update(0.0f);
}

void engLayout::UnprecacheAll()
{
    m_precached = 0;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->UnprecacheAll();
    // Queued events are dropped along with the cached resources.
    m_events.clear();
}

engLayoutObject* engLayout::Clone()
{
    auto* copy = new engLayout();
    copy->SetName(m_name);
    copy->SetSize(m_size);
    copy->SetCenter(GetCenter());
    copy->SetAngle(GetAngle());
    copy->SetScale(GetScale());
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (engLayoutObject* child = m_children[i]->Clone())
            copy->AddChild(child, false, false);
    }
    // The copies are initialised as they are; the file is not read again.
    copy->engLayoutObject::Init();
    copy->RebuildMap();
    copy->m_state = 1;
    return copy;
}

// ---- Frame and input ------------------------------------------------------------------

void engLayout::Update(float dt)
{
    // A false answer from the listener skips both the layout animations and the object updates for
    // this frame.
    if (m_listener && !m_listener->OnUpdate(dt))
        return;
    UpdateAnimations(dt);
    engLayoutObject::Update(dt);
}

void engLayout::Draw()
{
    // The draw colour is reset to opaque white before the listener is asked, so it is reset even
    // for frames the listener skips.
    if (g_engine)
        g_engine->SetDrawColor(255, 255, 255, 255);
    if (m_listener && !m_listener->OnBeforeDraw())
        return;
    engLayoutObject::Draw();
    if (m_listener)
        m_listener->OnAfterDraw();
}

bool engLayout::OnPointer(int32_t kind, const vec2<int>& point)
{
    if (m_listener && !m_listener->OnPointer(kind, point.x, point.y))
        return false;
    engLayoutObject::OnPointer(kind, point);
    // Only kinds numbered from kPress1 to kDoubleClick2 change focus; other kinds still reach the
    // objects through the base call and answer false.
    if (kind < engInput::kPress1 || kind > engInput::kDoubleClick2)
        return false;
    engLayoutObject* target =
        FindFocusTarget(this, vec2<float>(static_cast<float>(point.x), static_cast<float>(point.y)));
    // When nothing is under the point the old focus stays.
    if (!target)
        return false;
    SetFocusObject(target);
    return true;
}

int32_t engLayout::OnKey(int32_t key, bool pressed)
{
    if (m_listener && !m_listener->OnKey(key, pressed))
        return 0;
    OnKeyInput(key, pressed);
    // The focused object gets the key after the layout's own handling; when the layout itself has
    // focus it is not called again, since that would call this same method without end.
    if (m_focus && m_focus != this)
        return m_focus->OnKey(key, pressed);
    return 0;
}

void engLayout::OnChar(int32_t character)
{
    if (m_listener && !m_listener->OnChar(character))
        return;
    OnCharInput(character);
    if (m_focus && m_focus != this)
        m_focus->OnChar(character);
}

engLayoutObject* engLayout::FindFocusTarget(engLayoutObject* container, const vec2<float>& point)
{
    if (!container)
        return nullptr;
    // Children are searched from the last to the first, and each child's descendants before the
    // child itself, so the deepest hit in the last matching child wins; an invisible child hides
    // its whole subtree, while a child skipped in the search still lets its descendants be found.
    for (int32_t i = container->GetChildCount(); i-- > 0;) {
        engLayoutObject* child = container->GetChild(i);
        if (!child->IsVisible())
            continue;
        if (engLayoutObject* hit = FindFocusTarget(child, point))
            return hit;
        if (!child->IsSkippedInFocusSearch() && child->GetOBB().Contains(point))
            return child;
    }
    return nullptr;
}

bool engLayout::SetFocusObject(const char* var)
{
    engLayoutObject* object = FindObject(var);
    if (!object)
        return false;
    return SetFocusObject(object);
}

bool engLayout::SetFocusObject(engLayoutObject* object)
{
    // Objects of another layout are refused; a null object clears the focus and answers true.
    if (object && object->GetLayout() != this)
        return false;
    // The old focus is told it lost focus before the new one gains it, even when both are the same
    // object.
    if (m_focus)
        m_focus->SetFocus(false);
    m_focus = object;
    if (object)
        object->SetFocus(true);
    return true;
}

bool engLayout::HitTestObject(const char* var, const vec2<int>& point)
{
    engLayoutObject* object = FindObject(var);
    return object && object->HitTest(point);
}

// ---- Requests and events -------------------------------------------------------------

bool engLayout::ThrowRequest(int32_t kind, const String& var, const engVariant& value)
{
    if (engLayoutObject* object = FindObject(var.c_str())) {
        // The request is sent with no sender and an empty name; only the first object mapped under
        // the var receives it.
        object->ProcessRequest(Request(nullptr, kind, "", value));
        return true;
    }
    LogWrite(kLogDebug, "engLayout::ThrowRequest() Can't find '" + var + "' object in layout '" + m_name + "'");
    return false;
}

void engLayout::SetVisible(const char* var, bool visible)
{
    ThrowRequest(kRequestVisible, String(var ? var : ""), engVariant(visible));
}

void engLayout::PostEvent(engLayoutObject* sender, int32_t kind, const char* name, const engVariant& value)
{
    Request request(sender, kind, name, value);
    // Filtered exactly like PushEvent, but the caller is not told whether the event was queued.
    if (!m_listener || m_listener->OnEvent(request))
        m_events.push_back(request);
}

bool engLayout::PushEvent(const Request& request)
{
    if (m_listener && !m_listener->OnEvent(request))
        return false;
    m_events.push_back(request);
    return true;
}

engLayout::Request engLayout::PopEvent()
{
    // On an empty queue a default-constructed Request is answered instead of failing.
    if (m_events.empty())
        return Request();
    Request front = m_events.front();
    m_events.erase(m_events.begin());
    return front;
}

void engLayout::RemoveEvent(int32_t index)
{
    if (index >= 0 && index < GetEventCount())
        m_events.erase(m_events.begin() + index);
}

void engLayout::SetListener(Listener* listener)
{
    // Installing the current listener again must not delete it, so the same pointer returns early.
    if (listener == m_listener)
        return;
    delete m_listener;
    m_listener = listener;
    if (listener)
        listener->layout = this;
}

// ---- Objects by var ------------------------------------------------------------------

void engLayout::MapObject(engLayoutObject* object)
{
    const char* var = object->GetVar();
    // Objects without a var are not mapped, but their children still are; emplace keeps an
    // existing entry, so of several objects with one var the first in the depth-first walk,
    // starting at the layout, is found.
    if (var && *var)
        m_objectsByVar.emplace(HashStringBase<32>(var).GetHash(), object);  // the first one keeps it
    for (int32_t i = 0; i < object->GetChildCount(); ++i)
        MapObject(object->GetChild(i));
}

void engLayout::RebuildMap()
{
    m_objectsByVar.clear();
    m_lastFindText.clear();
    m_lastFindResult = nullptr;
    m_lastFindValid = false;
    MapObject(this);
}

engLayoutObject* engLayout::FindObject(const char* var)
{
    const char* text = var ? var : "";
    // The remembered lookup is answered without hashing, and it also remembers misses, so it has
    // to be reset whenever the map changes.
    if (m_lastFindValid && Platform::string_compare(text, m_lastFindText.c_str(), false) == 0)
        return m_lastFindResult;
    m_lastFindText = text;
    auto it = m_objectsByVar.find(HashStringBase<32>(text).GetHash());
    m_lastFindResult = it == m_objectsByVar.end() ? nullptr : it->second;
    m_lastFindValid = true;
    return m_lastFindResult;
}

void engLayout::ForgetObject(engLayoutObject* object, bool deleting)
{
    (void)deleting;
    // Every map entry pointing at the object is erased, whatever var it was mapped under.
    for (auto it = m_objectsByVar.begin(); it != m_objectsByVar.end();) {
        if (it->second == object)
            it = m_objectsByVar.erase(it);
        else
            ++it;
    }
    if (m_lastFindValid && m_lastFindResult == object) {
        m_lastFindValid = false;
        m_lastFindResult = nullptr;
        m_lastFindText.clear();
    }
    if (m_focus == object)
        m_focus = nullptr;
    // The object's animations are dropped without FinishAnimation, so no "animend" event or
    // pointer move reaches an object that is leaving; deletion is deferred if animations are being
    // updated.
    for (size_t i = 0; i < m_animations.size();) {
        engLayoutAnimation* a = m_animations[i];
        if (a->GetTarget() == object) {
            m_animations.erase(m_animations.begin() + static_cast<std::ptrdiff_t>(i));
            a->Detach();
            DestroyAnimation(a);
        } else {
            ++i;
        }
    }
    // A queued event must not point at an object that left the screen.
    for (Request& r : m_events) {
        if (r.sender == object)
            r.sender = nullptr;
    }
}

bool engLayout::Walk(engLayoutObject* object, ObjectVisitor visit, void* context)
{
    // Visits the object before its children; a false answer is passed up, ending the walk over all
    // remaining siblings and ancestors' siblings.
    if (!visit(object, context))
        return false;
    for (int32_t i = 0; i < object->GetChildCount(); ++i) {
        if (!Walk(object->GetChild(i), visit, context))
            return false;
    }
    return true;
}

void engLayout::ForEachObject(ObjectVisitor visit, void* context)
{
    if (!visit)
        return;
    // The layout itself is not visited, only the objects below it.
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        if (!Walk(GetChild(i), visit, context))
            return;
    }
}

void engLayout::CollectResources(std::vector<String>& names)
{
    ForEachObject(
        [](engLayoutObject* object, void* context) {
            // The lambdas capture nothing, so they convert to the plain function pointer
            // ObjectVisitor needs.
            object->CollectResources(*static_cast<std::vector<String>*>(context));
            return true;
        },
        &names);
}

void engLayout::NotifyLanguageChanged()
{
    ForEachObject(
        [](engLayoutObject* object, void*) {
            object->OnLanguageChanged();
            return true;
        },
        nullptr);
}

// ---- Animations ------------------------------------------------------------------------

int32_t engLayout::IndexOfAnimation(const engLayoutAnimation* animation) const
{
    for (size_t i = 0; i < m_animations.size(); ++i) {
        if (m_animations[i] == animation)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void engLayout::DeleteDeadAnimations()
{
    if (m_animationLock > 0)
        return;
    std::vector<engLayoutAnimation*> dead;
    // The list is swapped out before deleting, so any animation destroyed while these are deleted
    // lands in the fresh list for the next call.
    dead.swap(m_deadAnimations);
    for (engLayoutAnimation* a : dead)
        delete a;
}

void engLayout::DestroyAnimation(engLayoutAnimation* animation)
{
    // While the lock is held a caller further up may still be using the animation, so it is only
    // parked.
    if (m_animationLock > 0)
        m_deadAnimations.push_back(animation);
    else
        delete animation;
}

bool engLayout::AddAnimation(const char* animationName, bool reverse, const char* var)
{
    if (engLayoutObject* target = FindObject(var))
        return AddAnimation(animationName, reverse, target);
    LogWrite(kLogDebug, String("engLayout::AddAnimation() Can't find '") + (var ? var : "") + "' object in layout '" +
                            m_name + "'");
    return false;
}

bool engLayout::AddAnimation(const engLayoutAnimation& animation, bool reverse, const char* var)
{
    if (engLayoutObject* target = FindObject(var))
        return AddAnimation(animation, reverse, target);
    LogWrite(kLogDebug, String("engLayout::AddAnimation() Can't find '") + (var ? var : "") + "' object in layout '" +
                            m_name + "'");
    return false;
}

bool engLayout::AddAnimation(const char* animationName, bool reverse, engLayoutObject* target)
{
    engLayoutAnimationManager* manager = engLayoutAnimationManager::Instance();
    // The named animation is a template of the manager; the overload below copies it, so the
    // template itself never runs.
    const int32_t index = manager->FindAnimation(animationName);
    if (index < 0) {
        LogWrite(kLogWarning,
                 String("engLayout::AddAnimation() Can't find layout anim '") + (animationName ? animationName : "") + "'");
        return false;
    }
    return AddAnimation(*manager->GetAnimation(index), reverse, target);
}

bool engLayout::AddAnimation(const engLayoutAnimation& animation, bool reverse, engLayoutObject* target)
{
    if (target && target->GetLayout() != this) {
        const engLayout* other = target->GetLayout();
        LogWrite(kLogWarning, "engLayout::AddAnimation() Trying to apply anim to object(" + target->GetName() +
                                  ") from another layout(" + (other ? other->GetName() : String()) + ") while in (" +
                                  m_name + ") layout");
        return false;
    }
    // A null target falls back to the first child; a layout without children refuses the
    // animation.
    if (!target) {
        target = GetRoot();
        if (!target) {
            LogWrite(kLogWarning, "engLayout::AddAnimation() Trying to apply anim to empty layout");
            return false;
        }
    }
    auto* copy = new engLayoutAnimation(animation);
    // The copy is listed before Play, so hooks that end it during Play find it, and the lock keeps
    // it alive until Play returns.
    m_animations.push_back(copy);
    ++m_animationLock;
    copy->Play(target, reverse);
    --m_animationLock;
    // Play moves the target, whose hooks may have ended it already.
    target->FireEvent(kRequestEvent, engVariant("animstart"), nullptr);
    DeleteDeadAnimations();
    return true;
}

void engLayout::FinishAnimation(engLayoutAnimation* animation)
{
    const int32_t index = IndexOfAnimation(animation);
    // An animation already finished or removed is not found, so finishing twice does nothing.
    if (index < 0)
        return;
    // Out of the list first: the target's hooks may change the list.
    m_animations.erase(m_animations.begin() + index);
    if (engLayoutObject* target = animation->GetTarget()) {
        const engInput* input = engInput::Instance();
        // The target gets a move at the current pointer position before its "animend" event.
        target->OnPointer(engInput::kMove, vec2<int>(input->pointerX, input->pointerY));
        target->FireEvent(kRequestEvent, engVariant("animend"), nullptr);
    }
    DestroyAnimation(animation);
}

void engLayout::RemoveAnimation(int32_t index)
{
    if (index < 0 || index >= GetAnimationCount())
        return;
    engLayoutAnimation* animation = m_animations[static_cast<size_t>(index)];
    // The lock keeps the animation alive through Stop and the target's hooks; it is deleted only
    // once DeleteDeadAnimations runs with the lock back at zero.
    ++m_animationLock;
    animation->Stop();
    FinishAnimation(animation);
    --m_animationLock;
    DeleteDeadAnimations();
}

void engLayout::RemoveAnimationsOf(engLayoutObject* object)
{
    if (!object)
        return;
    // Only those running now: finishing one may start another on the object.
    std::vector<engLayoutAnimation*> running;
    for (engLayoutAnimation* a : m_animations) {
        if (a->GetTarget() == object)
            running.push_back(a);
    }
    for (engLayoutAnimation* a : running) {
        const int32_t index = IndexOfAnimation(a);
        if (index >= 0)
            RemoveAnimation(index);
    }
}

void engLayout::RemoveAnimationsOf(const char* var)
{
    std::vector<engLayoutObject*> objects;
    // All objects with the var are handled, not only the one the map would return.
    FindAllByVar(var ? var : "", objects);
    for (engLayoutObject* object : objects)
        RemoveAnimationsOf(object);
}

void engLayout::RemoveAllAnimations()
{
    std::vector<engLayoutAnimation*> running = m_animations;
    // Works on a copy from the last to the first, and each entry is looked up again because
    // removing one may remove or start others.
    for (size_t i = running.size(); i-- > 0;) {
        const int32_t index = IndexOfAnimation(running[i]);
        if (index >= 0)
            RemoveAnimation(index);
    }
}

bool engLayout::HasAnimationFor(const engLayoutObject* object) const
{
    for (const engLayoutAnimation* a : m_animations) {
        if (a->GetTarget() == object)
            return true;
    }
    return false;
}

void engLayout::UpdateAnimations(float dt)
{
    ++m_animationLock;
    // Every animation that ends in this update finishes in it.
    std::vector<engLayoutAnimation*> pass = m_animations;
    for (engLayoutAnimation* animation : pass) {
        if (IndexOfAnimation(animation) < 0)
            continue;  // removed by the hooks of an earlier one
        animation->Update(dt);
        // An animation that stops playing in its update is finished at once, still under the lock,
        // so its deletion waits for the end of the pass.
        if (!animation->IsPlaying())
            FinishAnimation(animation);
    }
    --m_animationLock;
    DeleteDeadAnimations();
}
