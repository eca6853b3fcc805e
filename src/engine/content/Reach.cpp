// The files the game reads: the build list's references followed through every file they name.
#include <deque>

#include "engine/content/Check.h"
#include "engine/content/Json.h"
#include "engine/content/Paths.h"

namespace engine::content {

namespace {

// Recurses through nested arrays and objects, collecting strings wherever they stand. Names that
// fail to normalise are skipped silently.
void NamedFiles(const Json& v, std::vector<std::string>& out) {
  if (v.IsString()) {
    std::string name, why;
    if (IsFileRef(v.AsString()) && NormalizeFilePath(v.AsString(), name, why))
      out.push_back(std::move(name));
  } else if (v.IsArray() || v.IsObject()) {
    for (size_t i = 0; i < v.Size(); ++i) NamedFiles(v[i], out);
  }
}

}  // namespace

std::set<std::string> ReachedFiles(Content& content) {
  std::set<std::string> reached = {"build.json"};
  std::deque<std::string> next = {"build.json"};
  while (!next.empty()) {
    // Copied, because pop_front destroys the element.
    const std::string file = next.front();
    next.pop_front();
    Json doc;
    std::string error;
    // An unreadable file stays in the result but leads no further.
    if (!content.ReadJsonFile(file, doc, error)) continue;
    std::vector<std::string> named;
    NamedFiles(doc, named);
    // Inserting before queueing lets a file enter the queue once, so files that name each other
    // still end the loop.
    for (std::string& n : named)
      if (reached.insert(n).second) next.push_back(std::move(n));
  }
  return reached;
}

}  // namespace engine::content
