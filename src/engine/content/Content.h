// Loading content files: the build list, scenes, templates and configuration assets, from a content
// folder. Scene documents, templates and assets are loaded once and kept (templates in dormant
// scenes) for the life of the process or until Clear(); a template read on first use may be let go
// again once nothing of the live scene came from it nor names it in a field of its own
// (ReleaseUnusedTemplates).
//
// Guide:
//   auto& c = engine::content::Content::Get();
//   c.SetRoot(dir);                                   // --content DIR, default "content"
//   std::vector<engine::BuildEntry> list;
//   if (!c.LoadBuildList(list, error)) ...            // build.json: scenes by build index
//   engine.Scenes().SetBuildList(std::move(list));
//   const SceneObject* slot = c.Template("templates/slot.json", error);
//   SceneObject* copy = c.Instantiate("templates/slot.json", parent, error);   // live copy
//   const Material* red = c.Asset<Material>("materials/red.json", error);
// Every error names the file and the JSON path: "content/scenes/game.json: /objects/3/name: ...".
// A failed load adds nothing to the scene.
//
// A scene's references to templates (a list of levels, a pool's entries) only check that the file
// is there: the reference is a placeholder root, and the file is read when the template is first
// instantiated (or asked for by Template), into that same object. A fault in it is logged there,
// with its file and JSON path, and the copy is not made (Instantiate returns nullptr); the content
// check (Check.h) reads every file ahead. Templates that files instantiate are read with them.
//
// Does not: write files (Writer.h); know any game type (the registry does).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/Json.h"
#include "engine/core/Scene.h"

namespace engine::content {

class ReadContext;

class Content {
 public:
  Content();
  ~Content();
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  // The content set of the process.
  static Content& Get();

  // A different folder forgets what was cached from the old one (see Clear).
  void SetRoot(std::string dir);
  const std::string& Root() const { return root_; }
  void SetLimits(const JsonLimits& limits) { limits_ = limits; }
  const JsonLimits& Limits() const { return limits_; }
  // Forgets cached templates and assets. Pointers to them held by live objects become invalid:
  // call only with no scene built from them (tests, tools between files).
  void Clear();

  // build.json -> one entry per scene; each entry's builder loads its scene file.
  bool LoadBuildList(std::vector<BuildEntry>& out, std::string& error);
  bool LoadBuildList(const std::string& file, std::vector<BuildEntry>& out, std::string& error);

  // Fills a dormant scene (as a SceneBuilder gets it) from a scene file. On failure the scene is
  // left as it was.
  bool LoadScene(const std::string& file, Scene& scene, std::string& error);
  // The same from text (tests and the fuzzer); `name` stands for the file in messages and must lie
  // under the root like a file name would.
  bool LoadSceneText(std::string_view text, const std::string& name, Scene& scene,
                     std::string& error);
  // A builder for a build-list entry: the file is read into a dormant scene once (again when the
  // file changes on disk), and each build copies that scene's objects.
  SceneBuilder SceneFileBuilder(const std::string& file);

  // A template's root, loaded once into a dormant scene owned by this content set.
  const SceneObject* Template(const std::string& file, std::string& error);
  // A fresh, uncached load of a template file into `scene` (editors and tools change it and write
  // it back). Returns the root, or nullptr with the error.
  SceneObject* LoadTemplateInto(const std::string& file, Scene& scene, std::string& error);
  SceneObject* LoadTemplateText(std::string_view text, const std::string& name, Scene& scene,
                                std::string& error);
  // A copy of a template in the live scene (under parent when given), with its creation calls.
  SceneObject* Instantiate(const std::string& file, Transform* parent, std::string& error);

  // A configuration asset of type A, loaded once and shared.
  template <class A>
  const A* Asset(const std::string& file, std::string& error) {
    return static_cast<const A*>(AssetOf(typeid(A), file, error));
  }
  const void* AssetOf(std::type_index type, const std::string& file, std::string& error);

  // For the writer: the file a cached template root or asset was loaded from (nullptr if none).
  const std::string* FileOfTemplate(const SceneObject* root) const;
  const std::string* FileOfAsset(const void* asset) const;
  // "root/file" as shown in messages.
  std::string DisplayName(const std::string& file) const;

  // Reads a file under the root (size-capped) and parses it. Used by all loads.
  bool ReadJsonFile(const std::string& file, Json& out, std::string& error);

