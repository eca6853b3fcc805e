// Internal to engine/content: the state carried while one file is read (its name, the JSON path of
// the value being read, the object whose fields are read, references waiting for the whole tree) or
// while a tree is written (the tree, the content set for file names of templates and assets).
#pragma once

#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/Codec.h"
#include "engine/content/Json.h"

namespace engine::content {

class Content;

// One step of a JSON path: a key or an index.
struct PathSeg {
  std::string_view key;
  size_t index = 0;
  bool isIndex = false;
};

std::string PointerString(const std::vector<PathSeg>& path);

// The top-level objects of the file being read or written: what "/Name/..." starts from.
using TopObjects = std::vector<SceneObject*>;

struct DeferredRef {
  enum class Kind { Object, Transform, Component, HookTarget };
  Kind kind = Kind::Object;
  void* slot = nullptr;
  std::string path;
  std::string typeName;  // components: "#Type" given in the file, else empty
  std::type_index type = typeid(void);
  detail::MatchFn match = nullptr;
  detail::AssignFn assign = nullptr;
  SceneObject* base = nullptr;  // the object holding the field (relative paths start there)
  // Where the reference was read, for messages (the document and its context outlive the
  // resolution, so the path is kept as it was and only put into words on an error).
  const std::string* file = nullptr;
  std::vector<PathSeg> at;
  std::string Where() const;
};

class ReadContext {
 public:
  ReadContext(Content& content, std::string file) : content(content), file(std::move(file)) {}

  Content& content;
  std::string file;  // as shown in messages: the content root joined with the file name
  std::vector<PathSeg> path;
  std::string error;              // the first error, "file: /path: message"
  SceneObject* holder = nullptr;  // object whose fields are read
  bool objectRefsAllowed = true;  // false in assets: they have no tree
  // A scene's references to templates only check that the file is there; the file is read when the
  // template is first instantiated (Content::TemplateRefFor).
  bool deferTemplates = false;
  std::vector<DeferredRef> deferred;
  std::vector<std::string>* includeStack = nullptr;  // template files being read, for cycles
  size_t objectsMade = 0;    // objects this file has made so far, template copies included
  size_t instancesMade = 0;  // template instances this file has made so far

  void Push(std::string_view key) { path.push_back(PathSeg{key, 0, false}); }
  void Push(size_t i) { path.push_back(PathSeg{{}, i, true}); }
  void Pop() { path.pop_back(); }
  std::string Where() const;
  bool Fail(const std::string& message);
  // Fails at a child key of the current path.
  bool FailAt(std::string_view key, const std::string& message);
  // Fails (false) past the content's maxReferences.
  bool Defer(DeferredRef r);
};

class WriteContext {
 public:
  WriteContext(Content& content, const TopObjects& tops) : content(content), tops(tops) {}
  Content& content;
  const TopObjects& tops;
  const SceneObject* holder = nullptr;
  std::string where;  // object path and field, for messages
  std::string error;
  bool Fail(const std::string& message) {
    if (error.empty()) error = where.empty() ? message : where + ": " + message;
    return false;
  }
  // True when o belongs to the tree being written.
  bool InTree(const SceneObject* o) const;
};

struct TypeInfo;
namespace detail {
// Fields of a registered type read from / written to a JSON object (only fields that differ from
// `defaults` are written; all when it is null).
bool ReadFieldsInto(const Json& in, const TypeInfo& info, void* self, ReadContext& ctx);
bool WriteFieldsOf(const TypeInfo& info, const void* self, const void* defaults, Json& out,
                   WriteContext& ctx);
bool ReadRotation(const Json& in, glm::quat& q, ReadContext& ctx);
Json WriteRotation(const glm::quat& q);
}  // namespace detail

}  // namespace engine::content
