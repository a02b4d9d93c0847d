// The base of every element of a screen. An object owns an ordered list of
// children, carries a local transform and a size, composes its world
// transform from its parent's, draws itself and its children, routes
// pointer, key and character input, answers hit tests through an oriented
// box, raises events to its screen, applies property requests and reads and
// writes itself as an "obj" element of the layout XML format.
#pragma once

#include <cstdint>
#include <vector>

#include "core/BaseString.h"
#include "core/Color.h"
#include "core/Geometry.h"
#include "core/engVariant.h"
#include "eng/engColoredItem.h"
#include "eng/engMatrix.h"
#include "eng/engResource.h"
#include "eng/engXml.h"
#include "eng/layout/engLayoutValues.h"
#include "eng/layout/engOBB.h"
#include "eng/layout/engTransform.h"

class engLayout;
class engLayoutListener;

class engLayoutObject : public engAbstractResource, public engColoredItem, public engNamedItem {
public:
    // Flag bits.
    enum Flag : int32_t {
        kFlagVisible = 0,
        kFlagEnabled = 1,
        kFlagLocked = 2,
        kFlagPaused = 3,
        kFlagDrawSelf = 4,
        kFlagUpdateSelf = 5,
        kFlagPointerHandling = 6,
        kFlagFreeSize = 7,
        kFlagConsumesClick = 8,
    };
    static constexpr int32_t kLayoutObjectCode = 2304;

    engLayoutObject();
    ~engLayoutObject() override;
    engLayoutObject(const engLayoutObject&) = delete;
    engLayoutObject& operator=(const engLayoutObject&) = delete;

    // ---- Life cycle (the resource protocol) ----------------------------------
    // Initialises from OnInit, then the children, then raises "init".
    void Init() override;
    // Unprecaches, deletes the children, runs OnDeinit; nothing when not inited.
    void Release() override;
    // Lazily made ready: OnPrecache once the object is inited.
    bool Precache() override;
    void Unprecache() override;

    // ---- Frame --------------------------------------------------------------------
    virtual void Update(float dt);
    virtual void UpdateWorldTransform();
    virtual void Draw();
    virtual void DrawSelf();
    virtual void DrawChildrenAfter();
    virtual void DrawChildrenBefore();
    virtual void Arrange();

    // ---- Input --------------------------------------------------------------------
    // kind: the mouse sub-kinds of the input state (1-3 release, 4-6 press,
    // 7-9 double click, 10 move, 11 wheel, 12 drag). Answers consumesClick
    // for a press over the hovered object, false otherwise.
    virtual bool OnPointer(int32_t kind, const vec2<int>& point);
    virtual int32_t OnKey(int32_t key, bool pressed);
    virtual void OnChar(int32_t character);
    virtual void SetFocus(bool focused);

    virtual void PrecacheAll();
    virtual void UnprecacheAll();
    virtual bool HitTest(const vec2<int>& point);
    // Applies a request to the object of this subtree whose var matches.
    virtual bool ThrowRequest(int32_t kind, const String& var, const engVariant& value);

