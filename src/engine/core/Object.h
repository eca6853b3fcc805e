// clang-format off
// Scene objects, their transforms and the components attached to them.
//
// Guide:
//   1. Make an object with `scene.Create(name, parent)`, add components with `AddComponent<T>()`.
//      Every object belongs to a Scene: the live scene of the SceneManager, or a dormant scene
//      that holds a template (no lifecycle calls run there until a copy is instantiated into the
//      live one).
//   2. The engine calls Awake / OnEnable / Start / Update / OnDisable / OnDestroy in the frame
//      order of engine/core/Engine.h; a component class sets its execution order with
//      `static constexpr int kExecutionOrder`.
//   3. `Instantiate(template, parent)` deep-copies an object tree: fresh ids, and references held
//      by components that point inside the copied tree are redirected into the copy.
//   4. `Destroy(object)` removes its tree at the end of the frame (it is hidden from lookups at
//      once); `DestroyImmediate(object)` removes it now, for authoring actions.
//
// Does not: own tweens or routines of other modules (they look objects up by id and drop
// themselves when the object is gone), draw anything, or know the content files.
// clang-format on
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Slab.h"
#include "engine/routine/Routine.h"

namespace engine {

class SceneObject;
class Component;
class Scene;
class Transform;

using ObjectId = std::uint64_t;

// Maps original objects/components to their copies while a tree is instantiated.
struct RefMap {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;

  SceneObject* Map(SceneObject* o) const;
  Component* Map(Component* c) const;
  Transform* Map(Transform* t) const;
  template <class T>
  T* MapAs(T* c) const {
    return static_cast<T*>(Map(static_cast<Component*>(c)));
  }
};

class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  SceneObject* Owner() const { return owner_; }
  SceneObject& Object() const { return *owner_; }

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  Transform* Parent() const { return parent_; }
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* Child(int i) const { return children_[static_cast<size_t>(i)]; }
  Transform* Find(const std::string& path) const;  // "a/b/c", relative to this transform

  // Re-parents; with keepWorld the world pose is kept (the local pose is recomputed).
  void SetParent(Transform* parent, bool keepWorld = true);
  int SiblingIndex() const;

  // Both are kept from the last call and made again only when this transform's local pose, or
  // one of its parents', is not what they were made from: most transforms stand still most frames,
  // and a parent's move reaches its children through the revision they saw it at.
  const glm::mat4& LocalMatrix() const;
  const glm::mat4& WorldMatrix() const;
  // The inverse of WorldMatrix, kept the same way (a tween placing a child in world space every
  // frame inverts its parent's matrix every frame otherwise).
  const glm::mat4& WorldInverse() const;
  // A number for the world matrix as it is now (made first if it is out of date). It moves
  // whenever the matrix is made again, and one count serves every transform, so an equal number is
  // the same matrix: a caller keeps it to ask cheaply whether this transform or a parent moved.
  std::uint64_t WorldRevision() const {
    WorldMatrix();
    return cache_.revision;
  }
  glm::vec3 Position() const;  // world
  void SetPosition(const glm::vec3& world);
  glm::quat Rotation() const;  // world
  void SetRotation(const glm::quat& world);
  glm::vec3 LossyScale() const;
  // Degrees, applied as Z, then X, then Y (see EulerToQuat).
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 Forward() const;
  glm::vec3 Up() const;
  glm::vec3 Right() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  // True when the local pose differs, bit for bit, from the one the cached matrix was made from.
  bool LocalChanged() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // The matrices' cache. The pose is public and written in many ways (whole, by axis, through a
  // pointer by the content reader), so a change is found by comparing with the pose they were made
  // from rather than by a flag every writer would have to raise.
  struct MatrixCache {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 local{1.0f};
    glm::mat4 world{1.0f};
    glm::mat4 inverse{1.0f};
    std::uint64_t revision = 0;         // moves whenever `world` is made again; 0: never made
    std::uint64_t inverseRevision = 0;  // the revision `inverse` was made from
    std::uint64_t parentRevision = 0;   // the parent's revision `world` was made from
    const Transform* parent = nullptr;  // ... and that parent
    bool localMade = false;
  };
  mutable MatrixCache cache_;
};

