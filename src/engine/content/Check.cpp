// The content check over a whole folder.
#include "engine/content/Check.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "engine/content/Registry.h"

namespace engine::content {

std::vector<std::string> CheckContent(Content& content, int* files) {
  namespace fs = std::filesystem;
  std::vector<std::string> errors;
  int read = 0;
  std::string error;
  // The build list the game starts from must be there; the walk below reads it and its scenes.
  std::vector<BuildEntry> build;
  if (!content.LoadBuildList(build, error)) errors.push_back(error);
  // Every file of the folder, the build list and its scenes among them, read as its kind; sorted,
  // so that two runs report in the same order.
  std::vector<std::string> names;
  std::error_code ec;
  fs::path root(content.Root());
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->path().extension() != ".json" || it->is_directory(ec)) continue;
    names.push_back(fs::relative(it->path(), root, ec).generic_string());
  }
  if (ec) errors.push_back(content.Root() + ": cannot be listed: " + ec.message());
  std::sort(names.begin(), names.end());
  for (const std::string& file : names) {
    Json doc;
    if (!content.ReadJsonFile(file, doc, error)) {
      errors.push_back(error);
      continue;
    }
    ++read;
    if (!doc.IsObject()) {
      errors.push_back(content.DisplayName(file) + ": not a content file (an object is expected)");
      continue;
    }
    bool ok = true;
    if (doc.Find("root")) {
      ok = content.Template(file, error) != nullptr;
    } else if (doc.Find("objects")) {
      Scene scene(file);
      ok = content.LoadScene(file, scene, error);
    } else if (const Json* type = doc.Find("asset")) {
      const TypeInfo* info =
          type->IsString() ? Registry::Get().FindAsset(type->AsString()) : nullptr;
      if (!info) {
        ok = false;
        error = content.DisplayName(file) + ": /asset: unknown asset type";
      } else {
        ok = content.AssetOf(info->type, file, error) != nullptr;
      }
    } else if (doc.Find("scenes")) {
      std::vector<BuildEntry> list;
      ok = content.LoadBuildList(file, list, error);
    } else {
      ok = false;
      error = content.DisplayName(file) +
              ": not a content file (a template has \"root\", a scene \"objects\", an asset "
              "\"asset\", a build list \"scenes\")";
    }
    if (!ok) errors.push_back(error);
  }
  for (std::string& e : content.LoadDeferredTemplates()) errors.push_back(std::move(e));
  // One line per fault: a file that failed on its own and again where a scene names it says so
  // once.
  std::vector<std::string> unique;
  std::unordered_set<std::string> seen;
  for (std::string& e : errors)
    if (seen.insert(e).second) unique.push_back(std::move(e));
  if (files) *files = read;
  return unique;
}

}  // namespace engine::content