  // Internal to the loader: cached template load with the include chain of the file asking for it.
  const SceneObject* TemplateFor(const std::string& file, ReadContext& asking);
  // A reference to a template: in a scene (and the assets it names), a placeholder root whose file
  // is only checked to exist, read when the template is first instantiated (or asked for with
  // Template); elsewhere the loaded template, as TemplateFor.
  const SceneObject* TemplateRefFor(const std::string& file, ReadContext& asking);
  // Reads every template that is still a placeholder (the content check). Returns the errors.
  std::vector<std::string> LoadDeferredTemplates();
  // Lets go of what was read into placeholders of which nothing in `live` is a copy: each goes
  // back to an empty placeholder, read again if it is instantiated again. References keep pointing
  // at its root; nothing may hold a pointer below a root (a template's objects and components are
  // copied from, not kept). A game calls it once a scene is built, so a long run holds the levels
  // of the current scene only. Kept though no copy is live: a template that a live component
  // names in a reference field of its own (a button template, made during play), since there are
  // no more of those than the scene has fields; one named only inside a list or a record (the
  // level list, a pool's entries) is let go, since a list may name every level. Returns how many
  // were let go.
  size_t ReleaseUnusedTemplates(const Scene& live);
  // How many template files have been read (placeholders not counted); for tests and figures.
  size_t TemplatesRead() const { return templatesRead_; }
  const void* AssetFor(std::type_index type, const std::string& file, ReadContext& asking);

 private:
  struct CachedTemplate {
    std::unique_ptr<Scene> scene;
    SceneObject* root = nullptr;
    std::string error;           // why a placeholder's file failed to load
    std::function<bool()> fill;  // reads a placeholder's file into it (placeholders only)
  };
  struct CachedAsset {
    std::shared_ptr<void> value;
    std::type_index type = typeid(void);
  };
  // The part of a scene load after the document is read: one path for files and for text.
  bool LoadSceneDoc(const Json& doc, const std::string& name, Scene& scene, std::string& error);
  const SceneObject* LoadCachedTemplate(const std::string& normalized,
                                        std::vector<std::string>& stack, std::string& error);
  const void* LoadCachedAsset(std::type_index type, const std::string& normalized,
                              std::vector<std::string>& stack, std::string& error,
                              bool deferTemplates = false);

  // The file checks of a read (inside the root, a regular file within the size limit): the full
  // path, or false with the error.
  bool CheckFile(const std::string& file, std::string& full, std::string& error,
                 size_t* bytes = nullptr) const;
  // A template about to be read is not one of those it is read from, nor too deep among them.
  bool CheckIncludeChain(const std::string& normalized, const std::vector<std::string>& stack,
                         std::string& error) const;
  const SceneObject* Placeholder(const std::string& normalized, std::string& error);
  bool FillPlaceholder(const std::string& normalized, CachedTemplate& entry,
                       std::vector<std::string>& stack, std::string& error);
  bool ReadTemplateInto(const std::string& normalized, const Json& doc, Scene& scene,
                        SceneObject* into, std::vector<std::string>& stack, std::string& error);

  void BeginOp();
  void EndOp(bool ok);

  std::string root_ = "content";
  int opDepth_ = 0;
  std::vector<std::string> pendingTemplates_, pendingAssets_;
  JsonLimits limits_;
  size_t templatesRead_ = 0;
  std::map<std::string, CachedTemplate> templates_;
  std::map<std::string, CachedAsset> assets_;
  struct SceneDoc {
    std::unique_ptr<Json> doc;
    long long size = -1;  // the file as it was read
    long long mtimeSec = 0, mtimeNsec = 0;
  };
  // The file's size and time now; false with the error when it cannot be read.
  bool FileStamp(const std::string& norm, SceneDoc& stamp, std::string& error) const;
  bool BuildScene(const std::string& file, Scene& scene, std::string& error);
  std::map<std::string, SceneDoc> sceneDocs_;  // scene files as read, by name
  struct SceneCopy {
    std::unique_ptr<Scene> scene;  // dormant, as read from the file
    SceneDoc stamp;
  };
  std::map<std::string, SceneCopy> sceneCopies_;  // what build-list entries copy, by name
  std::unordered_map<const SceneObject*, std::string> templateFiles_;
  std::unordered_map<const void*, std::string> assetFiles_;
};

}  // namespace engine::content
