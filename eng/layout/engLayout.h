// A screen or panel: the root object of a tree of layout objects loaded
// from "Layouts/" + name + ".xml". It keeps a map from vars to objects, the
// focused object, a queue of the events its objects raise, the running
// layout animations and one listener through which its owner filters
// drawing, update, input and events.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "eng/layout/engLayoutAnimation.h"
#include "eng/layout/engLayoutObject.h"

class engFile;
class engLayout;

// The owner's filter of a screen (engLayout::Listener); the screen owns it.
class engLayoutListener {
public:
    virtual ~engLayoutListener() = default;
    // false skips the whole drawing.
    virtual bool OnBeforeDraw() { return true; }
    virtual void OnAfterDraw() {}
    // Around every object's drawing: with before true the answer decides
    // whether the object and its subtree are drawn; after, it is ignored.
    virtual bool OnDrawObject(engLayoutObject* object, bool before)
    {
        (void)before;
        return object->IsVisible();
    }
    virtual bool OnUpdate(float dt)
    {
        (void)dt;
        return true;
    }
    virtual bool OnPointer(int32_t kind, int32_t x, int32_t y)
    {
        (void)kind, (void)x, (void)y;
        return true;
    }
    virtual bool OnKey(int32_t key, bool pressed)
    {
        (void)key, (void)pressed;
        return true;
    }
    virtual bool OnChar(int32_t character)
    {
        (void)character;
        return true;
    }
    // false keeps the event out of the queue.
    virtual bool OnEvent(const engLayoutRequest& request)
    {
        (void)request;
        return true;
    }
    virtual void OnHoverEnter(engLayoutObject* object) { (void)object; }
    virtual void OnHoverLeave(engLayoutObject* object) { (void)object; }

    engLayout* layout = nullptr;
};

class engLayout : public engLayoutObject {
public:
    using Request = engLayoutRequest;
    using Listener = engLayoutListener;

    engLayout();
    explicit engLayout(const String& name);
    ~engLayout() override;

    // ---- Replaced operations of the object base ------------------------------
    // Loads "Layouts/" + name + ".xml" (nothing when already inited).
    void Init() override;
    void Release() override;
    bool Precache() override;
    void Unprecache() override;
    void Update(float dt) override;
    void Draw() override;
    // Presses and double clicks of buttons 1 and 2 focus the topmost object
    // under the point and answer whether there was one.
    bool OnPointer(int32_t kind, const vec2<int>& point) override;
    int32_t OnKey(int32_t key, bool pressed) override;
    void OnChar(int32_t character) override;
    void PrecacheAll() override;
    void UnprecacheAll() override;
    // Finds the object through the map.
    bool ThrowRequest(int32_t kind, const String& var, const engVariant& value) override;
    // A layout of the same name with copies of the objects, initialised
    // without reading the file again.
    engLayoutObject* Clone() override;

    // ---- Screen operations --------------------------------------------------------
    virtual bool InitFromFile(engFile& file);
    virtual bool Init(const String& name);
    virtual void Save();
    virtual void SaveAs(const String& name, bool rename);
    virtual void SaveToFile(const String& path);
    virtual bool SetFocusObject(const char* var);
    virtual bool SetFocusObject(engLayoutObject* object);
    virtual engLayoutObject* GetFocusObject() const { return m_focus; }
    virtual void PostEvent(engLayoutObject* sender, int32_t kind, const char* name, const engVariant& value);
    virtual bool PushEvent(const Request& request);
    // The queue must not be empty.
    virtual Request PopEvent();
    virtual int32_t GetEventCount() const { return static_cast<int32_t>(m_events.size()); }
    virtual void ClearEvents() { m_events.clear(); }
    virtual void RemoveEvent(int32_t index);
    virtual const Request& GetEvent(int32_t index) const { return m_events[static_cast<size_t>(index)]; }
    virtual bool AddAnimation(const char* animationName, bool reverse, const char* var);
    virtual bool AddAnimation(const engLayoutAnimation& animation, bool reverse, const char* var);
    virtual bool AddAnimation(const char* animationName, bool reverse, engLayoutObject* target);
    virtual bool AddAnimation(const engLayoutAnimation& animation, bool reverse, engLayoutObject* target);
    virtual void RemoveAnimation(int32_t index);
    virtual void RemoveAnimationsOf(engLayoutObject* object);
    virtual void RemoveAnimationsOf(const char* var);
    virtual void RemoveAllAnimations();
    virtual bool HasAnimationFor(const engLayoutObject* object) const;
    virtual bool HasAnimations() const { return !m_animations.empty(); }
    virtual engLayoutAnimation* GetAnimation(int32_t index) const { return m_animations[static_cast<size_t>(index)]; }
    virtual int32_t GetAnimationCount() const { return static_cast<int32_t>(m_animations.size()); }
    virtual void SetVisible(const char* var, bool visible);
    // Takes ownership; the old listener is deleted.
    virtual void SetListener(Listener* listener);
    virtual Listener* GetListener() const { return m_listener; }
    virtual engLayoutObject* GetRoot() const { return m_children.empty() ? nullptr : m_children[0]; }
    // The object of a var, through the map (letter case does not matter).
    virtual engLayoutObject* FindObject(const char* var);
    using ObjectVisitor = bool (*)(engLayoutObject* object, void* context);
    // Every object below the layout, depth first; false ends the walk.
    virtual void ForEachObject(ObjectVisitor visit, void* context);
    void CollectResources(std::vector<String>& names) override;
    virtual void NotifyLanguageChanged();
    virtual void UpdateAnimations(float dt);
    virtual engLayoutObject* FindFocusTarget(engLayoutObject* container, const vec2<float>& point);

    bool HitTestObject(const char* var, const vec2<int>& point);
    // Forgets an object that leaves the tree or is deleted: its map entries,
    // the remembered lookup, the focus, its animations and, when it is
    // deleted, the sender links of its queued events.
    void ForgetObject(engLayoutObject* object, bool deleting);

private:
    void RebuildMap();
    void MapObject(engLayoutObject* object);
    void FinishAnimation(engLayoutAnimation* animation);
    void DeleteDeadAnimations();
    void DestroyAnimation(engLayoutAnimation* animation);
    int32_t IndexOfAnimation(const engLayoutAnimation* animation) const;
    bool Walk(engLayoutObject* object, ObjectVisitor visit, void* context);
    void LoadDocument(engXml& xml);

    std::vector<Request> m_events;
    Listener* m_listener = nullptr;
    std::map<uint32_t, engLayoutObject*> m_objectsByVar;
    engLayoutObject* m_focus = nullptr;
    std::vector<engLayoutAnimation*> m_animations;
    String m_lastFindText;
    engLayoutObject* m_lastFindResult = nullptr;
    bool m_lastFindValid = false;
    // Animations removed while others are being updated are deleted afterwards.
    int m_animationLock = 0;
    std::vector<engLayoutAnimation*> m_deadAnimations;
};