    // ---- Tree, placement and state -----------------------------------------
    virtual engLayoutObject* GetParent() const { return m_parent; }
    virtual const char* GetKindName() const { return m_kindName.c_str(); }
    virtual void SetCenter(float x, float y);
    virtual void SetCenter(const vec2<float>& center);
    virtual vec2<float> GetCenter() const { return m_local.GetPosition(); }
    virtual void SetSize(float size);
    virtual void SetSize(float w, float h);
    virtual void SetSize(const vec2<float>& size);
    virtual vec2<float> GetSize() const { return m_size; }
    virtual void SetScale(const vec2<float>& scale);
    virtual void SetScale(float sx, float sy);
    virtual void SetScale(float scale);
    virtual vec2<float> GetScale() const { return m_local.GetScale(); }
    virtual void SetAngle(float degrees);
    virtual float GetAngle() const { return m_local.GetAngle(); }
    virtual void SetWorldCenter(const vec2<float>& point);
    virtual vec2<float> GetWorldCenter();
    virtual bool IsHovered() const { return m_hovered; }
    virtual void SetVar(const char* var);
    virtual const char* GetVar() const { return m_var.c_str(); }
    virtual engLayout* GetLayout() const { return m_layout; }
    virtual void SetAlpha(float alpha);
    virtual float GetAlpha() const { return m_alpha; }
    virtual void SetHintText(const WString& text);
    virtual WString GetHintText() const;
    virtual void SetHintId(int32_t id) { m_hintId = id; }
    virtual int32_t GetHintId() const { return m_hintId; }
    virtual void SetBefore(bool before) { m_before = before; }
    virtual bool IsBefore() const { return m_before; }
    virtual int32_t GetQuadCount() const { return 0; }
    virtual void SetFlag(int32_t bit, bool value);
    virtual bool GetFlag(int32_t bit) const { return bit >= 0 && bit < 32 && (m_flags >> bit & 1u) != 0; }
    // A request of kind 9 + index with the value.
    virtual void SetKindParam(const engVariant& value, int32_t index);
    virtual void AddChild(engLayoutObject* child, bool keepPosition, bool uniqueName);
    virtual void InsertChild(int32_t index, engLayoutObject* child, bool keepPosition, bool uniqueName);
    // Hands the child (and its subtree) back to the caller.
    virtual void RemoveChild(engLayoutObject* child, bool keepPosition);
    virtual int32_t GetIndexInParent() const;
    virtual engLayoutObject* GetChild(int32_t index) const { return m_children[static_cast<size_t>(index)]; }
    // The topmost visible, unlocked descendant whose box holds the point.
    virtual engLayoutObject* ObjectAt(const vec2<float>& point);
    // A descendant of that name (case-sensitive), direct children first.
    virtual engLayoutObject* FindByName(const char* name) const;
    virtual int32_t IndexOfChild(const engLayoutObject* child) const;
    virtual int32_t GetChildCount() const { return static_cast<int32_t>(m_children.size()); }
    virtual int32_t FindAllByVar(const char* var, std::vector<engLayoutObject*>& out);
    virtual engLayoutObject* FindByVar(const char* var);
    virtual engLayoutVariables& GetVariables() { return m_variables; }
    virtual const engLayoutVariables& GetVariables() const { return m_variables; }
    virtual const Matrix3& GetLocalMatrix() const { return m_local.GetMatrix(); }
    virtual const Matrix3& GetWorldMatrix();
    virtual const engOBB& GetOBB();
    virtual void ReadXml(const engXmlNode& element);
    virtual void WriteXml(engXmlNode& element);
    // A copy made through the kind registry; null for an object of no kind.
    virtual engLayoutObject* Clone();
    // Posts an event to the screen, named by the var when name is null.
    virtual void FireEvent(int32_t kind, const engVariant& value, const char* name);
    virtual vec2<float> WorldToLocal(const vec2<float>& point);
    virtual vec2<float> LocalToWorld(const vec2<float>& point);
    virtual void ApplyDrawColor();
    virtual void ApplyDrawColor(const TBaseColor<int>& color);
    virtual TBaseColor<int> GetDrawColor() const;
    virtual TBaseColor<int> MultiplyAlpha(const TBaseColor<int>& color) const;

