// The frame loop. A host (desktop, headless, a test) owns one Engine and calls Frame(dt) per frame.
//
// One frame:
//   1. input snapshot
//   2. UI pointer handling (buttons); then, if the press hit no UI, collider taps (OnTap)
//   3. first frames (Start) that are due, lowest execution order first; objects instantiated during
//      this step are created at once and their first frames join the queue by their order
//   4. updates, by execution order
//   5. routines and delayed calls whose waits have elapsed
//   6. tweens advance; completion callbacks run
//   7. trigger contacts
//   8. (the host draws, running OnGUI)
//   9. end of frame: queued destroys, then a pending scene load (its creation calls run here; its
//      first frames come next frame), then end-of-frame listeners (the save store commits)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (there is one at a time). Without one the process stops with a
  // message naming the call, a programming error; code that may run without one asks Exists().
  static Engine& Get();
  static bool Exists();

  SceneManager& Scenes() { return scenes_; }
  Scene& ActiveScene() { return scenes_.Active(); }

  // Steps 1 to 7 and 9; hosts that draw call BeginFrame / EndFrame around their drawing instead.
  void Frame(float dt);
  void BeginFrame(float dt);  // steps 1-7
  void RunGUI();              // step 8's immediate-mode calls (OnGUI) of active components
  void EndFrame();            // step 9

  // Loads the build-list scene at once (hosts use this for the first scene).
  bool LoadSceneNow(int buildIndex);

  // Queued destroy (end of frame) and immediate destroy.
  void Destroy(SceneObject* o);
  void DestroyImmediate(SceneObject* o);

  // Deep copy of a template tree into the live scene (or into `parent`'s scene).
  SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                           bool keepWorld = false);
  // Copy into an arbitrary scene (live or dormant) with no lifecycle calls: editors building
  // templates, and the content loader placing template instances (it needs no engine for that).
  // `into`, when given, is an empty object of `scene` that becomes the copy's root. A template
  // whose file is read on first use (Scene::DeferLoad) is read here; nullptr when it fails.
  static SceneObject* InstantiateInto(Scene& scene, const SceneObject& original, Transform* parent,
                                      SceneObject* into = nullptr);
  // Every object of `from` copied into the empty `to`, in the order `from` holds them (so the
  // creation calls of a scene built this way come in the order of one read from its file), with
  // references between them redirected into the copy. No lifecycle calls.
  static void CopySceneInto(const Scene& from, Scene& to);

  // Called at the end of every frame after destroys and scene loads (e.g. save store commit).
  void AddEndOfFrameListener(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }
  // Called when a scene is about to be torn down / was just built.
  void AddSceneLoadedListener(std::function<void(Scene&)> fn) {
    sceneLoaded_.push_back(std::move(fn));
  }

  // Lifecycle plumbing used by SceneObject / Scene.
  void OnComponentAdded(Component* c);
  void OnActivationChanged(SceneObject* o, bool nowActive);
  void OnComponentEnabledChanged(Component* c, bool enabled);

  // All components of the live scene that are started, enabled and active, in update order.
  template <class Fn>
  void ForEachActive(Fn&& fn) {
    for (Component* c : UpdateList())
      if (c && c->IsActiveAndEnabled()) fn(*c);
  }
  const std::vector<Component*>& UpdateList();
  std::int64_t FrameIndex() const { return frame_; }

 private:
  // The parts of `src` a copy `dst` takes: tag, active flag, local pose and clones of the
  // components (recorded in `map` and `copies`, remapped once the whole copy exists). The name,
  // the template link and the place in the hierarchy are the caller's.
  static void CopyObjectParts(const SceneObject& src, SceneObject& dst, RefMap& map,
                              std::vector<Component*>& copies);
  void RunStarts();
  void RunUpdates(float dt);
  void ProcessDestroys();
  void TearDown(Scene& scene);
  void AwakeTree(SceneObject* root);
  void AwakeComponent(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  // batch: leave the first-frame queue to the caller, who purges it once for many trees.
  void DestroyComponentCalls(SceneObject* o, bool batch = false);
  void PurgeDestroyedStarts();
  void QueueStart(Component* c);
  // Takes destroyed components out of the update lists (not while they are being walked).
  void CompactLists();
  static bool UpdatesBefore(const Component* a, const Component* b);

  SceneManager scenes_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> updateList_;  // started components, in update order
  std::vector<Component*> tickList_;    // the ones among them that override Update
  std::vector<Component*> guiList_;     // ... and OnGUI
  // Started since the lists were last brought up to date, and whether destroyed entries wait in
  // them (see UpdateList).
  std::vector<Component*> startedSince_, merged_;
  bool listsHaveDead_ = false;
  bool updateDirty_ = true;  // the lists are made again from the scene's objects
  bool inUpdates_ = false;
  bool startQueueHasDead_ = false;
  // Ids, not pointers: a queued object may be freed before the end of the frame (DestroyImmediate
  // of an ancestor, a scene torn down).
  std::vector<ObjectId> destroyQueue_;
  std::vector<std::function<void()>> endOfFrame_;
  std::vector<std::function<void(Scene&)>> sceneLoaded_;
  std::uint64_t seq_ = 0;
  std::int64_t frame_ = 0;
};

// Shorthands for game code.
inline void Destroy(SceneObject* o) { Engine::Get().Destroy(o); }
inline void DestroyImmediate(SceneObject* o) { Engine::Get().DestroyImmediate(o); }
inline SceneObject* Instantiate(const SceneObject& t, Transform* parent = nullptr,
                                bool keepWorld = false) {
  return Engine::Get().Instantiate(t, parent, keepWorld);
}

// One log line to stderr (and to any listener the host installed, e.g. the on-screen console).
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void SetLogListener(std::function<void(bool error, const std::string& line)> fn);

}  // namespace engine