// Moves whenever an object is made or freed, changes parent, is activated or deactivated, or has
// its components changed: what keeps the shape of a hierarchy (the layout's walk) compares it.
std::uint64_t StructureRevision();
void MarkStructureChanged();

// Euler angles (degrees) <-> quaternion, in the convention used everywhere in the engine and
// content: rotation applied Z first, then X, then Y.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

class Component {
 public:
  Component() = default;
  // Copies carry the designer fields of the derived class; runtime state (owner, lifecycle flags)
  // is never copied.
  Component(const Component&) : Component() {}
  Component& operator=(const Component&) { return *this; }
  virtual ~Component();

  SceneObject& Object() const { return *owner_; }
  SceneObject* OwnerPtr() const { return owner_; }
  Transform& GetTransform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;
  bool Awoken() const { return awoken_; }
  bool Started() const { return started_; }
  std::uint64_t SequenceNumber() const { return seq_; }

  // Lifecycle. Default no-ops.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(float dt) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTap() {}
  virtual void OnTriggerEnter(SceneObject& other) {}
  virtual void OnTriggerStay(SceneObject& other) {}
  virtual void OnTriggerExit(SceneObject& other) {}
  virtual void OnGUI() {}

  virtual int ExecutionOrder() const { return 0; }
  virtual const char* TypeName() const = 0;
  virtual std::type_index Type() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // Redirects references into an instantiated copy. Components registered with engine/content get
  // this from their registered fields; hand-written components holding pointers override it.
  virtual void RemapReferences(const RefMap& map) {}
  // True when the class overrides Update / OnGUI (lets the engine skip the rest). Behaviour<T>
  // answers both from T's declarations.
  virtual bool WantsUpdate() const { return true; }
  virtual bool WantsGUI() const { return true; }

  template <class T, class... A>
  T* GetComponent() const;

  // Timed routines and delayed calls owned by this component.
  RoutineHandle StartRoutine(Routine r) { return Routines::Start(this, std::move(r)); }
  void StopRoutine(RoutineHandle h) { Routines::Stop(h); }
  void StopAllRoutines() { Routines::StopAll(this); }
  void Invoke(const std::string& name, float delay, std::function<void()> fn) {
    Routines::Invoke(this, name, delay, std::move(fn));
  }
  void CancelInvoke() { Routines::CancelInvoke(this); }
  void CancelInvoke(const std::string& name) { Routines::CancelInvoke(this, name); }
  bool IsInvoking(const std::string& name = {}) const {
    return Routines::IsInvoking(const_cast<Component*>(this), name);
  }

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
  bool startQueued_ = false;
  std::uint64_t seq_ = 0;  // creation sequence, keeps order stable among equal execution orders
  int order_ = 0;          // ExecutionOrder(), kept at the creation call for the update lists
};

// Per-type reference remappers installed by the content registry (so registered reference fields
// follow copies without each class writing RemapReferences).
using RemapFn = void (*)(Component&, const RefMap&);
void SetTypeRemapper(std::type_index type, std::function<void(Component&, const RefMap&)> fn);

// CRTP base for every concrete component: gives it its type name, type id and copy, and tells the
// engine whether the class has an Update or an OnGUI worth calling.
//   class Rotate : public Behaviour<Rotate> {
//     static constexpr const char* kTypeName = "Rotate";
//     ...
//   };
template <class Derived>
class Behaviour : public Component {
 public:
  // Components of one class share chunks of memory (see Slab.h); other sizes (a class derived
  // further) fall back to the global heap.
  static void* operator new(std::size_t size) {
    if (size == sizeof(Derived)) return Slab<sizeof(Derived), alignof(Derived)>::Allocate();
    return ::operator new(size);
  }
  static void operator delete(void* p, std::size_t size) {
    if (size == sizeof(Derived))
      Slab<sizeof(Derived), alignof(Derived)>::Release(p);
    else
      ::operator delete(p);
  }