    // ---- Hooks: nothing in the base ------------------------------------------
    virtual int32_t OnInit() { return 1; }
    virtual void OnDeinit() {}
    virtual void OnUpdate(float dt) { (void)dt; }
    virtual void OnTransformUpdated() {}
    virtual void OnDraw() {}
    virtual void OnArrange() {}
    virtual void OnPointerEvent(int32_t kind, int32_t x, int32_t y) { (void)kind, (void)x, (void)y; }
    virtual void OnHover(bool inside) { (void)inside; }
    virtual void OnPointerMove(int32_t x, int32_t y) { (void)x, (void)y; }
    // button 0, 1, 2 for the mouse buttons 1, 2, 3.
    virtual void OnClick(int32_t button, bool pressed) { (void)button, (void)pressed; }
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnKeyInput(int32_t key, bool pressed) { (void)key, (void)pressed; }
    virtual void OnCharInput(int32_t character) { (void)character; }
    virtual int32_t OnPrecache() { return 1; }
    virtual int32_t OnUnprecache() { return 1; }
    virtual void OnLayoutAttached() {}
    virtual void OnMoved() {}
    virtual void OnResized() {}
    virtual void OnRotated() {}
    virtual void OnScaled() {}
    virtual void OnAlphaChanged() {}
    virtual void OnAttached() {}
    virtual void OnChildAdded(engLayoutObject* child) { (void)child; }
    virtual void OnChildRemoved(engLayoutObject* child) { (void)child; }
    virtual void OnParentResized() {}
    virtual void OnChildTransformChanged(engLayoutObject* child) { (void)child; }
    virtual void OnLanguageChanged() {}
    virtual void OnChildEvent(const engLayoutRequest& request) { (void)request; }
    virtual void OnRequest(const engLayoutRequest& request) { (void)request; }
    virtual bool ContainsPoint(const vec2<int>& point);
    virtual void CollectResources(std::vector<String>& names) { (void)names; }

    // ---- Not virtual --------------------------------------------------------------
    // Applies a property request (kinds 2-8); other kinds go to OnRequest.
    void ProcessRequest(const engLayoutRequest& request);
    // A request of that kind with no sender and no name.
    void ApplyRequest(int32_t kind, const engVariant& value);
    bool IsVisible() const { return GetFlag(kFlagVisible); }
    bool IsVisibleInTree() const;
    bool IsEnabled() const { return GetFlag(kFlagEnabled); }
    // The screen link of this object and its subtree.
    void SetLayout(engLayout* layout);
    // Stored by the kind factory; an object without a kind name reads and
    // writes none of the common attributes.
    void SetKindName(const String& kindName) { m_kindName = kindName; }
    // Stores the name without OnNameChanged (used by the kind factory).
    void SetNameDirect(const String& name) { m_name = name; }
    bool IsSkippedInFocusSearch() const { return m_skipInFocusSearch; }
    void SetSkipInFocusSearch(bool skip) { m_skipInFocusSearch = skip; }
    bool IsTransformDirty() const { return m_transformDirty; }
    const engTransform& GetLocalTransform() const { return m_local; }
    const engTransform& GetWorldTransform();
    void SetSaveCenter(bool save) { m_saveCenter = save; }
    void SetSaveSize(bool save) { m_saveSize = save; }

protected:
    // Rebuilds the world transforms of this object and its ancestors that
    // are marked dirty, top down, so that reads between updates are current.
    void RefreshWorldTransform();
    // The summed rounded local centres of this object and its ancestors.
    vec2<float> AncestorOffset() const;
    // Renames the object (and, when it was taken, its subtree) so that its
    // name is free within root.
    void MakeNameUnique(engLayoutObject* root);
    // The screen's listener, or null.
    engLayoutListener* ScreenListener() const;
    // Deletes every child without the life-cycle steps.
    void DeleteChildren();

    String m_kindName;
    uint32_t m_flags = 0;
    engLayout* m_layout = nullptr;
    engLayoutObject* m_parent = nullptr;
    String m_var;
    int32_t m_hintId = -1;
    bool m_skipInFocusSearch = false;
    bool m_before = false;
    vec2<float> m_size{50.0f, 50.0f};
    engTransform m_local;
    engTransform m_world;
    bool m_hovered = false;
    engLayoutVariables m_variables;
    bool m_transformDirty = true;
    engOBB m_box;
    bool m_boxDirty = false;
    bool m_alphaNotOne = false;
    float m_alpha = 1.0f;
    bool m_saveCenter = true;
    bool m_saveSize = true;
    std::vector<engLayoutObject*> m_children;
};
