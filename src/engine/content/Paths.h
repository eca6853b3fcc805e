// Paths in content: file references under the content root (kept inside it), and object paths
// within one file ("Child/Leaf", "../Sibling", "/Top/Child", "Piece[2]" for the third sibling of
// that name).
#pragma once

#include <string>

#include "engine/content/Context.h"

namespace engine::content {

// True for a string that names a file rather than an object (it ends in ".json").
bool IsFileRef(const std::string& s);

// A file's name without its folders and its extension ("templates/levels/level05.json" ->
// "level05").
std::string FileStem(const std::string& file);

// Normalises a file reference relative to the content root ("a/./b/../c.json" -> "a/c.json").
// Rejects absolute paths, drive letters, backslashes and ".." that leaves the root.
bool NormalizeFilePath(const std::string& in, std::string& out, std::string& error);

// The file that `file` (already normalised) names under `root`, with every symbolic link on the way
// followed: a lexically clean name can still lead out through a linked file or folder. False, with
// an error naming the file, when it lands outside the content folder; `resolved` is then untouched.
bool ResolveUnderRoot(const std::string& root, const std::string& file, std::string& resolved,
                      std::string& error);

// The name of a file on disk that lies inside `root` (links followed), as the content set knows it;
// false when it lies elsewhere.
bool NameInsideRoot(const std::string& root, const std::string& path, std::string& out);

// A path given on a command line as the name the content set knows it by: a relative path is
// normalised, an absolute one must lie inside `root` (links followed) and becomes relative to it.
bool ContentRelativeName(const std::string& root, const std::string& path, std::string& out,
                         std::string& error);

// While one of these lives on a thread, object paths there are looked up through an index of each
// parent's children, built on first use: naming or resolving every piece of a board of n pieces
// (siblings that share a name, "Item[k]") then costs O(n) instead of O(n^2). The objects' names
// and parents must not change while it lives; the writer holds one for a write, the loader for
// the resolution of a file's references. Nested ones share the outermost.
class ObjectPathIndex {
 public:
  ObjectPathIndex();
  ~ObjectPathIndex();
  ObjectPathIndex(const ObjectPathIndex&) = delete;
  ObjectPathIndex& operator=(const ObjectPathIndex&) = delete;
  struct Impl;

 private:
  Impl* impl_ = nullptr;  // null when an outer index serves
};

// Resolves an object path from `base` (relative) or from the file's top objects ("/...").
SceneObject* ResolveObjectPath(const std::string& path, SceneObject* base, const TopObjects& tops,
                               std::string& error);

// A path from `from` to `to` that ResolveObjectPath reads back to `to`; false when there is none
// (names with '/' in them, objects outside the tree).
bool MakeObjectPath(const SceneObject* from, const SceneObject* to, const TopObjects& tops,
                    std::string& out);

}  // namespace engine::content
