// Scene object storage and lookups; the SceneManager's queue.
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scene::~Scene() {
  // Children before parents is not needed: transforms only hold raw pointers. Clear parent links
  // first so no destructor walks a freed parent.
  for (auto& o : objects_) {
    o->transform_.parent_ = nullptr;
    o->transform_.children_.clear();
  }
  objects_.clear();
}

SceneObject* Scene::Create(const std::string& name, Transform* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(name));
  SceneObject* raw = obj.get();
  raw->scene_ = this;
  objects_.push_back(std::move(obj));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
  }
  return raw;
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (!o->transform_.Parent()) out.push_back(o.get());
  return out;
}

SceneObject* Scene::Find(const std::string& pathIn) const {
  std::string path = pathIn;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  size_t slash = path.find('/');
  std::string root = path.substr(0, slash);
  for (auto& o : objects_) {
    if (o->transform_.Parent() || o->name != root || o->destroyQueued_) continue;
    if (slash == std::string::npos) return o.get();
    if (Transform* t = o->transform_.Find(path.substr(slash + 1))) return t->Owner();
  }
  return nullptr;
}

std::vector<SceneObject*> Scene::FindWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o->tag == tag && !o->destroyQueued_) out.push_back(o.get());
  return out;
}

bool Scene::EnsureLoaded() {
  if (loadFailed_) return false;
  if (!load_) return true;
  // Taken out first: the load reads other templates, and a file naming itself must not recurse.
  std::function<bool()> load = std::move(load_);
  load_ = nullptr;
  if (!load()) loadFailed_ = true;
  return !loadFailed_;
}

void Scene::ClearObject(SceneObject& o) {
  while (!o.transform_.children_.empty()) Erase(o.transform_.children_.back()->owner_);
  o.components_.clear();
  // An emptied placeholder waits, maybe for the whole run, to be read again: it keeps no room for
  // what it held, or every template once read would stay the size of its file.
  o.components_.shrink_to_fit();
  o.transform_.children_.shrink_to_fit();
  objects_.shrink_to_fit();
  MarkStructureChanged();
  o.cacheFilled_ = 0;
}

void Scene::Erase(SceneObject* root) { Erase(std::vector<SceneObject*>{root}); }

void Scene::Erase(const std::vector<SceneObject*>& roots) {
  // Mark every object of the trees, then unhook each root from a parent that stays.
  std::vector<SceneObject*> stack;
  for (SceneObject* r : roots)
    if (r && !r->erasing_) stack.push_back(r);
  std::vector<Transform*> parents;
  for (SceneObject* r : stack)
    if (Transform* p = r->transform_.parent_) parents.push_back(p);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->erasing_) continue;
    o->erasing_ = true;
    for (Transform* c : o->transform_.children_) stack.push_back(c->owner_);
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Transform* p : parents) {
    if (p->owner_->erasing_) continue;
    auto& v = p->children_;
    v.erase(std::remove_if(v.begin(), v.end(), [](Transform* t) { return t->owner_->erasing_; }),
            v.end());
  }
  // Take the marked objects out first and delete them once the scene's list is whole again, so a
  // destructor that looks around never meets a half-compacted list.
  std::vector<std::unique_ptr<SceneObject>> dead;
  size_t kept = 0;
  for (auto& o : objects_) {
    if (o->erasing_) {
      o->transform_.parent_ = nullptr;
      o->transform_.children_.clear();
      dead.push_back(std::move(o));
    } else {
      if (&objects_[kept] != &o) objects_[kept] = std::move(o);
      ++kept;
    }
  }
  objects_.resize(kept);
  dead.clear();
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    LogError("scene load ignored: build index %d is not in the build list (%d scenes)", buildIndex,
             SceneCount());
    return;
  }
  pending_ = buildIndex;
}

}  // namespace engine
