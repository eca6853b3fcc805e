// File references and object paths.
#include "engine/content/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>

namespace engine::content {

// One parent's children (or a file's top objects) grouped by name, in order, and each one's rank
// among the siblings of its name.
// The list's size and storage are kept so that a list that is not the one indexed (a new list at a
// freed one's address) is noticed and indexed anew.
struct SiblingIndex {
  std::unordered_map<std::string, std::vector<SceneObject*>> byName;
  std::unordered_map<const SceneObject*, size_t> rank;
  size_t size = 0;
  const void* data = nullptr;
};

struct ObjectPathIndex::Impl {
  std::unordered_map<const void*, std::unique_ptr<SiblingIndex>> lists;
};

namespace {

thread_local ObjectPathIndex::Impl* t_index = nullptr;

template <class Range, class Get>
const SiblingIndex* IndexOf(const void* key, const Range& candidates, Get get) {
  if (!t_index || !key) return nullptr;
  auto& slot = t_index->lists[key];
  if (!slot || slot->size != candidates.size() || slot->data != candidates.data()) {
    slot = std::make_unique<SiblingIndex>();
    slot->size = candidates.size();
    slot->data = candidates.data();
    for (auto& c : candidates) {
      SceneObject* o = get(c);
      auto& same = slot->byName[o->name];
      slot->rank.emplace(o, same.size());
      same.push_back(o);
    }
  }
  return slot.get();
}

// "Name[2]" -> ("Name", 2).
bool SplitIndexed(const std::string& seg, std::string& name, size_t& index) {
  if (seg.size() < 3 || seg.back() != ']') return false;
  size_t open = seg.rfind('[');
  if (open == std::string::npos || open + 2 > seg.size() - 1) return false;
  size_t v = 0;
  for (size_t i = open + 1; i + 1 < seg.size(); ++i) {
    char c = seg[i];
    if (c < '0' || c > '9') return false;
    if (v > 100000000) return false;
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  name = seg.substr(0, open);
  index = v;
  return true;
}

template <class Range, class Get>
SceneObject* MatchSegment(const void* key, const Range& candidates, Get get,
                          const std::string& seg) {
  if (const SiblingIndex* index = IndexOf(key, candidates, get)) {
    auto exact = index->byName.find(seg);
    if (exact != index->byName.end()) return exact->second.front();
    std::string name;
    size_t k = 0;
    if (!SplitIndexed(seg, name, k)) return nullptr;
    auto named = index->byName.find(name);
    if (named == index->byName.end() || k >= named->second.size()) return nullptr;
    return named->second[k];
  }
  for (auto& c : candidates)
    if (get(c)->name == seg) return get(c);
  std::string name;
  size_t index = 0;
  if (!SplitIndexed(seg, name, index)) return nullptr;
  size_t k = 0;
  for (auto& c : candidates)
    if (get(c)->name == name) {
      if (k == index) return get(c);
      ++k;
    }
  return nullptr;
}

SceneObject* ChildByName(const SceneObject* parent, const std::string& seg) {
  const auto& children = parent->transform().Children();
  return MatchSegment(
      &children, children, [](Transform* t) { return t->Owner(); }, seg);
}

SceneObject* TopByName(const TopObjects& tops, const std::string& seg) {
  // Not indexed: a file has few top objects, and a list of them may be a short-lived local whose
  // address a later one reuses.
  return MatchSegment(
      nullptr, tops, [](SceneObject* o) { return o; }, seg);
}

SceneObject* ParentOf(const SceneObject* o) {
  Transform* p = o->transform().Parent();
  return p ? p->Owner() : nullptr;
}

bool IsTop(const SceneObject* o, const TopObjects& tops) {
  if (!ParentOf(o)) return true;
  return std::find(tops.begin(), tops.end(), o) != tops.end();
}

// The segment that names `o` among `siblings` ("Name" or "Name[k]").
template <class Range, class Get>
bool SegmentFor(const SceneObject* o, const void* key, const Range& siblings, Get get,
                std::string& out) {
  if (o->name.find('/') != std::string::npos) return false;
  size_t k = 0;
  bool found = false;
  if (const SiblingIndex* index = IndexOf(key, siblings, get)) {
    auto it = index->rank.find(o);
    found = it != index->rank.end();
    if (found) k = it->second;
  } else {
    for (auto& s : siblings) {
      SceneObject* x = get(s);
      if (x == o) {
        found = true;
        break;
      }
      if (x->name == o->name) ++k;
    }
  }
  if (!found) return false;
  bool plain = k == 0 && !o->name.empty() && o->name != "." && o->name != "..";
  out = plain ? o->name : o->name + "[" + std::to_string(k) + "]";
  return true;
}

}  // namespace

ObjectPathIndex::ObjectPathIndex() {
  if (!t_index) t_index = impl_ = new Impl();
}

ObjectPathIndex::~ObjectPathIndex() {
  if (!impl_) return;
  t_index = nullptr;
  delete impl_;
}

std::string FileStem(const std::string& file) {
  size_t slash = file.rfind('/');
  std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsFileRef(const std::string& s) {
  return s.size() >= 5 && s.compare(s.size() - 5, 5, ".json") == 0;
}

bool NormalizeFilePath(const std::string& in, std::string& out, std::string& error) {
  if (in.empty()) {
    error = "empty file name";
    return false;
  }
  if (in.find('\0') != std::string::npos || in.find('\\') != std::string::npos ||
      in.find(':') != std::string::npos) {
    error = "file name \"" + in + "\" must use '/' and no drive letter";
    return false;
  }
  if (in.front() == '/' || in.front() == '~') {
    error = "file \"" + in + "\" is an absolute path; name files relative to the content folder";
    return false;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= in.size()) {
    size_t slash = in.find('/', start);
    std::string part =
        in.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      if (parts.empty()) {
        error = "file \"" + in + "\" leaves the content folder";
        return false;
      }
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (parts.empty()) {
    error = "file name \"" + in + "\" names no file";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return true;
}

namespace {
namespace fs = std::filesystem;

// `p` relative to `base` when it lies inside it (both resolved); false otherwise.
bool Inside(const fs::path& base, const fs::path& p, fs::path& rel) {
  rel = p.lexically_relative(base);
  return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}
}  // namespace

bool ResolveUnderRoot(const std::string& root, const std::string& file, std::string& resolved,
                      std::string& error) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root.empty() ? fs::path(".") : fs::path(root), ec);
  if (ec) {
    error = root + ": the content folder cannot be resolved: " + ec.message();
    return false;
  }
  const fs::path full = fs::weakly_canonical(fs::path(root) / file, ec);
  const std::string shown = root + "/" + file;
  if (ec) {
    error = shown + ": cannot be resolved: " + ec.message();
    return false;
  }
  fs::path rel;
  if (!Inside(base, full, rel)) {
    error = shown + ": leads outside the content folder (to " + full.string() +
            "); a content file must lie inside it";
    return false;
  }
  resolved = full.string();
  return true;
}

bool NameInsideRoot(const std::string& root, const std::string& path, std::string& out) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root.empty() ? fs::path(".") : fs::path(root), ec);
  if (ec) return false;
  const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  fs::path rel;
  if (ec || !Inside(base, full, rel)) return false;
  std::string error;
  return NormalizeFilePath(rel.generic_string(), out, error);
}

bool ContentRelativeName(const std::string& root, const std::string& path, std::string& out,
                         std::string& error) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(root.empty() ? fs::path(".") : fs::path(root), ec);
  if (path.empty() || path.front() != '/') {
    // A path typed relative to the current folder that leads into the content folder names that
    // file ("content/templates/levels/level05.json" from the repository); any other relative path
    // is read under the content folder, as content files name each other.
    fs::path typed = ec ? fs::path() : fs::weakly_canonical(fs::absolute(path, ec), ec);
    fs::path inside;
    if (!ec && !path.empty() && Inside(base, typed, inside))
      return NormalizeFilePath(inside.generic_string(), out, error);
    return NormalizeFilePath(path, out, error);
  }
  const fs::path full = ec ? fs::path() : fs::weakly_canonical(path, ec);
  fs::path rel;
  if (ec || !Inside(base, full, rel)) {
    error = "\"" + path + "\" is not inside the content folder " + root +
            " (--content DIR names the folder it is in)";
    return false;
  }
  return NormalizeFilePath(rel.generic_string(), out, error);
}

