// Writing object trees back to content files: scenes and templates in the format the loader reads,
// giving the same objects when read again. Authoring tools store level templates through it.
//
// Fields equal to a fresh component's are left out; references are written as paths within the
// written tree, template files or asset files (a reference to anything else is an error). A copy of
// a template (SceneObject::TemplateOrigin) is written as an instance of it, {"template": file} with
// only what differs as "overrides", added components and children, recursively; a copy that cannot
// be told that way (an inner object renamed, removed or added to, a component removed or disabled)
// is written out whole, as is a copy of the very file being written.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Json.h"

namespace engine::content {

// {"root": {...}} for one tree.
// `asFile`: the content file the tree is written as, when known (its own copies are expanded).
bool TemplateToJson(const SceneObject& root, Json& out, std::string& error,
                    Content& content = Content::Get(), const std::string* asFile = nullptr);
// {"objects": [...]} for the given top objects (a scene's roots, or any set of trees).
bool ObjectsToJson(const std::vector<SceneObject*>& tops, Json& out, std::string& error,
                   Content& content = Content::Get());
bool SceneToJson(const Scene& scene, Json& out, std::string& error,
                 Content& content = Content::Get());

// Writes the template file at `path` (a file system path) atomically: a temporary file renamed over
// the old one, which is kept as `path + ".bak"` unless `keepBackup` is false (a file made again
// from others, as the colour templates are).
bool WriteTemplate(const SceneObject& root, const std::string& path, std::string& error,
                   Content& content = Content::Get(), bool keepBackup = true);
bool WriteScene(const Scene& scene, const std::string& path, std::string& error,
                Content& content = Content::Get());
// Links `copy`, a tree read or made as plain objects (a file written before template links were
// kept), to the template root `templ` so that the writer writes it as an instance: when its inner
// objects have the template's names and components (by type, in order; the root may have more).
// Links nothing and returns false otherwise. Writing stays lossless either way: whatever differs
// from the template is written as overrides.
bool LinkToTemplate(SceneObject& copy, const SceneObject& templ);
// The text of a written file: DumpJson's layout, with each template instance on one line.
std::string DumpContent(const Json& doc);
// The content file name ("templates/levels/level01.json") of a file system path under the content
// root, or empty.
std::string ContentNameOf(const std::string& path, const Content& content);
// The atomic write itself.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         bool keepBackup = true);

}  // namespace engine::content
