// Reading content files into objects.
//
// Index:
//   [SECTION] File reading and the caches
//   [SECTION] Object trees (objects, transforms, components, template instances, overrides)
//   [SECTION] References resolved once the whole tree exists
//   [SECTION] Scenes, templates, assets, the build list
//
// A load is one operation: templates and assets it caches stay only when it succeeds, so references
// to a template still being read (two windows naming each other) are safe.
#include "engine/content/Content.h"

#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "engine/content/Context.h"
#include "engine/content/Paths.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"

namespace engine::content {
namespace {

// Compared with the number of files on the include stack: with 32 names there, the next file is
// refused. Without it a long chain of different files, each naming the next, would recurse as deep
// as the chain goes.
constexpr size_t kMaxTemplateNesting = 32;

std::string Quote(const std::string& s) { return "\"" + s + "\""; }
// Starting rfind at position 0 lets it match at the front alone, so this is a prefix test that
// does not scan the rest of the key. The readers below skip such keys, which is how a JSON file
// carries remarks.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] File reading and the caches

Content::Content() = default;
Content::~Content() = default;

Content& Content::Get() {
  // Never destroyed: cached templates hold components whose destructors reach other modules'
  // static lists, which may already be gone while the process exits.
  static Content* content = new Content();
  return *content;
}

// Trailing slashes are cut before the comparison with root_, so "data" and "data//" count as one
// folder and keep the caches. A lone "/" stays as it is.
void Content::SetRoot(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // An empty root would make DisplayName give "/file", a path from the top of the file system.
  if (dir.empty()) dir = ".";
  // Cached files belong to the folder they came from.
  if (dir != root_) Clear();
  root_ = std::move(dir);
}

// Template roots handed out earlier live in scenes that templates_ owns, so callers must not keep
// such pointers across a Clear.
void Content::Clear() {
  // Scenes first: their objects point at the templates and assets below.
  sceneCopies_.clear();
  sceneDocs_.clear();
  templateFiles_.clear();
  assetFiles_.clear();
  templates_.clear();
  assets_.clear();
}

std::string Content::DisplayName(const std::string& file) const { return root_ + "/" + file; }

// Checks a name before it is opened and leaves the path to open in full. The order matters: the
// path is resolved under the root before the file system is asked about it. The bytes argument may
// be null when the caller does not need the size.
bool Content::CheckFile(const std::string& file, std::string& full, std::string& error,
                        size_t* bytes) const {
  const std::string shown = DisplayName(file);
  if (!ResolveUnderRoot(root_, file, full, error)) return false;
  struct stat st;
  if (::stat(full.c_str(), &st) != 0) {
    error = shown + ": file not found";
    return false;
  }
  // stat also succeeds on a directory or a device, whose st_size does not tell how much can be
  // read.
  if (!S_ISREG(st.st_mode)) {
    error = shown + ": not a file";
    return false;
  }
  // st_size is signed, so it is cast before it meets the limit. A file of exactly maxBytes passes.
  if (static_cast<unsigned long long>(st.st_size) > limits_.maxBytes) {
    error = shown + ": file is " + std::to_string(st.st_size) + " bytes, more than the limit of " +
            std::to_string(limits_.maxBytes);
    return false;
  }
  if (bytes) *bytes = static_cast<size_t>(st.st_size);
  return true;
}

// Reads the whole file into one string and parses that. On failure the error starts with the
// display name, so callers pass it on without adding the file again.
bool Content::ReadJsonFile(const std::string& file, Json& out, std::string& error) {
  const std::string shown = DisplayName(file);
  std::string full;
  size_t bytes = 0;
  // The size read is the size checked against the limit (a file that grows after the check is
  // read only that far and fails to parse).
  if (!CheckFile(file, full, error, &bytes)) return false;
  std::FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) {
    error = shown + ": cannot be read";
    return false;
  }
  std::string text(bytes, '\0');
  // An empty file skips fread and reaches the parser as empty text, so it is the parser that
  // judges it and not the short-read test below.
  size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  // Fewer bytes than the checked size means a read error or a file that shrank since the check;
  // half a document is not worth parsing.
  if (got != text.size()) {
    error = shown + ": cannot be read";
    return false;
  }
  std::string err;
  if (!ParseJson(text, out, err, limits_)) {
    error = shown + ": invalid JSON: " + err;
    return false;
  }
  return true;
}

// Operations nest, since reading one file loads others. The outermost call alone clears the
// pending lists, so they gather what the whole load added to the caches.
void Content::BeginOp() {
  if (opDepth_++ == 0) {
    pendingTemplates_.clear();
    pendingAssets_.clear();
  }
}

// The outermost result alone decides: an inner failure changes nothing here and has to reach the
// outer caller through its return value. Each BeginOp needs its EndOp on every path, or the depth
// never comes back to 0 and later loads are not rolled back.
void Content::EndOp(bool ok) {
  if (--opDepth_ > 0) return;
  if (!ok) {
    for (const std::string& f : pendingAssets_) {
      // A file whose read failed has already taken its own entry out, so a pending name may have
      // nothing left to remove.
      auto it = assets_.find(f);
      if (it == assets_.end()) continue;
      assetFiles_.erase(it->second.value.get());
      assets_.erase(it);
    }
    for (const std::string& f : pendingTemplates_) {
      auto it = templates_.find(f);
      if (it == templates_.end()) continue;
      // The reverse map is keyed by the root pointer, which is read from the entry, so this has to
      // come before the entry is erased.
      templateFiles_.erase(it->second.root);
      templates_.erase(it);
    }
  }
  pendingTemplates_.clear();
  pendingAssets_.clear();
}

// Finds the file by the address of the cached root. A copy made from the template has another
// address and gives null, as does a child of the root. The returned pointer leads into the map and
// ends with its entry.
const std::string* Content::FileOfTemplate(const SceneObject* root) const {
  auto it = templateFiles_.find(root);
  return it == templateFiles_.end() ? nullptr : &it->second;
}

const std::string* Content::FileOfAsset(const void* asset) const {
  auto it = assetFiles_.find(asset);
  return it == assetFiles_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Object trees

namespace {

// The keys an object (or instance) may have, found in one pass.
struct ObjectKeys {
  // These point into the JSON object that was scanned and are null when the key is absent, so an
  // ObjectKeys must not outlive that document.
  const Json* name = nullptr;
  const Json* tag = nullptr;
  const Json* active = nullptr;
  const Json* transform = nullptr;
  const Json* components = nullptr;
  const Json* children = nullptr;
  const Json* templ = nullptr;
  const Json* overrides = nullptr;
  const std::string* unknown = nullptr;  // the first key that is none of these

  // The argument must be a JSON object, because its keys are asked for by index; callers test
  // IsObject first. Unknown keys are noted and not reported here, since the right message depends
  // on whether this is an object or an instance.
  explicit ObjectKeys(const Json& j) {
    for (size_t i = 0; i < j.Size(); ++i) {
      const std::string& k = j.Key(i);
      const Json* v = &j[i];
      const Json** slot = Slot(k);
      if (slot)
        *slot = v;
      else if (!unknown && !IsComment(k))
        unknown = &k;
    }
  }

 private:
  // Reads n bytes without looking at the length of k, so it may be called only when k has exactly
  // n characters; the switch in Slot sees to that.
  static bool Is(const std::string& k, const char* word, size_t n) {
    return std::memcmp(k.data(), word, n) == 0;
  }
  // Sorting by length first leaves at most two comparisons for a key: "template" has 8 letters and
  // is compared with "children" and then with itself. A new key must go under the case of its own
  // length, with the same number passed to Is.
  const Json** Slot(const std::string& k) {
    switch (k.size()) {
      case 3:
        return Is(k, "tag", 3) ? &tag : nullptr;
      case 4:
        return Is(k, "name", 4) ? &name : nullptr;
      case 6:
        return Is(k, "active", 6) ? &active : nullptr;
      case 8:
        return Is(k, "children", 8) ? &children : (Is(k, "template", 8) ? &templ : nullptr);
      case 9:
        return Is(k, "transform", 9) ? &transform : (Is(k, "overrides", 9) ? &overrides : nullptr);
      case 10:
        return Is(k, "components", 10) ? &components : nullptr;
      default:
        return nullptr;
    }
  }
};

// Turns the JSON of one file into objects of one scene. ReadObject is called for the top objects,
// and ResolveDeferred once after the last of them, because references and the checks that follow
// them wait until then. When either fails, the message is in the context and the objects made so
// far remain in the scene, listed in tops, for the caller to remove.
class FileReader {
 public:
  FileReader(ReadContext& ctx, Scene& scene) : ctx_(ctx), scene_(scene) {}

  TopObjects tops;  // the file's top objects, in order

  // Reads one object (or template instance) at the current JSON path.
  SceneObject* ReadObject(const Json& j, Transform* parent) {
    if (!j.IsObject())
      return Nothing(
          ctx_.Fail(std::string("expected an object {\"name\": ...}, not ") + j.TypeName()));
    ObjectKeys keys(j);
    // An instance is split off before the unknown-key test so that its own reader can report bad
    // keys with the list that fits an instance.
    if (keys.templ) return ReadInstance(j, keys, parent);
    if (keys.overrides)
      return Nothing(ctx_.FailAt("overrides", "\"overrides\" belong to a template instance"));
    if (keys.unknown)
      return Nothing(ctx_.FailAt(*keys.unknown, "unknown key " + Quote(*keys.unknown) +
                                                    " (name, tag, active, transform, components,"
                                                    " children, or template for an instance)"));
    if (!keys.name) return Nothing(ctx_.Fail("an object needs a \"name\""));
    if (!CheckName(*keys.name)) return nullptr;
    // The object is counted before it is created, so a file over the limit stops without making
    // one object more.
    if (!CountMade(1, false)) return nullptr;
    SceneObject* o = TakeRootInto(parent);
    if (o)
      o->name = keys.name->AsString();
    else
      o = scene_.Create(keys.name->AsString(), parent);
    // Listed before its properties and contents are read, so that a read failing halfway still
    // leaves the object where EraseTops finds it.
    if (!parent) tops.push_back(o);
    // Called before the children are read: ReadTemplateInto uses it to put the root into the
    // cache, where files named further down can already find it.
    if (onTopCreated && !parent) onTopCreated(o);
    if (!ReadProperties(keys, *o)) return nullptr;
    if (!ReadAdditions(keys, *o)) return nullptr;
    return o;
  }

  // Called with a top object as soon as it exists. It stays empty for loads that do not cache
  // their root, hence the test before each call.
  std::function<void(SceneObject*)> onTopCreated;

  // Counts what this file makes against its limits, before it is made.
  bool CountMade(size_t objects, bool instance) {
    // Added first and compared after: with a limit of 1000 and 990 objects made, a template of 20
    // gives 1010 and fails before it is copied. The count is not taken back, as the failure ends
    // the read.
    ctx_.objectsMade += objects;
    if (instance) ++ctx_.instancesMade;
    const JsonLimits& most = ctx_.content.Limits();
    if (ctx_.objectsMade > most.maxObjects)
      return ctx_.Fail("more than " + std::to_string(most.maxObjects) +
                       " objects in one file, template copies included");
    if (ctx_.instancesMade > most.maxInstances)
      return ctx_.Fail("more than " + std::to_string(most.maxInstances) +
                       " template instances in one file");
    return true;
  }
  // Counts the object and everything below it. A root with two children, one of which has a child
  // of its own, gives 1 + 1 + (1 + 1) = 4.
  static size_t TreeSize(const SceneObject& o) {
    size_t n = 1;
    for (const Transform* c : o.transform().Children()) n += TreeSize(c->Object());
    return n;
  }

  // An empty object of the scene that the file's top object is read into (a placeholder root that
  // references already point at).
  SceneObject* rootInto = nullptr;

  // A check that follows references waits for them; a component read again (an instance's
  // overrides) is checked once, where it was read last.
  struct LateCheck {
    // Points into the check list of a TypeInfo. Together with owner it identifies the entry, so
    // DeferCheck can tell that the same check on the same component is already waiting.
    const TypeInfo::Check* check;
    const void* owner;
    // Where the field was read, used for the message alone: the context's path has moved on by the
    // time the check runs.
    DeferredRef where;
  };
  std::vector<LateCheck> lateChecks_;

  void DeferCheck(const TypeInfo::Check& check, const void* owner) {
    DeferredRef where;
    where.file = &ctx_.file;
    // The field name is on the path just long enough to be copied into the location, and the path
    // is as before when this returns.
    ctx_.Push(check.field);
    where.at = ctx_.path;
    ctx_.Pop();
    for (LateCheck& l : lateChecks_)
      if (l.check == &check && l.owner == owner) {
        // The check keeps its place in the list and just its location changes, so a failure points
        // at the JSON that set the value last.
        l.where = std::move(where);
        return;
      }
    lateChecks_.push_back({&check, owner, std::move(where)});
  }

  bool RunLateChecks() {
    // Taken out of the member first, so the list is empty afterwards whether the checks pass or
    // one of them fails.
    std::vector<LateCheck> checks = std::move(lateChecks_);
    lateChecks_.clear();
    for (const LateCheck& l : checks) {
      const std::string message = l.check->fn(l.owner);
      if (!message.empty()) return Fail(l.where, message);
    }
    return true;
  }

 public:
  // References come first because the late checks look through them; in the other order the checks
  // would meet fields that are not yet set. It must run after the last top object has been read,
  // since a path may name an object further down the file.
  bool ResolveDeferred() {
    if (!ResolveRefs()) return false;
    return RunLateChecks();
  }

 private:
  // Stops at the first reference that cannot be resolved. The slots are addresses of fields, noted
  // while reading, so the components and whatever holds those fields must stay where they are from
  // the read until here.
  bool ResolveRefs() {
    ObjectPathIndex paths;  // names and parents are settled by now; only references are set
    for (DeferredRef& r : ctx_.deferred) {
      std::string err;
      SceneObject* o = ResolveObjectPath(r.path, r.base, tops, err);
      if (!o) return Fail(r, err);
      switch (r.kind) {
        case DeferredRef::Kind::Object:
          *static_cast<SceneObject**>(r.slot) = o;
          break;
        case DeferredRef::Kind::Transform:
          *static_cast<Transform**>(r.slot) = &o->transform();
          break;
        case DeferredRef::Kind::Component: {
          Component* found = nullptr;
          // Takes the first component, in the object's own order, that has the wanted type name,
          // if one was given, and also passes the type test of the field.
          for (auto& c : o->Components())
            if ((r.typeName.empty() || r.typeName == c->TypeName()) && r.match(c.get())) {
              found = c.get();
              break;
            }
          if (!found) {
            std::string want = r.typeName.empty() ? detail::ComponentTypeName(r.type) : r.typeName;
            // Tells two mistakes apart: the named component is there but the field cannot hold its
            // type, or the object has no such component.
            if (!r.typeName.empty() && o->GetComponentByName(r.typeName))
              return Fail(r, r.typeName + " on " + Quote(r.path) + " is not a " +
                                 detail::ComponentTypeName(r.type));
            return Fail(r, "object at path " + Quote(r.path) + " has no " + want);
          }
          // Stored through r.assign and not by a cast as in the cases above, since the pointer
          // type behind the slot differs from field to field.
          r.assign(r.slot, found);
          break;
        }
        case DeferredRef::Kind::HookTarget: {
          // "Object" stands for the object itself and needs no component. For another name its
          // presence is checked now, though what gets stored is the object.
          if (r.typeName != "Object" && !o->GetComponentByName(r.typeName))
            return Fail(r, "hook target " + Quote(r.path) + " has no " + r.typeName);
          static_cast<HookCall*>(r.slot)->target = o;
          break;
        }
      }
    }
    ctx_.deferred.clear();
    return true;
  }

 private:
  // Turns the bool of a Fail call into a null pointer, so that functions returning an object can
  // record the error and leave in one statement.
  static SceneObject* Nothing(bool) { return nullptr; }
  // Hands out the placeholder root once, and to a top object alone. Clearing it means a second
  // call cannot read another object into the same root; anything with a parent gets null and is
  // created normally.
  SceneObject* TakeRootInto(Transform* parent) {
    if (parent) return nullptr;
    SceneObject* o = rootInto;
    rootInto = nullptr;
    return o;
  }

  // Uses the position saved with the reference, because the context no longer stands there. An
  // error already recorded is kept, as the first one is the cause.
  bool Fail(const DeferredRef& r, const std::string& msg) {
    if (ctx_.error.empty()) ctx_.error = r.Where() + ": " + msg;
    return false;
  }

  // Leaves the path as it found it whatever the outcome, so callers need no cleanup. The '/' is
  // refused because an object with it in its name could not be told from a path of two names.
  bool CheckName(const Json& name) {
    ctx_.Push("name");
    bool ok = true;
    if (!name.IsString())
      ok = ctx_.Fail(std::string("a name is a string, not ") + name.TypeName());
    else if (name.AsString().find('/') != std::string::npos)
      ok = ctx_.Fail("a name may not contain '/' (paths use it)");
    ctx_.Pop();
    return ok;
  }

  // tag, active, transform (each only when given).
  bool ReadProperties(const ObjectKeys& keys, SceneObject& o) {
    // A key that is absent leaves the object's value alone. For an instance or an override that is
    // the value copied from the template, which is why nothing is reset to a default here.
    if (const Json* tag = keys.tag) {
      if (!tag->IsString()) return ctx_.FailAt("tag", "a tag is a string");
      o.tag = tag->AsString();
    }
    if (const Json* active = keys.active) {
      if (!active->IsBool()) return ctx_.FailAt("active", "active is true or false");
      // Called only on a real change, so writing down the state the object already has does not
      // set off whatever SetActive does.
      if (o.ActiveSelf() != active->AsBool()) o.SetActive(active->AsBool());
    }
    if (const Json* t = keys.transform) {
      ctx_.Push("transform");
      bool ok = ReadTransform(*t, o.transform());
      ctx_.Pop();
      if (!ok) return false;
    }
    return true;
  }

  // Writes straight into the transform, key by key: {"position": ...} alone leaves rotation and
  // scale as they were, which overrides rely on.
  bool ReadTransform(const Json& j, Transform& t) {
    if (!j.IsObject()) return ctx_.Fail("expected {\"position\", \"rotation\", \"scale\"}");
    for (size_t i = 0; i < j.Size(); ++i) {
      const std::string& k = j.Key(i);
      ctx_.Push(k);
      bool ok = true;
      if (k == "position") {
        ok = detail::Vec3Codec().Read(j[i], &t.localPosition, ctx_);
      } else if (k == "rotation") {
        ok = detail::ReadRotation(j[i], t.localRotation, ctx_);
      } else if (k == "scale") {
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (j[i].IsNumber()) {
          float s;
          ok = detail::FloatCodec().Read(j[i], &s, ctx_);
          t.localScale = glm::vec3(s);
        } else {
          ok = detail::Vec3Codec().Read(j[i], &t.localScale, ctx_);
        }
      } else if (!IsComment(k)) {
        ok = ctx_.Fail("unknown key " + Quote(k) + " (position, rotation, scale)");
      }
      // The path can be popped before ok is tested because a failing reader has already put it
      // into the message.
      ctx_.Pop();
      if (!ok) return false;
    }
    return true;
  }

  // components and children lists (appended to what the object has).
  bool ReadAdditions(const ObjectKeys& keys, SceneObject& o) {
    // Components come before children, and both are added to what is there, so an instance keeps
    // those of its template and gains these.
    if (const Json* comps = keys.components) {
      ctx_.Push("components");
      if (!comps->IsArray()) return ctx_.Fail("expected a list of components");
      for (size_t i = 0; i < comps->Size(); ++i) {
        ctx_.Push(i);
        bool ok = ReadComponent((*comps)[i], o);
        ctx_.Pop();
        if (!ok) return false;
      }
      ctx_.Pop();
    }
    if (const Json* kids = keys.children) {
      ctx_.Push("children");
      if (!kids->IsArray()) return ctx_.Fail("expected a list of objects");
      for (size_t i = 0; i < kids->Size(); ++i) {
        ctx_.Push(i);
        // Goes back into ReadObject, so a child may itself be a template instance. A child that
        // fails is not removed here; it goes when the top object above it is erased.
        SceneObject* c = ReadObject((*kids)[i], &o.transform());
        ctx_.Pop();
        if (!c) return false;
      }
      ctx_.Pop();
    }
    return true;
  }

  // Goes over the keys twice: first to find "enabled", "fields" and whether other keys stand
  // beside them, then, once the component exists, to read those others as fields. Both ways of
  // writing fields can be mixed in one component.
  bool ReadComponent(const Json& j, SceneObject& o) {
    if (!j.IsObject()) return ctx_.Fail("expected a component {\"type\": ..., \"fields\": {...}}");
    const Json* type = j.Find("type");
    if (!type || !type->IsString()) return ctx_.Fail("a component needs \"type\": a type name");
    const TypeInfo* info = Registry::Get().FindComponent(type->AsString());
    if (!info) return ctx_.FailAt("type", "unknown component type " + Quote(type->AsString()));
    const Json* fields = nullptr;
    bool enabled = true;
    bool inlineFields = false;
    for (size_t i = 0; i < j.Size(); ++i) {
      const std::string& k = j.Key(i);
      if (k == "type" || IsComment(k)) continue;
      if (k == "fields") {
        fields = &j[i];
      } else if (k == "enabled") {
        if (!j[i].IsBool()) return ctx_.FailAt(k, "enabled is true or false");
        enabled = j[i].AsBool();
      } else {
        inlineFields = true;  // fields written beside "type" rather than under "fields"
      }
    }
    // Attached before its fields are read. If they fail, the component stays on the object and is
    // removed along with it.
    Component* c = o.AttachComponent(info->makeComponent());
    if (!enabled) c->SetEnabled(false);
    // With no fields given, the component keeps the values it was made with, and its type's checks
    // are not run.
    if (!fields && !inlineFields) return true;
    // The holder tells the field readers which object the component sits on. The former value is
    // put back on both outcomes.
    SceneObject* was = ctx_.holder;
    ctx_.holder = &o;
    bool ok = true;
    if (fields) {
      ctx_.Push("fields");
      ok = detail::ReadFieldsInto(*fields, *info, info->fromComponent(c), ctx_);
      // With inline fields still to come the checks wait for them; otherwise a rule about two
      // fields could fail on a component that is half read.
      if (ok && !inlineFields) ok = RunChecks(*info, c);
      ctx_.Pop();
    }
    if (ok && inlineFields) {
      for (size_t i = 0; i < j.Size() && ok; ++i) {
        const std::string& k = j.Key(i);
        if (k == "type" || k == "fields" || k == "enabled" || IsComment(k)) continue;
        const FieldInfo* f = info->FindField(k);
        if (!f) {
          // Builds the list for the message, with the separator before each name but the first:
          // "speed", then "speed, range".
          std::string names;
          for (auto& x : info->fields) names += (names.empty() ? "" : ", ") + x.name;
          ok = ctx_.FailAt(
              k, "unknown field " + Quote(k) + " of " + info->name + " (fields: " + names + ")");
          break;
        }
        // With a value in both places the result would hang on the reading order, so the file is
        // refused instead.
        if (fields && fields->Find(k)) {
          ok = ctx_.FailAt(k, "field " + Quote(k) + " is also given under \"fields\"");
          break;
        }
        ctx_.Push(k);
        // fromComponent gives the pointer that the type's field table works from, and Get the
        // address of the field in it; the codec writes there directly.
        ok = f->codec->Read(j[i], f->Get(info->fromComponent(c)), ctx_);
        ctx_.Pop();
      }
      if (ok) ok = RunChecks(*info, c);
    }
    ctx_.holder = was;
    return ok;
  }

  // The type's value checks on a component whose fields were just read.
  bool RunChecks(const TypeInfo& info, Component* c) {
    for (const auto& check : info.checks) {
      // Reference fields are still unset at this point, so a check that looks through one is put
      // off until ResolveDeferred.
      if (check.afterRefs) {
        DeferCheck(check, info.fromComponent(c));
        continue;
      }
      // A check answers with a message, and an empty one means the value passed.
      std::string message = check.fn(info.fromComponent(c));
      if (!message.empty()) return ctx_.FailAt(check.field, message);
    }
    return true;
  }

  // Finds the template, copies its tree into the scene, then lays this file's changes over the
  // copy: name and properties, overrides, and last the extra components and children.
  SceneObject* ReadInstance(const Json& j, const ObjectKeys& keys, Transform* parent) {
    if (keys.unknown)
      return Nothing(ctx_.FailAt(*keys.unknown, "unknown key " + Quote(*keys.unknown) +
                                                    " in a template instance (template, name, tag,"
                                                    " active, transform, overrides, components,"
                                                    " children)"));
    const Json& file = *keys.templ;
    ctx_.Push("template");
    std::string norm, err;
    if (!file.IsString() || !IsFileRef(file.AsString())) {
      ctx_.Fail("expected a template file like \"templates/slot.json\"");
      return nullptr;
    }
    // The cache and the include stack compare names as plain text, so a file must have one
    // spelling before it is looked up in either.
    if (!NormalizeFilePath(file.AsString(), norm, err)) return Nothing(ctx_.Fail(err));
    // This has to be asked before TemplateFor. A template still being read is already in the cache
    // with its root, so the lookup would succeed and a half-read tree would be copied. With a.json
    // and b.json on the stack, naming a.json again gives "a.json -> b.json -> a.json".
    if (ctx_.includeStack) {
      for (const std::string& f : *ctx_.includeStack)
        if (f == norm) {
          std::string chain;
          for (const std::string& g : *ctx_.includeStack) chain += g + " -> ";
          return Nothing(ctx_.Fail("template includes itself: " + chain + norm));
        }
    }
    // An instance copies the contents at once, so it needs the template fully read, where a mere
    // reference can do with a placeholder.
    const SceneObject* tmpl = ctx_.content.TemplateFor(norm, ctx_);
    ctx_.Pop();
    if (!tmpl) return nullptr;
    // The copy counts with its whole tree, so a small file cannot pass the object limit by naming
    // large templates.
    if (!CountMade(TreeSize(*tmpl), true)) return nullptr;

    // When the file's top object is itself an instance and a placeholder root is waiting, the copy
    // is made into that root, and references to it stay good.
    SceneObject* o = Engine::InstantiateInto(scene_, *tmpl, parent, TakeRootInto(parent));
    if (!o) return Nothing(ctx_.Fail("template " + Quote(norm) + " could not be copied"));
    if (!parent) tops.push_back(o);
    if (onTopCreated && !parent) onTopCreated(o);
    if (const Json* name = keys.name) {
      if (!CheckName(*name)) return nullptr;
      o->name = name->AsString();
    }
    if (!ReadProperties(keys, *o)) return nullptr;
    // Applied before the additions below, so the paths here are looked up in the copied tree,
    // without the children this file adds.
    if (const Json* ov = keys.overrides) {
      ctx_.Push("overrides");
      bool ok = ReadOverrides(*ov, *o);
      ctx_.Pop();
      if (!ok) return nullptr;
    }
    if (!ReadAdditions(keys, *o)) return nullptr;
    return o;
  }

  // "Child/Path#Type": {"field": value, ...}   and   "Child/Path": {"active", "tag", "transform"}
  bool ReadOverrides(const Json& ov, SceneObject& root) {
    if (!ov.IsObject())
      return ctx_.Fail("expected {\"Child/Path#Type\": {\"field\": value}, \"Child/Path\": {...}}");
    // The instance is passed as the one top object, so override paths are looked up within it and
    // not among the other objects of the file.
    TopObjects instanceTop{&root};
    std::unordered_set<std::string> seen;  // "component-address/field": each set once
    for (size_t i = 0; i < ov.Size(); ++i) {
      const std::string& key = ov.Key(i);
      if (IsComment(key)) continue;
      ctx_.Push(key);
      bool ok = ReadOverride(key, ov[i], root, instanceTop, seen);
      ctx_.Pop();
      if (!ok) return false;
    }
    return true;
  }

  // The key says what is changed: "Panel/Title#Text" is the Text component of Panel/Title, "#Text"
  // one on the root, and "Panel/Title" the object's own active, tag and transform.
  bool ReadOverride(const std::string& key, const Json& value, SceneObject& root,
                    const TopObjects& instanceTop, std::unordered_set<std::string>& seen) {
    // Splits at the last '#', so "Slot#2#Text" gives the object path "Slot#2" and the type "Text".
    size_t hash = key.rfind('#');
    std::string path = hash == std::string::npos ? key : key.substr(0, hash);
    SceneObject* target = &root;
    if (!path.empty() && path != ".") {
      std::string err;
      target = ResolveObjectPath(path, &root, instanceTop, err);
      if (!target) return ctx_.Fail(err + " in the template instance");
    }
    char addr[32];
    if (hash == std::string::npos) {
      if (!value.IsObject()) return ctx_.Fail("expected {\"active\", \"tag\", \"transform\"}");
      for (size_t i = 0; i < value.Size(); ++i) {
        const std::string& k = value.Key(i);
        if (k != "active" && k != "tag" && k != "transform" && !IsComment(k))
          return ctx_.FailAt(k, "unknown key " + Quote(k) +
                                    " in an object override (active, tag, transform; fields go "
                                    "under \"Path#Type\")");
        // The address of the object is used and not the key as written, so that "" and ".", which
        // both mean the root, are caught when they set the same thing. A 64-bit address as "0x"
        // and 16 digits, the slash and the closing zero take 20 of the 32 characters.
        std::snprintf(addr, sizeof addr, "%p/", static_cast<void*>(target));
        if (!seen.insert(addr + k).second)
          return ctx_.FailAt(k, "this is overridden twice in the instance");
      }
      // The loop above let through just the three keys ReadProperties handles, so a name or
      // children cannot slip in by way of an override.
      return ReadProperties(ObjectKeys(value), *target);
    }
    std::string typeName = key.substr(hash + 1);
    // Looked up before the component, so that a misspelt type gives another message than a type
    // this object lacks.
    const TypeInfo* info = Registry::Get().FindComponent(typeName);
    if (!info) return ctx_.Fail("unknown component type " + Quote(typeName));
    Component* c = target->GetComponentByName(typeName);
    if (!c)
      return ctx_.Fail("the instance has no " + typeName + " on " +
                       Quote(path.empty() ? "." : path));
    if (!value.IsObject()) return ctx_.Fail("expected the overridden fields as an object");
    std::snprintf(addr, sizeof addr, "%p/", static_cast<void*>(c));
    // Goes through the field names before a value is written, so a field set twice is refused
    // without changing the component.
    for (size_t i = 0; i < value.Size(); ++i)
      if (!seen.insert(addr + value.Key(i)).second)
        return ctx_.FailAt(value.Key(i), "this field is overridden twice in the instance");
    SceneObject* was = ctx_.holder;
    ctx_.holder = target;
    bool ok = detail::ReadFieldsInto(value, *info, info->fromComponent(c), ctx_);
    ctx_.holder = was;
    // Run on the merged result, template values and overrides together, so a rule about two fields
    // holds even when one of them is overridden.
    if (ok) ok = RunChecks(*info, c);
    return ok;
  }

  ReadContext& ctx_;
  Scene& scene_;
};

// Removes what a failed read created.
void EraseTops(Scene& scene, const TopObjects& tops) {
  // Newest first. The pointers in tops are dead afterwards, so the reader must not be used again.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) scene.Erase(*it);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Scenes, templates, assets, the build list

namespace {

// The keys of the document are checked before the first object is made, so a misspelt one fails
// with the scene still empty of this file's objects.
bool ReadSceneDoc(const Json& doc, FileReader& reader, ReadContext& ctx) {
  if (!doc.IsObject()) return ctx.Fail("a scene file is an object {\"objects\": [...]}");
  const Json* objects = nullptr;
  for (size_t i = 0; i < doc.Size(); ++i) {
    const std::string& k = doc.Key(i);
    if (k == "objects")
      objects = &doc[i];
    else if (!IsComment(k))
      return ctx.FailAt(k, "unknown key " + Quote(k) + " in a scene file (objects)");
  }
  if (!objects) return ctx.Fail("a scene file needs \"objects\": [...]");
  ctx.Push("objects");
  if (!objects->IsArray()) return ctx.Fail("expected a list of objects");
  for (size_t i = 0; i < objects->Size(); ++i) {
    ctx.Push(i);
    bool ok = reader.ReadObject((*objects)[i], nullptr) != nullptr;
    ctx.Pop();
    if (!ok) return false;
  }
  ctx.Pop();
  // Comes after the whole list, because an early object may refer to one that stands later in it.
  return reader.ResolveDeferred();
}

// On success the reader has exactly one top object, the root; LoadTemplateText and
// LoadTemplateInto return tops.front() on the strength of that.
bool ReadTemplateDoc(const Json& doc, FileReader& reader, ReadContext& ctx) {
  if (!doc.IsObject()) return ctx.Fail("a template file is an object {\"root\": {...}}");
  const Json* root = nullptr;
  for (size_t i = 0; i < doc.Size(); ++i) {
    const std::string& k = doc.Key(i);
    if (k == "root")
      root = &doc[i];
    else if (!IsComment(k))
      return ctx.FailAt(k, "unknown key " + Quote(k) + " in a template file (root)");
  }
  if (!root) return ctx.Fail("a template file needs \"root\": {an object}");
  ctx.Push("root");
  bool ok = reader.ReadObject(*root, nullptr) != nullptr;
  ctx.Pop();
  return ok && reader.ResolveDeferred();
}

}  // namespace

bool Content::LoadScene(const std::string& file, Scene& scene, std::string& error) {
  std::string norm;
  if (!NormalizeFilePath(file, norm, error)) {
    error = DisplayName(file) + ": " + error;
    return false;
  }
  // A scene is parsed once while its file stays as it was: the game scene is built again at every
  // level start and restart, and its document is far bigger than anything a level reads.
  SceneDoc now;
  // The stamp is taken before the file is read. If the file changes in between, the older stamp is
  // stored with the newer text, and the next load sees a difference and reads again. It also makes
  // a deleted file fail even though its document is cached.
  if (!FileStamp(norm, now, error)) return false;
  SceneDoc& cached = sceneDocs_[norm];
  // Tests for any difference and not for a newer time, so putting an older file back is noticed
  // too. A fresh entry has no document and always reads.
  if (!cached.doc || cached.size != now.size || cached.mtimeSec != now.mtimeSec ||
      cached.mtimeNsec != now.mtimeNsec) {
    auto doc = std::make_unique<Json>();
    bool read = ReadJsonFile(norm, *doc, error);
    JsonArena::ReleaseSpareBlocks();
    if (!read) {
      // The lookup above made the entry, or found one whose text is out of date. It goes either
      // way, and the reference to it must not be used after this.
      sceneDocs_.erase(norm);
      return false;
    }
    now.doc = std::move(doc);
    cached = std::move(now);
  }
  bool ok = LoadSceneDoc(*cached.doc, norm, scene, error);
  JsonArena::ReleaseSpareBlocks();
  return ok;
}

// The name serves for error messages alone: no file of that name is opened, and the parsed text is
// not kept.
bool Content::LoadSceneText(std::string_view text, const std::string& name, Scene& scene,
                            std::string& error) {
  Json doc;
  std::string err;
  if (!ParseJson(text, doc, err, limits_)) {
    error = DisplayName(name) + ": invalid JSON: " + err;
    return false;
  }
  return LoadSceneDoc(doc, name, scene, error);
}

// The one way into a scene for both files and text. It wraps the read in an operation, so a
// failure takes back the objects made in the scene as well as the templates and assets cached on
// the way.
bool Content::LoadSceneDoc(const Json& doc, const std::string& name, Scene& scene,
                           std::string& error) {
  BeginOp();
  ReadContext ctx(*this, DisplayName(name));
  std::vector<std::string> stack;
  // Starts empty: a scene is not a template and cannot be part of an include loop.
  ctx.includeStack = &stack;
  // Fields that name a template get an empty placeholder, which is filled when it is first needed.
  // Instances written in the scene are still read at once.
  ctx.deferTemplates = true;
  FileReader reader(ctx, scene);
  // Fail records the message and returns false, so a live scene ends up in the same cleanup as a
  // bad file.
  bool ok = !scene.IsLive() || ctx.Fail("scene files load into a fresh (not yet live) scene");
  ok = ok && ReadSceneDoc(doc, reader, ctx);
  if (!ok) {
    // The objects go before EndOp drops the templates of this load, as their fields may point at
    // those.
    EraseTops(scene, reader.tops);
    error = ctx.error;
  }
  EndOp(ok);
  return ok;
}

// CheckFile reports no more than the size, so the file is asked a second time for its change time.
// The doc member of the stamp is left alone.
bool Content::FileStamp(const std::string& norm, SceneDoc& stamp, std::string& error) const {
  std::string full;
  struct stat st {};
  if (!CheckFile(norm, full, error)) return false;
  if (::stat(full.c_str(), &st) != 0) {
    error = DisplayName(norm) + ": cannot be read";
    return false;
  }
  stamp.size = st.st_size;
  stamp.mtimeSec = st.st_mtim.tv_sec;
  stamp.mtimeNsec = st.st_mtim.tv_nsec;
  return true;
}

// Reads a file once into a dormant scene of its own and copies the objects from there on each
// later call, which skips the JSON altogether while the file stays unchanged.
bool Content::BuildScene(const std::string& file, Scene& scene, std::string& error) {
  std::string norm;
  if (!NormalizeFilePath(file, norm, error)) {
    error = DisplayName(file) + ": " + error;
    return false;
  }
  // Copying is kept for an empty scene that is not live; the rest take the reading path.
  if (!scene.Objects().empty() || scene.IsLive())
    return LoadScene(file, scene, error);  // refused there with its message
  SceneDoc now;
  if (!FileStamp(norm, now, error)) return false;
  SceneCopy& copy = sceneCopies_[norm];
  if (!copy.scene || copy.stamp.size != now.size || copy.stamp.mtimeSec != now.mtimeSec ||
      copy.stamp.mtimeNsec != now.mtimeNsec) {
    // Read into a separate scene, so the caller's stays untouched when the file is bad. An
    // outdated copy is not used as a fallback: it is dropped with its entry.
    auto read = std::make_unique<Scene>(scene.Name(), false);
    if (!LoadScene(norm, *read, error)) {
      sceneCopies_.erase(norm);
      return false;
    }
    // The objects stand for the document from now on.
    sceneDocs_.erase(norm);
    copy.scene = std::move(read);
    copy.stamp = std::move(now);
  }
  Engine::CopySceneInto(*copy.scene, scene);
  return true;
}

// Nothing is read here; that happens when the builder is called. It holds this and its own copy of
// the name, so the Content must outlive it.
SceneBuilder Content::SceneFileBuilder(const std::string& file) {
  return [this, file](Scene& scene, std::string& error) { return BuildScene(file, scene, error); };
}

// A template can be in one of four states: read, failed, a placeholder waiting to be filled, or
// unknown. The first three are settled from the cache, and an unknown one is read here. The root
// returned belongs to the cache.
const SceneObject* Content::LoadCachedTemplate(const std::string& norm,
                                               std::vector<std::string>& stack,
                                               std::string& error) {
  auto found = templates_.find(norm);
  if (found != templates_.end() && found->second.root) {
    CachedTemplate& e = found->second;
    // A fill that failed earlier is not tried again; its message is repeated.
    if (!e.error.empty()) {
      error = e.error;
      return nullptr;
    }
    if (!e.scene->LoadDeferred()) return e.root;
    // Switched off before the fill starts. A file that refers back to this template then finds it
    // as an ordinary entry and gets its root, instead of starting the same fill again.
    e.scene->DeferLoad(nullptr);
    return FillPlaceholder(norm, e, stack, error) ? e.root : nullptr;
  }
  if (!CheckIncludeChain(norm, stack, error)) return nullptr;
  Json doc;
  if (!ReadJsonFile(norm, doc, error)) return nullptr;

  // The entry must be there before the read, since onTopCreated stores the root in it while the
  // file is still being worked through.
  CachedTemplate& entry = templates_[norm];
  entry.scene = std::make_unique<Scene>("template " + norm, false);
  entry.scene->MarkAsTemplate();
  pendingTemplates_.push_back(norm);
  if (!ReadTemplateInto(norm, doc, *entry.scene, nullptr, stack, error)) {
    auto it = templates_.find(norm);
    if (it != templates_.end()) {
      // If the read failed before a root existed this key is null, and erasing an absent key does
      // nothing.
      templateFiles_.erase(it->second.root);
      templates_.erase(it);
    }
    return nullptr;
  }
  return templates_[norm].root;
}

// The into argument is the placeholder root to read into, or null to have the root created. The
// error is written on failure alone.
bool Content::ReadTemplateInto(const std::string& norm, const Json& doc, Scene& scene,
                               SceneObject* into, std::vector<std::string>& stack,
                               std::string& error) {
  ReadContext ctx(*this, DisplayName(norm));
  // Files read from here on see this name on the stack, which is how a loop is found. It comes off
  // again on both outcomes, or the next template read with the same stack would look nested in
  // this one.
  stack.push_back(norm);
  ctx.includeStack = &stack;
  FileReader reader(ctx, scene);
  reader.rootInto = into;
  // The root is known as soon as it exists, so that files this one names may refer back to it.
  reader.onTopCreated = [this, norm](SceneObject* root) {
    CachedTemplate& e = templates_[norm];
    // A placeholder already has its root recorded, and it is the object being read into.
    if (e.root) return;
    e.root = root;
    templateFiles_[root] = norm;
  };
  bool ok = ReadTemplateDoc(doc, reader, ctx);
  stack.pop_back();
  if (ok)
    ++templatesRead_;
  else
    error = ctx.error;
  return ok;
}

// Run before a file is opened. The stack holds the files being read, outermost first, so with a
// and b on it and a asked for, the message reads "a -> b -> a".
bool Content::CheckIncludeChain(const std::string& norm, const std::vector<std::string>& stack,
                                std::string& error) const {
  for (const std::string& f : stack)
    if (f == norm) {
      std::string chain;
      for (const std::string& g : stack) chain += g + " -> ";
      error = DisplayName(norm) + ": template includes itself: " + chain + norm;
      return false;
    }
  if (stack.size() >= kMaxTemplateNesting) {
    error = DisplayName(norm) + ": templates nested deeper than " +
            std::to_string(kMaxTemplateNesting) + " files";
    return false;
  }
  return true;
}

// Reads the file into the root that was handed out earlier, so pointers to it stay good. Once one
// step fails, the && skips the rest and the first message is the one kept.
bool Content::FillPlaceholder(const std::string& norm, CachedTemplate& entry,
                              std::vector<std::string>& stack, std::string& error) {
  bool ok = CheckIncludeChain(norm, stack, error);
  Json doc;
  ok = ok && ReadJsonFile(norm, doc, error);
  ok = ok && ReadTemplateInto(norm, doc, *entry.scene, entry.root, stack, error);
  if (!ok) {
    // The placeholder stays for the references that point at it, empty; every later use of it
    // fails with the same message.
    for (SceneObject* r : entry.scene->Roots())
      if (r != entry.root) entry.scene->Erase(r);
    entry.scene->ClearObject(*entry.root);
    // Marks the template as failed for good: LoadCachedTemplate repeats this message, and the
    // passes that fill or release templates leave the entry out.
    entry.error = error;
    // A loader that just reports failure keeps the scene marked as not loaded, so the empty root
    // is not taken for a finished template.
    entry.scene->DeferLoad([] { return false; });
  }
  return ok;
}

// Gives a root to point at without reading the file. An entry that already has one is returned in
// whatever state it is.
const SceneObject* Content::Placeholder(const std::string& norm, std::string& error) {
  auto found = templates_.find(norm);
  if (found != templates_.end() && found->second.root) return found->second.root;
  std::string full;
  // A missing or oversized file is reported now, at the place that names it; mistakes inside the
  // file show up when it is filled.
  if (!CheckFile(norm, full, error)) return nullptr;
  CachedTemplate& entry = templates_[norm];
  entry.scene = std::make_unique<Scene>("template " + norm, false);
  entry.scene->MarkAsTemplate();
  entry.root = entry.scene->Create(FileStem(norm));
  templateFiles_[entry.root] = norm;
  pendingTemplates_.push_back(norm);
  // Kept in the entry as well as given to the scene, so that ReleaseUnusedTemplates can set the
  // same loader again. It captures the name and looks the entry up on each run, as the entry may
  // have been dropped meanwhile.
  entry.fill = [this, norm] {
    auto it = templates_.find(norm);
    if (it == templates_.end()) return false;
    // A fill starts outside the reading of other files, so it begins its own include chain and its
    // own operation.
    std::vector<std::string> stack;
    std::string err;
    BeginOp();
    bool ok = FillPlaceholder(norm, it->second, stack, err);
    EndOp(ok);
    // Most fills run in play, after the scene's load gave the parser's spare blocks back; the
    // blocks this one used go back too rather than waiting for the next scene.
    JsonArena::ReleaseSpareBlocks();
    // The caller of a fill gets a bool and no text, so the log is where the reason appears.
    if (!ok) LogError("%s", err.c_str());
    return ok;
  };
  entry.scene->DeferLoad(entry.fill);
  return entry.root;
}

// Empties templates the live scene no longer uses, back to placeholders. Their roots keep their
// addresses, so references to them stay valid and the next use reads the file again. A template is
// kept when a live object was copied from one of its objects or when a live component names it
// directly.
size_t Content::ReleaseUnusedTemplates(const Scene& live) {
  std::unordered_set<ObjectId> used;
  // Templates a live component names in a reference field of its own (a button it makes on
  // demand) are what the running scene may instantiate at any moment: the working set, as many
  // as the scene's fields, however long the run. A template named only from inside a list (the
  // level list) or a record is one of many the run passes through, and goes like the rest.
  std::unordered_set<const SceneObject*> named;
  // Codecs are told apart by address: a field counts here when it uses this very codec, which
  // leaves out the other kinds of reference field.
  const Codec* refCodec = &detail::ObjectRefCodec();
  const Registry& registry = Registry::Get();
  for (const auto& o : live.Objects()) {
    // An id of zero means the object was not copied from a template.
    if (o->TemplateOriginId()) used.insert(o->TemplateOriginId());
    for (const auto& c : o->Components()) {
      const TypeInfo* info = registry.Find(c->Type());
      if (!info || info->kind != TypeInfo::Kind::Component) continue;
      const std::vector<const FieldInfo*>& refs = info->RefFields();
      if (refs.empty()) continue;
      void* self = info->fromComponent(c.get());
      for (const FieldInfo* f : refs)
        if (f->codec == refCodec)
          if (const SceneObject* t = *static_cast<SceneObject* const*>(f->Get(self)))
            named.insert(t);
    }
  }
  size_t released = 0;
  for (auto& [file, e] : templates_) {
    // An entry without a fill was read directly and could not be read again on demand. Those still
    // waiting are empty already, and failed ones have nothing to give back.
    if (!e.fill || !e.scene || !e.root || e.scene->LoadDeferred() || !e.error.empty()) continue;
    if (named.count(e.root)) continue;
    bool inUse = false;
    // Looks at the whole tree and not just the root, because a live object may come from a child
    // of the template after its instance's root is gone.
    for (const auto& o : e.scene->Objects())
      if (used.count(o->Id())) {
        inUse = true;
        break;
      }
    if (inUse) continue;
    for (SceneObject* r : e.scene->Roots())
      if (r != e.root) e.scene->Erase(r);
    // Cleared and not erased, since the address of the root is what outside references hold.
    e.scene->ClearObject(*e.root);
    e.scene->DeferLoad(e.fill);
    ++released;
  }
#ifdef __GLIBC__
  // A level's objects are thousands of small blocks scattered through the heap: the pages they
  // leave free go back to the system, or every level played would stay resident.
  if (released) malloc_trim(0);
#endif
  return released;
}

// Fills the waiting placeholders, round after round, as reading one file can create more. If A
// names B and B names C, the rounds fill A, B and C in turn, and a fourth finds nothing. It ends
// because a failed template carries an error and is not collected again.
std::vector<std::string> Content::LoadDeferredTemplates() {
  std::vector<std::string> errors;
  for (bool more = true; more;) {
    more = false;
    // The names are gathered first because filling adds to templates_, which must not happen while
    // the loop above walks it.
    std::vector<std::string> waiting;
    for (auto& [file, e] : templates_)
      if (e.scene && e.scene->LoadDeferred() && e.error.empty()) waiting.push_back(file);
    for (const std::string& file : waiting) {
      auto it = templates_.find(file);
      // A file earlier in the same round may have needed this one and filled it already.
      if (it == templates_.end() || !it->second.scene->LoadDeferred()) continue;
      it->second.scene->DeferLoad(nullptr);
      std::vector<std::string> stack;
      std::string err;
      BeginOp();
      bool ok = FillPlaceholder(file, it->second, stack, err);
      EndOp(ok);
      if (!ok) errors.push_back(err);
      more = true;
    }
  }
  return errors;
}

// For a field that refers to a template. If the asking file defers, a placeholder is enough, and
// two files naming each other do not recurse; otherwise the template is read now.
const SceneObject* Content::TemplateRefFor(const std::string& norm, ReadContext& asking) {
  if (!asking.deferTemplates) return TemplateFor(norm, asking);
  std::string err;
  const SceneObject* root = Placeholder(norm, err);
  if (!root && asking.error.empty()) asking.error = err + " (used at " + asking.Where() + ")";
  return root;
}

// Goes on with the asking file's include stack, so a loop through several files is seen. A context
// without a stack starts a new one.
const SceneObject* Content::TemplateFor(const std::string& norm, ReadContext& asking) {
  std::vector<std::string> local;
  std::vector<std::string>& stack = asking.includeStack ? *asking.includeStack : local;
  std::string err;
  const SceneObject* root = LoadCachedTemplate(norm, stack, err);
  // Adds the place that asked, so an error deep in a nested template shows the way back through
  // the files that led to it.
  if (!root && asking.error.empty()) asking.error = err + " (used at " + asking.Where() + ")";
  return root;
}

// The entry point for callers outside a load, as its own operation. The root belongs to the cache
// and is meant to be copied, not changed.
const SceneObject* Content::Template(const std::string& file, std::string& error) {
  std::string norm;
  if (!NormalizeFilePath(file, norm, error)) {
    error = DisplayName(file) + ": " + error;
    return nullptr;
  }
  BeginOp();
  std::vector<std::string> stack;
  const SceneObject* root = LoadCachedTemplate(norm, stack, error);
  EndOp(root != nullptr);
  return root;
}

// Reads template text into the caller's scene, which owns the result. The cache gets no entry for
// it, though templates it names are cached as usual.
SceneObject* Content::LoadTemplateText(std::string_view text, const std::string& name, Scene& scene,
                                       std::string& error) {
  std::string norm;
  if (!NormalizeFilePath(name, norm, error)) {
    error = DisplayName(name) + ": " + error;
    return nullptr;
  }
  Json doc;
  std::string err;
  if (!ParseJson(text, doc, err, limits_)) {
    error = DisplayName(norm) + ": invalid JSON: " + err;
    return nullptr;
  }
  BeginOp();
  ReadContext ctx(*this, DisplayName(norm));
  // The stack starts with the template's own name, so an instance of itself inside the text is
  // refused.
  std::vector<std::string> stack{norm};
  ctx.includeStack = &stack;
  FileReader reader(ctx, scene);
  bool ok = !scene.IsLive() || ctx.Fail("templates load into a dormant scene");
  ok = ok && ReadTemplateDoc(doc, reader, ctx);
  if (!ok) {
    EraseTops(scene, reader.tops);
    error = ctx.error;
  }
  EndOp(ok);
  return ok ? reader.tops.front() : nullptr;
}

// The same as LoadTemplateText but from a file, which is read afresh on each call and not taken
// from the cache.
SceneObject* Content::LoadTemplateInto(const std::string& file, Scene& scene, std::string& error) {
  std::string norm;
  if (!NormalizeFilePath(file, norm, error)) {
    error = DisplayName(file) + ": " + error;
    return nullptr;
  }
  std::string full = DisplayName(norm);
  Json doc;
  // Reading comes before BeginOp, so this early return has no operation to close.
  if (!ReadJsonFile(norm, doc, error)) return nullptr;
  BeginOp();
  ReadContext ctx(*this, full);
  std::vector<std::string> stack{norm};
  ctx.includeStack = &stack;
  FileReader reader(ctx, scene);
  bool ok = !scene.IsLive() || ctx.Fail("templates load into a dormant scene");
  ok = ok && ReadTemplateDoc(doc, reader, ctx);
  if (!ok) {
    EraseTops(scene, reader.tops);
    error = ctx.error;
  }
  EndOp(ok);
  return ok ? reader.tops.front() : nullptr;
}

SceneObject* Content::Instantiate(const std::string& file, Transform* parent, std::string& error) {
  const SceneObject* root = Template(file, error);
  if (!root) return nullptr;
  // Asked after the template is loaded, so a bad file is reported with its own error even where no
  // engine exists.
  if (!Engine::Exists()) {
    error = DisplayName(file) + ": no engine to instantiate into";
    return nullptr;
  }
  return Engine::Get().Instantiate(*root, parent);
}

// Returns the one shared value of an asset file, reading it on first use. The type is what the
// asking field needs, and a file of another type is an error both when it is cached and when it is
// read.
const void* Content::LoadCachedAsset(std::type_index type, const std::string& norm,
                                     std::vector<std::string>& stack, std::string& error,
                                     bool deferTemplates) {
  auto found = assets_.find(norm);
  if (found != assets_.end()) {
    if (found->second.type != type) {
      const TypeInfo* have = Registry::Get().Find(found->second.type);
      error = DisplayName(norm) + ": is a " + (have ? have->name : "?") + " asset, not a " +
              detail::AssetTypeName(type);
      return nullptr;
    }
    return found->second.value.get();
  }
  if (stack.size() >= kMaxTemplateNesting) {
    error = DisplayName(norm) + ": files nested deeper than " + std::to_string(kMaxTemplateNesting);
    return nullptr;
  }
  Json doc;
  if (!ReadJsonFile(norm, doc, error)) return nullptr;
  ReadContext ctx(*this, DisplayName(norm));
  // An asset belongs to no scene, so there is no tree to look object paths up in, and no step here
  // that would resolve them later.
  ctx.objectRefsAllowed = false;
  ctx.deferTemplates = deferTemplates;
  ctx.includeStack = &stack;
  if (!doc.IsObject()) {
    ctx.Fail("an asset file is an object {\"asset\": \"Type\", \"fields\": {...}}");
    error = ctx.error;
    return nullptr;
  }
  const Json* typeName = nullptr;
  const Json* fields = nullptr;
  for (size_t i = 0; i < doc.Size(); ++i) {
    const std::string& k = doc.Key(i);
    if (k == "asset") {
      typeName = &doc[i];
    } else if (k == "fields") {
      fields = &doc[i];
    } else if (!IsComment(k)) {
      ctx.FailAt(k, "unknown key " + Quote(k) + " in an asset file (asset, fields)");
      error = ctx.error;
      return nullptr;
    }
  }
  if (!typeName || !typeName->IsString()) {
    ctx.Fail("an asset file needs \"asset\": its type name");
    error = ctx.error;
    return nullptr;
  }
  const TypeInfo* info = Registry::Get().FindAsset(typeName->AsString());
  if (!info) {
    ctx.FailAt("asset", "unknown asset type " + Quote(typeName->AsString()));
    error = ctx.error;
    return nullptr;
  }
  // Compared before a value is made or cached, so a wrong request leaves no entry behind.
  if (info->type != type) {
    ctx.FailAt("asset", "this is a " + info->name + " asset; a " + detail::AssetTypeName(type) +
                            " is needed here");
    error = ctx.error;
    return nullptr;
  }
  // Entered before the fields are read, so an asset that names itself, directly or through
  // another, gets the address of the value being filled instead of reading the file again without
  // end.
  CachedAsset& entry = assets_[norm];
  entry.type = type;
  entry.value = info->makeValue();
  const void* value = entry.value.get();
  assetFiles_[value] = norm;
  pendingAssets_.push_back(norm);
  bool ok = true;
  if (fields) {
    ctx.Push("fields");
    ok = detail::ReadFieldsInto(*fields, *info, entry.value.get(), ctx);
    ctx.Pop();
  }
  // The type's value checks, as on a component (an asset has no references to wait for).
  for (size_t i = 0; ok && i < info->checks.size(); ++i) {
    const std::string message = info->checks[i].fn(value);
    if (message.empty()) continue;
    ctx.Push("fields");
    ok = ctx.FailAt(info->checks[i].field, message);
    ctx.Pop();
  }
  if (!ok) {
    error = ctx.error;
    // The address is the key of the reverse map, so it is removed while the value still exists.
    // The name stays in the pending list, where EndOp passes over it.
    assetFiles_.erase(value);
    assets_.erase(norm);
    return nullptr;
  }
  return value;
}

// Works for assets as TemplateFor does for templates, and hands on whether templates named inside
// are to be deferred.
const void* Content::AssetFor(std::type_index type, const std::string& norm, ReadContext& asking) {
  std::vector<std::string> local;
  std::vector<std::string>& stack = asking.includeStack ? *asking.includeStack : local;
  std::string err;
  const void* a = LoadCachedAsset(type, norm, stack, err, asking.deferTemplates);
  if (!a && asking.error.empty()) asking.error = err + " (used at " + asking.Where() + ")";
  return a;
}

const void* Content::AssetOf(std::type_index type, const std::string& file, std::string& error) {
  std::string norm;
  if (!NormalizeFilePath(file, norm, error)) {
    error = DisplayName(file) + ": " + error;
    return nullptr;
  }
  BeginOp();
  std::vector<std::string> stack;
  const void* a = LoadCachedAsset(type, norm, stack, error);
  EndOp(a != nullptr);
  return a;
}

bool Content::LoadBuildList(std::vector<BuildEntry>& out, std::string& error) {
  return LoadBuildList("build.json", out, error);
}

// Gathers the entries in a local list and replaces out at the very end, so a failing file leaves
// the caller's list as it was.
bool Content::LoadBuildList(const std::string& file, std::vector<BuildEntry>& out,
                            std::string& error) {
  std::string norm;
  if (!NormalizeFilePath(file, norm, error)) {
    error = DisplayName(file) + ": " + error;
    return false;
  }
  Json doc;
  if (!ReadJsonFile(norm, doc, error)) return false;
  ReadContext ctx(*this, DisplayName(norm));
  // Records the message with the current path, copies it to the caller's error and returns false,
  // so each exit below is one statement.
  auto fail = [&](const std::string& msg) {
    ctx.Fail(msg);
    error = ctx.error;
    return false;
  };
  // Find is asked on an object alone; another kind of document gets the same message as one
  // without "scenes".
  const Json* scenes = doc.IsObject() ? doc.Find("scenes") : nullptr;
  if (!scenes) return fail("a build list is {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
  for (size_t i = 0; i < doc.Size(); ++i)
    if (doc.Key(i) != "scenes" && !IsComment(doc.Key(i))) {
      ctx.Push(doc.Key(i));
      return fail("unknown key " + Quote(doc.Key(i)) + " in the build list (scenes)");
    }
  ctx.Push("scenes");
  if (!scenes->IsArray()) return fail("expected a list of scenes");
  std::vector<BuildEntry> list;
  for (size_t i = 0; i < scenes->Size(); ++i) {
    ctx.Push(i);
    const Json& e = (*scenes)[i];
    std::string name, sceneFile;
    // The short form: a plain string is the file, and the name is then taken from it further down.
    if (e.IsString()) {
      sceneFile = e.AsString();
    } else if (e.IsObject()) {
      for (size_t k = 0; k < e.Size(); ++k) {
        const std::string& key = e.Key(k);
        if (key == "name" && e[k].IsString()) {
          name = e[k].AsString();
        } else if (key == "file" && e[k].IsString()) {
          sceneFile = e[k].AsString();
        } else if (!IsComment(key)) {
          // A "name" or "file" that is not a string also lands here, since the branches above test
          // key and type together; the message tells the two cases apart.
          ctx.Push(key);
          return fail(key == "name" || key == "file"
                          ? "expected a string"
                          : "unknown key " + Quote(key) + " (name, file)");
        }
      }
    } else {
      return fail("a scene is a file name or {\"name\": ..., \"file\": ...}");
    }
    std::string sceneNorm, err;
    if (sceneFile.empty()) return fail("a scene needs a \"file\"");
    if (!IsFileRef(sceneFile))
      return fail("scene file " + Quote(sceneFile) + " is not a .json file");
    if (!NormalizeFilePath(sceneFile, sceneNorm, err)) return fail(err);
    struct stat st;
    // Asks just whether the file exists, so a misspelt name shows up at start. The contents are
    // read when the scene is built, and mistakes in them are reported then.
    if (::stat(DisplayName(sceneNorm).c_str(), &st) != 0)
      return fail("scene file " + Quote(DisplayName(sceneNorm)) + " not found");
    if (name.empty()) name = FileStem(sceneNorm);
    list.push_back(BuildEntry{name, SceneFileBuilder(sceneNorm)});
    ctx.Pop();
  }
  if (list.empty()) return fail("the build list names no scene: the game starts from scene 0");
  out = std::move(list);
  return true;
}

}  // namespace engine::content