  const char* TypeName() const override { return Derived::kTypeName; }
  std::type_index Type() const override { return std::type_index(typeid(Derived)); }
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  int ExecutionOrder() const override { return ExecutionOrderOf<Derived>(0); }
  // A class that declares its own Update / OnGUI names it with its own type.
  bool WantsUpdate() const override {
    return !std::is_same_v<decltype(&Derived::Update), void (Component::*)(float)>;
  }
  bool WantsGUI() const override {
    return !std::is_same_v<decltype(&Derived::OnGUI), void (Component::*)()>;
  }

 private:
  template <class D>
  static constexpr int ExecutionOrderOf(long) {
    return 0;
  }
  template <class D>
  static constexpr auto ExecutionOrderOf(int) -> decltype(D::kExecutionOrder, int()) {
    return D::kExecutionOrder;
  }
};

class SceneObject {
 public:
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  static SceneObject* FindById(ObjectId id);  // nullptr once destroyed

  ObjectId Id() const { return id_; }
  std::string name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* GetScene() const { return scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // GetComponent's answer, kept until this object's component list changes: the UI asks the same
  // few questions of every element every frame. Main thread only.
  template <class T>
  T* CachedComponent() const {
    static const unsigned slot = NextCacheSlot();
    if (slot >= kCacheSlots) return GetComponent<T>();
    unsigned bit = 1u << slot;
    if (!(cacheFilled_ & bit)) {
      cache_[slot] = GetComponent<T>();
      cacheFilled_ |= bit;
    }
    return static_cast<T*>(cache_[slot]);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first, this object first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(*this, includeInactive, out);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto v = GetComponentsInChildren<T>(includeInactive);
    return v.empty() ? nullptr : v.front();
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (auto* c = t->Owner()->GetComponent<T>()) return c;
    return nullptr;
  }
  Component* GetComponentByName(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  bool IsDestroyed() const { return destroyQueued_; }
  // Full path from the root, "Root/Child/Leaf".
  std::string Path() const;

  // The object of a template file this one was copied from, directly or through copies of copies;
  // nullptr for an object made or read as it is, or once that template is gone. The content writer
  // writes such a copy back as an instance of its template, with only what differs.
  SceneObject* TemplateOrigin() const { return origin_ ? FindById(origin_) : nullptr; }
  // The id behind TemplateOrigin (0: none), also once that template is gone.
  ObjectId TemplateOriginId() const { return origin_; }
  // Links this object to a template file's object (tools that relink files written expanded).
  void SetTemplateOrigin(const SceneObject* o) { origin_ = o ? o->id_ : 0; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  explicit SceneObject(std::string n);
  template <class T>
  static void CollectInChildren(const SceneObject& o, bool inactive, std::vector<T*>& out) {
    if (!inactive && !o.ActiveInHierarchy()) return;
    for (auto& c : o.components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : o.transform_.Children()) CollectInChildren<T>(*ch->Owner(), inactive, out);
  }

  // Any object still in memory, also one queued for destroy (FindById hides those).
  static SceneObject* Lookup(ObjectId id);
  static constexpr unsigned kCacheSlots = 8;
  static unsigned NextCacheSlot();

  ObjectId id_;
  ObjectId origin_ = 0;  // see TemplateOrigin
  Transform transform_;
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  bool destroyCalled_ = false;  // its components had their destroy calls
  bool erasing_ = false;        // marked by Scene::Erase while it removes a batch
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // See CachedComponent; every change to components_ clears cacheFilled_.
  mutable std::array<void*, kCacheSlots> cache_{};
  mutable unsigned cacheFilled_ = 0;
};

template <class T, class... A>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