SceneObject* ResolveObjectPath(const std::string& path, SceneObject* base, const TopObjects& tops,
                               std::string& error) {
  if (path.empty()) {
    error = "empty object path";
    return nullptr;
  }
  SceneObject* cur = nullptr;  // nullptr: above the top objects (absolute paths start there)
  size_t start = 0;
  if (path.front() == '/') {
    start = 1;
  } else {
    cur = base;
    if (!cur) {
      error = "relative path \"" + path + "\" has no object to start from";
      return nullptr;
    }
  }
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string seg =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg == "..") {
      if (!cur || IsTop(cur, tops)) {
        error = "path \"" + path + "\" goes above the top of the file";
        return nullptr;
      }
      cur = ParentOf(cur);
    } else if (!seg.empty() && seg != ".") {
      SceneObject* next = cur ? ChildByName(cur, seg) : TopByName(tops, seg);
      if (!next) {
        error = "no object at path \"" + path + "\"";
        return nullptr;
      }
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (!cur) {
    error = "path \"" + path + "\" names no object";
    return nullptr;
  }
  return cur;
}

bool MakeObjectPath(const SceneObject* from, const SceneObject* to, const TopObjects& tops,
                    std::string& out) {
  // Chains from each object up to its top object, both within the tree.
  auto chain = [&](const SceneObject* o, std::vector<const SceneObject*>& c) {
    for (const SceneObject* x = o; x; x = IsTop(x, tops) ? nullptr : ParentOf(x)) c.push_back(x);
    return std::find(tops.begin(), tops.end(), c.back()) != tops.end();
  };
  std::vector<const SceneObject*> toChain, fromChain;
  if (!chain(to, toChain)) return false;
  bool fromInTree = from && chain(from, fromChain);
  std::reverse(toChain.begin(), toChain.end());
  std::reverse(fromChain.begin(), fromChain.end());

  size_t common = 0;
  if (fromInTree)
    while (common < toChain.size() && common < fromChain.size() &&
           toChain[common] == fromChain[common])
      ++common;

  std::string path;
  size_t firstDown;
  if (common == 0) {
    std::string seg;
    if (!SegmentFor(
            toChain[0], nullptr, tops, [](SceneObject* o) { return o; }, seg))
      return false;
    path = "/" + seg;
    firstDown = 1;
  } else {
    for (size_t i = common; i < fromChain.size(); ++i) path += path.empty() ? ".." : "/..";
    firstDown = common;
  }
  for (size_t i = firstDown; i < toChain.size(); ++i) {
    std::string seg;
    const auto& siblings = ParentOf(toChain[i])->transform().Children();
    if (!SegmentFor(
            toChain[i], &siblings, siblings, [](Transform* t) { return t->Owner(); }, seg))
      return false;
    if (!path.empty() && path != "/") path += '/';
    path += seg;
  }
  if (path.empty()) path = ".";
  std::string err;
  if (ResolveObjectPath(path, const_cast<SceneObject*>(from), tops, err) != to) return false;
  out = std::move(path);
  return true;
}

}  // namespace engine::content
