// The frame loop and the lifecycle of components.
//
// Index:
//   [SECTION] Logging and the engine of the process
//   [SECTION] Lifecycle plumbing (awake, enable, the start queue)
//   [SECTION] Frame
//   [SECTION] Destroy and instantiate
//   [SECTION] Scenes
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Modules.h"
#include "engine/input/Input.h"

namespace engine {

void ApplyTypeRemapper(Component& c, const RefMap& map);  // Object.cpp

// ---------------------------------------------------------------------------------------------
// [SECTION] Logging and the engine of the process

namespace {
Engine* g_engine = nullptr;
std::function<void(bool, const std::string&)> g_logListener;

bool OrderLess(const Component* a, const Component* b) {
  int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
  if (oa != ob) return oa < ob;
  return false;
}

void VLog(bool error, const char* fmt, va_list ap) {
  char buf[2048];
  vsnprintf(buf, sizeof buf, fmt, ap);
  std::fprintf(stderr, "%s\n", buf);
  if (g_logListener) g_logListener(error, buf);
}

void CollectTree(SceneObject* root, std::vector<SceneObject*>& out) {
  out.push_back(root);
  for (Transform* c : root->transform().Children()) CollectTree(c->Owner(), out);
}
}  // namespace

void Log(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  VLog(false, fmt, ap);
  va_end(ap);
}
void LogError(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  VLog(true, fmt, ap);
  va_end(ap);
}
void SetLogListener(std::function<void(bool, const std::string&)> fn) {
  g_logListener = std::move(fn);
}

Engine::Engine() { g_engine = this; }

Engine::~Engine() {
  TearDown(*scenes_.active_);
  scenes_.active_.reset();
  Routines::Clear();
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() {
  if (!g_engine) {
    std::fputs("engine: Engine::Get() called with no engine\n", stderr);
    std::abort();
  }
  return *g_engine;
}
bool Engine::Exists() { return g_engine != nullptr; }

// ---------------------------------------------------------------------------------------------
// [SECTION] Lifecycle plumbing (awake, enable, the start queue)

namespace {
// Heap order: the lowest execution order, then the earliest created, comes out first.
bool StartsLater(const Component* a, const Component* b) {
  if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() > b->ExecutionOrder();
  return a->SequenceNumber() > b->SequenceNumber();
}
}  // namespace

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
  std::push_heap(startQueue_.begin(), startQueue_.end(), StartsLater);
}

void Engine::AwakeComponent(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->seq_ = ++seq_;
    c->order_ = c->ExecutionOrder();
    c->Awake();
  }
  if (c->destroyed_ || !c->owner_->ActiveInHierarchy()) return;
  if (c->enabled_) EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
  if (c->enableCalled_ || c->destroyed_) return;
  c->enableCalled_ = true;
  c->OnEnable();
  QueueStart(c);
}

void Engine::DisableComponent(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->OnDisable();
}

void Engine::OnComponentAdded(Component* c) {
  SceneObject* o = c->owner_;
  if (!o->scene_ || !o->scene_->IsLive() || !o->ActiveInHierarchy()) return;
  AwakeComponent(c);
}

void Engine::AwakeTree(SceneObject* root) {
  std::vector<SceneObject*> objs;
  CollectTree(root, objs);
  std::vector<Component*> comps;
  for (SceneObject* o : objs)
    if (o->ActiveInHierarchy())
      for (auto& c : o->components_) comps.push_back(c.get());
  std::stable_sort(comps.begin(), comps.end(), OrderLess);
  for (Component* c : comps)
    if (c->owner_->ActiveInHierarchy()) AwakeComponent(c);
}

void Engine::OnActivationChanged(SceneObject* o, bool nowActive) {
  if (!o->scene_ || !o->scene_->IsLive()) return;
  std::vector<SceneObject*> objs;
  CollectTree(o, objs);
  if (nowActive) {
    std::vector<Component*> comps;
    for (SceneObject* x : objs)
      if (x->ActiveInHierarchy())
        for (auto& c : x->components_) comps.push_back(c.get());
    std::stable_sort(comps.begin(), comps.end(), OrderLess);
    for (Component* c : comps)
      if (c->owner_->ActiveInHierarchy()) AwakeComponent(c);
  } else {
    for (SceneObject* x : objs)
      for (auto& c : x->components_) {
        if (c->enableCalled_) DisableComponent(c.get());
        // A routine ends when its object is deactivated.
        Routines::StopAll(c.get());
      }
  }
}

