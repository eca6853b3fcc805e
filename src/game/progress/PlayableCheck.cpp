// The playability check over the game scene's level templates.
#include "game/progress/PlayableCheck.h"

#include <functional>

#include "engine/content/Json.h"
#include "engine/core/Object.h"
#include "game/board/LevelBuilder.h"

namespace tintbox {

namespace {

using engine::content::Json;

// The file a build list entry names ("file.json" or {"file": ...}); empty when there is none.
std::string SceneFile(const Json& entry) {
  if (entry.IsString()) return entry.AsString();
  if (!entry.IsObject()) return {};
  const Json* file = entry.Find("file");
  return file && file->IsString() ? file->AsString() : std::string();
}

bool HasZeroScale(const engine::SceneObject& o) {
  const glm::vec3& s = o.transform().localScale;
  return s.x == 0.0f || s.y == 0.0f || s.z == 0.0f;
}

// The level template `file`, named at `where`: a builder must be there, on a board not scaled to
// nothing.
void CheckLevel(engine::content::Content& content, const std::string& file,
                const std::string& where, std::vector<std::string>& faults) {
  std::string error;
  const engine::SceneObject* root = content.Template(file, error);
  if (!root) return;  // its own read error is CheckContent's
  const LevelBuilder* builder = root->GetComponentInChildren<LevelBuilder>(true);
  if (!builder) {
    faults.push_back(content.DisplayName(file) +
                     ": /root: no LevelBuilder: the level has no board to play (it is named at " +
                     where + ")");
    return;
  }
  for (const engine::Transform* t = &builder->Object().transform(); t; t = t->Parent()) {
    if (HasZeroScale(t->Object())) {
      faults.push_back(content.DisplayName(file) + ": " + t->Object().Path() +
                       ": /transform/scale: a scale of 0 leaves the board unseen and untappable");
      return;
    }
  }
}

}  // namespace

std::vector<std::string> CheckPlayable(engine::content::Content& content) {
  std::vector<std::string> faults;
  Json build;
  std::string error;
  if (!content.ReadJsonFile("build.json", build, error) || !build.IsObject()) return faults;
  const Json* scenes = build.Find("scenes");
  if (!scenes || !scenes->IsArray() || scenes->Size() == 0) return faults;
  if (scenes->Size() < 2) {
    faults.push_back(content.DisplayName("build.json") +
                     ": /scenes: only a launch scene: the game scene (index 1) is missing");
    return faults;
  }
  const std::string sceneFile = SceneFile((*scenes)[1]);
  Json scene;
  if (sceneFile.empty() || !content.ReadJsonFile(sceneFile, scene, error) || !scene.IsObject())
    return faults;
  const std::string sceneName = content.DisplayName(sceneFile);
  bool manager = false;
  // Every object of the scene file, children included, with its JSON path.
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& objects,
                                                                  const std::string& at) {
    if (!objects.IsArray()) return;
    for (size_t i = 0; i < objects.Size(); ++i) {
      const Json& o = objects[i];
      if (!o.IsObject()) continue;
      const std::string path = at + "/" + std::to_string(i);
      if (const Json* comps = o.Find("components"); comps && comps->IsArray()) {
        for (size_t c = 0; c < comps->Size(); ++c) {
          const Json& comp = (*comps)[c];
          const Json* type = comp.IsObject() ? comp.Find("type") : nullptr;
          if (!type || !type->IsString() || type->AsString() != "GameManager") continue;
          manager = true;
          const Json* fields = comp.Find("fields");
          const Json* levels = fields && fields->IsObject() ? fields->Find("levels") : nullptr;
          if (!levels || !levels->IsArray()) continue;  // the loader's own check says so
          const std::string levelsAt = path + "/components/" + std::to_string(c) + "/fields/levels";
          for (size_t k = 0; k < levels->Size(); ++k)
            if ((*levels)[k].IsString())
              CheckLevel(content, (*levels)[k].AsString(),
                         sceneName + ": " + levelsAt + "/" + std::to_string(k), faults);
        }
      }
      if (const Json* children = o.Find("children")) walk(*children, path + "/children");
    }
  };
  if (const Json* objects = scene.Find("objects")) walk(*objects, "/objects");
  if (!manager)
    faults.push_back(sceneName + ": /objects: no GameManager: the game scene plays no level");
  return faults;
}

}  // namespace tintbox
