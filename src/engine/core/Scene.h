// Scenes own their objects; the SceneManager holds the build list and the live scene.
//
// A live scene runs lifecycle calls; a dormant scene (IsLive() == false) just stores objects, which
// is how templates are kept: `Instantiate` copies a template's tree into the live scene. Loading a
// scene by build index takes effect at the end of the frame: every object of the old scene gets
// OnDisable and OnDestroy, then the new scene is built and its creation calls run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name, bool live = false) : name_(std::move(name)), live_(live) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  bool IsLive() const { return live_; }
  // A dormant scene that holds one template file as the content loader read it: copies of its
  // objects remember them as their template origin (SceneObject::TemplateOrigin).
  void MarkAsTemplate() { holdsTemplate_ = true; }
  bool HoldsTemplate() const { return holdsTemplate_; }
  // A template scene whose file is read when it is first needed: until then its root is an empty
  // placeholder that references already point at, and `load` fills it. EnsureLoaded runs the load
  // once; false when it failed (the root stays empty; the loader reports why).
  void DeferLoad(std::function<bool()> load) { load_ = std::move(load); }
  bool LoadDeferred() const { return static_cast<bool>(load_); }
  bool EnsureLoaded();
  // Removes an object's components and children, keeping the object (a placeholder whose file
  // failed to load, or that no copy uses any more, goes back to empty), and gives back the room
  // the scene's lists held.
  void ClearObject(SceneObject& o);
  int BuildIndex() const { return buildIndex_; }

  // Creates an object (under parent when given). In a live scene, components added later get their
  // creation calls as they are added, once the object is active in the hierarchy.
  SceneObject* Create(const std::string& name, Transform* parent = nullptr);
  std::vector<SceneObject*> Roots() const;
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  // Path from the root: "Canvas/LevelText" (first root with that name, then children by name).
  SceneObject* Find(const std::string& path) const;
  std::vector<SceneObject*> FindWithTag(const std::string& tag) const;

  // Removes and deletes object trees at once (used by the engine's destroy step; no lifecycle
  // calls). The batch form is linear in the scene's size however many roots it is given.
  void Erase(SceneObject* root);
  void Erase(const std::vector<SceneObject*>& roots);

 private:
  friend class Engine;
  friend class SceneManager;
  std::string name_;
  bool live_;
  bool holdsTemplate_ = false;
  std::function<bool()> load_;
  bool loadFailed_ = false;
  int buildIndex_ = -1;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

// A template root ready to be read: loads a deferred template file first (see Scene::DeferLoad).
// False when its file failed to load.
inline bool EnsureTemplateLoaded(const SceneObject& o) {
  return !o.GetScene() || o.GetScene()->EnsureLoaded();
}

// Fills a fresh scene. Returns false with a message when the content could not be built; the scene
// is then left empty (nothing of a failed file is applied).
using SceneBuilder = std::function<bool(Scene& scene, std::string& error)>;

struct BuildEntry {
  std::string name;
  SceneBuilder build;
};

class SceneManager {
 public:
  void SetBuildList(std::vector<BuildEntry> list) { build_ = std::move(list); }
  const std::vector<BuildEntry>& BuildList() const { return build_; }
  int SceneCount() const { return static_cast<int>(build_.size()); }

  Scene& Active() { return *active_; }
  // Queue a load at the end of the frame. Out-of-range indices are ignored with a log line.
  void LoadScene(int buildIndex);
  void ReloadActive() { LoadScene(active_ ? active_->BuildIndex() : 0); }
  bool LoadPending() const { return pending_ >= 0; }
  int PendingIndex() const { return pending_; }
  const std::string& LastError() const { return lastError_; }
  int LoadCount() const { return loadCount_; }

 private:
  friend class Engine;
  std::vector<BuildEntry> build_;
  std::unique_ptr<Scene> active_ = std::make_unique<Scene>("Empty", true);
  int pending_ = -1;
  std::string lastError_;
  int loadCount_ = 0;
};

}  // namespace engine