void Engine::OnComponentEnabledChanged(Component* c, bool enabled) {
  SceneObject* o = c->owner_;
  if (!o->scene_ || !o->scene_->IsLive() || !o->ActiveInHierarchy()) return;
  if (enabled) {
    if (!c->awoken_)
      AwakeComponent(c);
    else
      EnableComponent(c);
  } else {
    DisableComponent(c);
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Frame

void Engine::Frame(float dt) {
  BeginFrame(dt);
  RunGUI();
  EndFrame();
}

void Engine::BeginFrame(float dt) {
  ++frame_;
  Time::frameCount = frame_;
  Time::unscaledDeltaTime = dt;
  Time::deltaTime = dt * Time::timeScale;
  Time::unscaledTime += dt;
  Time::time += Time::deltaTime;

  Input::Snapshot();
  bool uiHit = modules::UIPointerStage();
  if (!uiHit) modules::ColliderTapStage();
  RunStarts();
  RunUpdates(Time::deltaTime);
  Routines::Tick();
  modules::TweenStage(Time::deltaTime);
  modules::TriggerStage();
}

void Engine::RunGUI() {
  UpdateList();
  // Walked like the updates: a destroy from a GUI call blanks entries instead of moving them.
  inUpdates_ = true;
  for (size_t i = 0; i < guiList_.size(); ++i) {
    Component* c = guiList_[i];
    if (c && c->enableCalled_ && !c->destroyed_) c->OnGUI();
  }
  inUpdates_ = false;
}

void Engine::RunStarts() {
  // Lowest execution order first; components queued while this runs (instantiation in a first
  // frame) join by their order, so a level's pieces start right after the manager that made them.
  while (!startQueue_.empty()) {
    std::pop_heap(startQueue_.begin(), startQueue_.end(), StartsLater);
    Component* c = startQueue_.back();
    startQueue_.pop_back();
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_) continue;
    if (!c->IsActiveAndEnabled()) continue;  // re-queued on enable
    c->started_ = true;
    startedSince_.push_back(c);
    c->Start();
  }
}

// Only awoken components are in the update lists, so their order is known without a virtual call.
bool Engine::UpdatesBefore(const Component* a, const Component* b) {
  if (a->order_ != b->order_) return a->order_ < b->order_;
  return a->seq_ < b->seq_;
}

void Engine::CompactLists() {
  if (!listsHaveDead_ || inUpdates_) return;
  auto dead = [](const Component* c) { return !c || c->destroyed_; };
  for (auto* list : {&updateList_, &tickList_, &guiList_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  listsHaveDead_ = false;
}

// The lists change a little at a time (a few components start, a few are destroyed) while a scene
// has thousands: the started ones are merged in and the destroyed ones taken out, in the order a
// full rebuild gives (execution order, then creation; the pair is unique).
const std::vector<Component*>& Engine::UpdateList() {
  if (!updateDirty_ && !inUpdates_) {
    CompactLists();
    if (!startedSince_.empty()) {
      std::sort(startedSince_.begin(), startedSince_.end(), UpdatesBefore);
      auto mergeInto = [this](std::vector<Component*>& list, auto&& wanted) {
        merged_.clear();
        auto it = list.begin();
        for (Component* c : startedSince_) {
          if (!wanted(c)) continue;
          for (; it != list.end() && UpdatesBefore(*it, c); ++it) merged_.push_back(*it);
          merged_.push_back(c);
        }
        merged_.insert(merged_.end(), it, list.end());
        list.swap(merged_);
      };
      mergeInto(updateList_, [](const Component*) { return true; });
      mergeInto(tickList_, [](const Component* c) { return c->WantsUpdate(); });
      mergeInto(guiList_, [](const Component* c) { return c->WantsGUI(); });
      startedSince_.clear();
    }
  }
  if (updateDirty_) {
    startedSince_.clear();
    listsHaveDead_ = false;
    updateList_.clear();
    tickList_.clear();
    guiList_.clear();
    for (auto& o : scenes_.active_->objects_)
      for (auto& c : o->components_)
        if (c->started_ && !c->destroyed_) updateList_.push_back(c.get());
    std::sort(updateList_.begin(), updateList_.end(), UpdatesBefore);
    guiList_.clear();
    for (Component* c : updateList_) {
      if (c->WantsUpdate()) tickList_.push_back(c);
      if (c->WantsGUI()) guiList_.push_back(c);
    }
    updateDirty_ = false;
  }
  return updateList_;
}

void Engine::RunUpdates(float dt) {
  UpdateList();
  // Index loop: DestroyImmediate during an update nulls entries instead of reshaping the list.
  // enableCalled_ is exactly "enabled and active in the hierarchy", kept by the engine, so the loop
  // never walks up to the object.
  inUpdates_ = true;
  for (size_t i = 0; i < tickList_.size(); ++i) {
    Component* c = tickList_[i];
    if (c && c->enableCalled_ && !c->destroyed_) c->Update(dt);
  }
  inUpdates_ = false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Destroy and instantiate

void Engine::Destroy(SceneObject* o) {
  if (!o || o->destroyQueued_) return;
  std::vector<SceneObject*> objs;
  CollectTree(o, objs);
  for (SceneObject* x : objs) x->destroyQueued_ = true;
  destroyQueue_.push_back(o->Id());
}

void Engine::PurgeDestroyedStarts() {
  // Every other queued component is alive, so the flag can be read on all of them.
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                   [](const Component* c) { return c->destroyed_; }),
                    startQueue_.end());
  std::make_heap(startQueue_.begin(), startQueue_.end(), StartsLater);
}

void Engine::DestroyComponentCalls(SceneObject* o, bool batch) {
  std::vector<SceneObject*> objs;
  CollectTree(o, objs);
  bool live = o->scene_ && o->scene_->IsLive();
  bool anyQueued = false;
  if (live) {
    for (SceneObject* x : objs)
      for (auto& c : x->components_)
        if (c->enableCalled_) DisableComponent(c.get());
    for (SceneObject* x : objs)
      for (auto& c : x->components_)
        if (c->awoken_ && !c->destroyed_) c->OnDestroy();
  }
  for (SceneObject* x : objs) {
    x->destroyQueued_ = true;
    x->destroyCalled_ = true;
    for (auto& c : x->components_) {
      c->destroyed_ = true;
      Routines::StopAll(c.get());
      Routines::CancelInvoke(c.get());
      if (inUpdates_) {
        // The update loop is walking these lists: blank the entry rather than reshape them.
        std::replace(updateList_.begin(), updateList_.end(), c.get(),
                     static_cast<Component*>(nullptr));
        std::replace(tickList_.begin(), tickList_.end(), c.get(), static_cast<Component*>(nullptr));
        std::replace(guiList_.begin(), guiList_.end(), c.get(), static_cast<Component*>(nullptr));
      }
      if (c->startQueued_) {
        c->startQueued_ = false;
        anyQueued = true;
      }
    }
  }
  if (anyQueued) {
    if (batch)
      startQueueHasDead_ = true;
    else
      PurgeDestroyedStarts();
  }
  // Out of the lists before the objects are freed (CompactLists runs before every erase);
  // mid-update the entries are blank already.
  startedSince_.erase(std::remove_if(startedSince_.begin(), startedSince_.end(),
                                     [](const Component* c) { return c->destroyed_; }),
                      startedSince_.end());
  listsHaveDead_ = true;
}

void Engine::DestroyImmediate(SceneObject* o) {
  if (!o) return;
  DestroyComponentCalls(o);
  CompactLists();
  if (o->scene_) o->scene_->Erase(o);
}

// Linear in the scene's size and the destroyed trees, however many roots were queued: the destroy
// calls run root by root (they may queue or destroy more), then every tree leaves its scene in one
// pass.
void Engine::ProcessDestroys() {
  std::vector<ObjectId> batch;
  std::vector<std::pair<Scene*, std::vector<SceneObject*>>> byScene;
  while (!destroyQueue_.empty()) {
    batch.clear();
    batch.swap(destroyQueue_);
    for (ObjectId id : batch) {
      // Gone already: freed with an ancestor, by DestroyImmediate, or with its scene.
      SceneObject* o = SceneObject::Lookup(id);
      if (o && !o->destroyCalled_) DestroyComponentCalls(o, true);
    }
    if (startQueueHasDead_) {
      PurgeDestroyedStarts();
      startQueueHasDead_ = false;
    }
    // Looked up again: a destroy call may have removed an object of the batch at once.
    byScene.clear();
    for (ObjectId id : batch) {
      SceneObject* o = SceneObject::Lookup(id);
      if (!o || !o->scene_) continue;
      auto it = std::find_if(byScene.begin(), byScene.end(),
                             [&](const auto& e) { return e.first == o->scene_; });
      if (it == byScene.end()) it = byScene.insert(byScene.end(), {o->scene_, {}});
      it->second.push_back(o);
    }
    CompactLists();
    for (auto& [scene, roots] : byScene) scene->Erase(roots);
  }
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent, bool keepWorld) {
  Scene& target = parent ? *parent->Owner()->scene_ : *scenes_.active_;
  SceneObject* copy = InstantiateInto(target, original, nullptr);
  if (!copy) return nullptr;
  if (parent) {
    if (keepWorld) {
      copy->transform_.SetParent(parent, true);
    } else {
      copy->transform_.parent_ = parent;
      parent->children_.push_back(&copy->transform_);
      MarkStructureChanged();
    }
  }
  if (target.IsLive() && copy->ActiveInHierarchy()) AwakeTree(copy);
  return copy;
}

SceneObject* Engine::InstantiateInto(Scene& scene, const SceneObject& original, Transform* parent,
                                     SceneObject* into) {
  if (!EnsureTemplateLoaded(original)) return nullptr;
  // Sized first: a level's tree is thousands of objects and components, and rehashing the maps
  // while copying cost more than the copy itself.
  size_t objects = 0, components = 0;
  auto count = [&](auto& self, const SceneObject& s) -> void {
    ++objects;
    components += s.components_.size();
    for (Transform* ch : s.transform_.children_) self(self, *ch->owner_);
  };
  count(count, original);
  RefMap map;
  map.objects.reserve(objects);
  map.components.reserve(components);
  std::vector<Component*> copies;
  copies.reserve(components);
  // Copy the tree quietly: no lifecycle calls until every reference points into the copy.
  auto copyTree = [&](auto& self, const SceneObject& src, Transform* par) -> SceneObject* {
    SceneObject* dst = into;
    if (dst) {
      into = nullptr;
      dst->name = src.name;
    } else {
      auto obj = std::unique_ptr<SceneObject>(new SceneObject(src.name));
      dst = obj.get();
      dst->scene_ = &scene;
      scene.objects_.push_back(std::move(obj));
    }
    // A copy of a template file's object links to it; a copy of a copy keeps the link it had.
    dst->origin_ = src.scene_ && src.scene_->HoldsTemplate() ? src.id_ : src.origin_;
    if (par) {
      dst->transform_.parent_ = par;
      par->children_.push_back(&dst->transform_);
    }
    map.objects[&src] = dst;
    CopyObjectParts(src, *dst, map, copies);
    // An object filled in place (`into`) may have cached lookups of the components it had.
    dst->cacheFilled_ = 0;
    for (Transform* ch : src.transform_.children_) self(self, *ch->owner_, &dst->transform_);
    return dst;
  };
  SceneObject* root = copyTree(copyTree, original, parent);
  MarkStructureChanged();  // an object filled in place (`into`) changed without being made
  for (Component* c : copies) {
    ApplyTypeRemapper(*c, map);
    c->RemapReferences(map);
  }
  return root;
}

void Engine::CopyObjectParts(const SceneObject& src, SceneObject& dst, RefMap& map,
                             std::vector<Component*>& copies) {
  dst.tag = src.tag;
  dst.activeSelf_ = src.activeSelf_;
  dst.transform_.localPosition = src.transform_.localPosition;
  dst.transform_.localRotation = src.transform_.localRotation;
  dst.transform_.localScale = src.transform_.localScale;
  for (auto& c : src.components_) {
    std::unique_ptr<Component> cc = c->Clone();
    cc->owner_ = &dst;
    cc->enabled_ = c->enabled_;
    map.components[c.get()] = cc.get();
    copies.push_back(cc.get());
    dst.components_.push_back(std::move(cc));
  }
}

void Engine::CopySceneInto(const Scene& from, Scene& to) {
  size_t components = 0;
  for (const auto& o : from.objects_) components += o->components_.size();
  RefMap map;
  map.objects.reserve(from.objects_.size());
  map.components.reserve(components);
  std::vector<Component*> copies;
  copies.reserve(components);
  to.objects_.reserve(to.objects_.size() + from.objects_.size());
  for (const auto& src : from.objects_) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(src->name));
    SceneObject* dst = obj.get();
    dst->scene_ = &to;
    dst->origin_ = from.HoldsTemplate() ? src->id_ : src->origin_;
    map.objects[src.get()] = dst;
    to.objects_.push_back(std::move(obj));
  }
  for (const auto& src : from.objects_) {
    SceneObject* dst = map.objects[src.get()];
    dst->transform_.children_.reserve(src->transform_.children_.size());
    for (Transform* ch : src->transform_.children_) {
      SceneObject* c = map.objects[ch->owner_];
      c->transform_.parent_ = &dst->transform_;
      dst->transform_.children_.push_back(&c->transform_);
    }
    CopyObjectParts(*src, *dst, map, copies);
  }
  for (Component* c : copies) {
    ApplyTypeRemapper(*c, map);
    c->RemapReferences(map);
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Scenes

void Engine::TearDown(Scene& scene) {
  modules::SceneTeardownStage();
  // Nothing of this scene will start; forgetting the queue first keeps the teardown linear.
  for (Component* c : startQueue_) c->startQueued_ = false;
  startQueue_.clear();
  for (SceneObject* r : scene.Roots()) DestroyComponentCalls(r);
  scene.objects_.clear();
  updateList_.clear();
  tickList_.clear();
  guiList_.clear();
  updateDirty_ = true;
}

bool Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= scenes_.SceneCount()) {
    LogError("scene load ignored: build index %d is not in the build list", buildIndex);
    return false;
  }
  auto& entry = scenes_.build_[static_cast<size_t>(buildIndex)];
  auto fresh = std::make_unique<Scene>(entry.name, false);
  fresh->buildIndex_ = buildIndex;
  std::string error;
  if (!entry.build || !entry.build(*fresh, error)) {
    scenes_.lastError_ = error.empty() ? "scene " + entry.name + " could not be built" : error;
    LogError("%s", scenes_.lastError_.c_str());
    return false;
  }
  scenes_.lastError_.clear();
  TearDown(*scenes_.active_);
  scenes_.active_ = std::move(fresh);
  scenes_.active_->live_ = true;
  ++scenes_.loadCount_;
  // All creation calls of the scene, by execution order, before any first frame.
  std::vector<Component*> comps;
  for (auto& o : scenes_.active_->objects_)
    if (o->ActiveInHierarchy())
      for (auto& c : o->components_) comps.push_back(c.get());
  std::stable_sort(comps.begin(), comps.end(), OrderLess);
  for (Component* c : comps)
    if (c->owner_->ActiveInHierarchy()) AwakeComponent(c);
  for (auto& fn : sceneLoaded_) fn(*scenes_.active_);
  return true;
}

void Engine::EndFrame() {
  ProcessDestroys();
  if (scenes_.pending_ >= 0) {
    int idx = scenes_.pending_;
    scenes_.pending_ = -1;
    LoadSceneNow(idx);
  }
  for (auto& fn : endOfFrame_) fn();
}

}  // namespace engine
