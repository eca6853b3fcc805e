// SceneObject, Transform and Component bodies.
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
std::atomic<ObjectId> g_nextId{1};
std::unordered_map<ObjectId, SceneObject*>& Registry() {
  static std::unordered_map<ObjectId, SceneObject*> r;
  return r;
}
std::unordered_map<std::type_index, std::function<void(Component&, const RefMap&)>>& Remappers() {
  static std::unordered_map<std::type_index, std::function<void(Component&, const RefMap&)>> r;
  return r;
}
}  // namespace

namespace {
std::uint64_t g_structure = 1;
}  // namespace
std::uint64_t StructureRevision() { return g_structure; }
void MarkStructureChanged() { ++g_structure; }

void SetTypeRemapper(std::type_index type, std::function<void(Component&, const RefMap&)> fn) {
  Remappers()[type] = std::move(fn);
}

void ApplyTypeRemapper(Component& c, const RefMap& map) {
  auto it = Remappers().find(c.Type());
  if (it != Remappers().end()) it->second(c, map);
}

SceneObject* RefMap::Map(SceneObject* o) const {
  if (!o) return nullptr;
  auto it = objects.find(o);
  return it == objects.end() ? o : it->second;
}
Component* RefMap::Map(Component* c) const {
  if (!c) return nullptr;
  auto it = components.find(c);
  return it == components.end() ? c : it->second;
}
Transform* RefMap::Map(Transform* t) const {
  if (!t) return nullptr;
  SceneObject* o = Map(t->Owner());
  return &o->transform();
}

// ---------------------------------------------------------------------------------------------
// Euler convention: intrinsic Z, then X, then Y (q = qy * qx * qz).

glm::quat EulerToQuat(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& qin) {
  glm::quat q = glm::normalize(qin);
  glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz. m[2][1] (column 2, row 1) = -sin(x).
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (deg[i] < 0.0f) deg[i] += 360.0f;
    if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    if (std::abs(deg[i] - 360.0f) < 1e-4f || std::abs(deg[i]) < 1e-4f) deg[i] = 0.0f;
  }
  return deg;
}

// ---------------------------------------------------------------------------------------------
// Transform

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      cur = cur->parent_;
      if (!cur) return nullptr;
    } else if (!part.empty() && part != ".") {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_)
        if (c->owner_->name == part) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  MarkStructureChanged();
  bool wasActive = owner_->ActiveInHierarchy();
  glm::mat4 world = WorldMatrix();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    glm::mat4 local = parent_ ? parent_->WorldInverse() * world : world;
    glm::vec3 scale, translation, skew;
    glm::vec4 persp;
    glm::quat rot;
    if (glm::decompose(local, scale, rot, translation, skew, persp)) {
      localPosition = translation;
      localRotation = glm::normalize(rot);
      localScale = scale;
    }
  }
  bool nowActive = owner_->ActiveInHierarchy();
  if (wasActive != nowActive && Engine::Exists())
    Engine::Get().OnActivationChanged(owner_, nowActive);
}

bool Transform::LocalChanged() const {
  const MatrixCache& c = cache_;
  return !c.localMade || std::memcmp(&c.position, &localPosition, sizeof localPosition) != 0 ||
         std::memcmp(&c.rotation, &localRotation, sizeof localRotation) != 0 ||
         std::memcmp(&c.scale, &localScale, sizeof localScale) != 0;
}

const glm::mat4& Transform::LocalMatrix() const {
  MatrixCache& c = cache_;
  if (LocalChanged()) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    c.local = glm::scale(m, localScale);
    c.position = localPosition;
    c.rotation = localRotation;
    c.scale = localScale;
    c.localMade = true;
    c.revision = 0;  // the world matrix is made again from it
  }
  return c.local;
}

const glm::mat4& Transform::WorldMatrix() const {
  static std::uint64_t revisions = 0;
  MatrixCache& c = cache_;
  const glm::mat4& local = LocalMatrix();
  if (!parent_) {
    if (c.revision == 0 || c.parent) {
      c.world = local;
      c.parent = nullptr;
      c.revision = ++revisions;
    }
    return c.world;
  }
  const glm::mat4& parentWorld = parent_->WorldMatrix();
  if (c.revision == 0 || c.parent != parent_ || c.parentRevision != parent_->cache_.revision) {
    c.world = parentWorld * local;
    c.parent = parent_;
    c.parentRevision = parent_->cache_.revision;
    c.revision = ++revisions;
  }
  return c.world;
}

const glm::mat4& Transform::WorldInverse() const {
  MatrixCache& c = cache_;
  WorldMatrix();
  if (c.inverseRevision != c.revision) {
    c.inverse = glm::inverse(c.world);
    c.inverseRevision = c.revision;
  }
  return c.inverse;
}

glm::vec3 Transform::Position() const {
  if (!parent_) return localPosition;
  return glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  localPosition = glm::vec3(parent_->WorldInverse() * glm::vec4(world, 1.0f));
}

glm::quat Transform::Rotation() const {
  glm::quat q = localRotation;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation * q;
  return q;
}

void Transform::SetRotation(const glm::quat& world) {
  if (!parent_) {
    localRotation = glm::normalize(world);
    return;
  }
  localRotation = glm::normalize(glm::inverse(parent_->Rotation()) * world);
}

glm::vec3 Transform::LossyScale() const {
  glm::vec3 s = localScale;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
  return s;
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { localRotation = EulerToQuat(d); }
glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }
glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldInverse() * glm::vec4(p, 1.0f));
}
void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  glm::quat r = EulerToQuat(eulerDegrees);
  if (worldSpace)
    SetRotation(r * Rotation());
  else
    localRotation = glm::normalize(localRotation * r);
}

// ---------------------------------------------------------------------------------------------
// Component

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->transform(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ && Engine::Exists()) Engine::Get().OnComponentEnabledChanged(this, on);
}

// ---------------------------------------------------------------------------------------------
// SceneObject

SceneObject::SceneObject(std::string n) : name(std::move(n)), id_(g_nextId++), transform_(this) {
  Registry()[id_] = this;
  MarkStructureChanged();
}

SceneObject::~SceneObject() {
  MarkStructureChanged();
  Registry().erase(id_);
  // Components die before the registry forgets them so their destructors may still look around.
  components_.clear();
}

SceneObject* SceneObject::FindById(ObjectId id) {
  auto it = Registry().find(id);
  if (it == Registry().end() || it->second->destroyQueued_) return nullptr;
  return it->second;
}

SceneObject* SceneObject::Lookup(ObjectId id) {
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent_)
    if (!t->owner_->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = ActiveInHierarchy();
  activeSelf_ = active;
  MarkStructureChanged();
  bool now = ActiveInHierarchy();
  if (was != now && Engine::Exists()) Engine::Get().OnActivationChanged(this, now);
}

unsigned SceneObject::NextCacheSlot() {
  static std::atomic<unsigned> next{0};
  return next++;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  cacheFilled_ = 0;
  MarkStructureChanged();
  if (Engine::Exists()) Engine::Get().OnComponentAdded(raw);
  return raw;
}

Component* SceneObject::GetComponentByName(const std::string& typeName) const {
  for (auto& c : components_)
    if (typeName == c->TypeName()) return c.get();
  return nullptr;
}

std::string SceneObject::Path() const {
  std::string p = name;
  for (const Transform* t = transform_.parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
  return p;
}

}  // namespace engine
