// The reusing object pool and the pool slot.
#include "engine/services/ObjectPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/services/Slot.h"

namespace engine::services {

namespace {

// Ids are never reused, so a dead id simply finds nothing.
SceneObject* Alive(std::uint64_t id) { return SceneObject::FindById(id); }

void Place(SceneObject& o, const glm::vec3& position, const glm::quat& rotation,
           Transform* parent) {
  o.transform().SetParent(parent, false);
  o.transform().SetPosition(position);
  o.transform().SetRotation(rotation);
}

}  // namespace

ObjectPool& ObjectPool::Get() { return SlotGet<ObjectPool, ReusingObjectPool>(); }

void ObjectPool::Set(std::unique_ptr<ObjectPool> pool) { SlotSet<ObjectPool>(std::move(pool)); }

SceneObject* ReusingObjectPool::Spawn(const SceneObject& original, const glm::vec3& position,
                                      const glm::quat& rotation, Transform* parent) {
  auto it = free_.find(original.Id());
  if (it != free_.end()) {
    std::vector<Id>& copies = it->second;
    // Most recently handed back first. Copies that died with their scene, or that someone else
    // switched back on while they waited, are no longer ours to hand out.
    while (!copies.empty()) {
      Id id = copies.back();
      copies.pop_back();
      SceneObject* copy = Alive(id);
      if (!copy || copy->ActiveSelf()) continue;
      if (parent && parent->Owner()->IsDestroyed()) parent = nullptr;
      Place(*copy, position, rotation, parent);
      copy->transform().localScale = original.transform().localScale;
      copy->SetActive(true);
      return copy;
    }
  }

  if (!Engine::Exists()) {
    LogError("object pool: no engine to instantiate %s into", original.name.c_str());
    return nullptr;
  }
  SceneObject* copy = Engine::Get().Instantiate(original, parent, false);
  if (!copy) return nullptr;
  Place(*copy, position, rotation, parent);
  if (!copy->ActiveSelf()) copy->SetActive(true);
  madeFrom_[copy->Id()] = original.Id();
  if (madeFrom_.size() >= pruneAt_) Prune();
  return copy;
}

void ReusingObjectPool::Despawn(SceneObject& object) {
  auto made = madeFrom_.find(object.Id());
  if (made == madeFrom_.end()) {
    object.SetActive(false);
    return;
  }
  std::vector<Id>& copies = free_[made->second];
  if (std::find(copies.begin(), copies.end(), object.Id()) != copies.end()) return;
  object.SetActive(false);
  object.transform().SetParent(nullptr, false);
  copies.push_back(object.Id());
}

int ReusingObjectPool::FreeCount(const SceneObject& original) {
  auto it = free_.find(original.Id());
  if (it == free_.end()) return 0;
  int n = 0;
  for (Id id : it->second)
    if (Alive(id)) ++n;
  return n;
}

void ReusingObjectPool::Clear() {
  free_.clear();
  madeFrom_.clear();
  pruneAt_ = 256;
}

// Drops copies that died (with their scene, or destroyed by others), so the maps stay as large as
// the live copies; runs when the map has doubled since the last sweep.
void ReusingObjectPool::Prune() {
  for (auto it = madeFrom_.begin(); it != madeFrom_.end();)
    it = Alive(it->first) ? std::next(it) : madeFrom_.erase(it);
  for (auto it = free_.begin(); it != free_.end();) {
    auto& v = it->second;
    v.erase(std::remove_if(v.begin(), v.end(), [](Id id) { return !Alive(id); }), v.end());
    it = v.empty() ? free_.erase(it) : std::next(it);
  }
  pruneAt_ = std::max<size_t>(256, madeFrom_.size() * 2);
}

}  // namespace engine::services
