// The content check: every file of a content folder read as the game would read it, so that an
// error in the last level is found before a player gets there (the game itself reads a template
// only when it is first used).
//
// Guide:
//   std::vector<std::string> errors = engine::content::CheckContent(content);
//   for (auto& e : errors) puts(e.c_str());          // "content/templates/x.json: /root/...: ..."
//
// Does not: change or write anything; stop at the first bad file (every file gets its own line).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/content/Content.h"

namespace engine::content {

// Reads the build list and its scenes, then every .json file under the root by its kind (a
// template, a scene, an asset or a build list), then every template those named. Returns one
// message per failing file, empty when all is well. `files`, when given, counts the files read.
std::vector<std::string> CheckContent(Content& content, int* files = nullptr);

// The files the game reads, by content name ("templates/levels/level05.json"): the build list,
// its scenes and every file a file of them names, followed through. A file that cannot be read
// is listed but not followed (the check reports it).
std::set<std::string> ReachedFiles(Content& content);

}  // namespace engine::content
