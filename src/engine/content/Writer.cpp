// Object trees to JSON, and the atomic file write.
//
// Index:
//   [SECTION] Matching a copy to its template
//   [SECTION] The tree writer
//   [SECTION] Content text layout
//   [SECTION] Scenes and links
//   [SECTION] Atomic file writes
#include "engine/content/Writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "engine/content/Context.h"
#include "engine/content/Paths.h"
#include "engine/content/Registry.h"

namespace engine::content {
namespace {

// Fields of `self` that differ from `base` (a value of the same registered type). A record field is
// written as only its own differing fields, because the loader reads a record in place over what
// the template had (a whole record written against fresh defaults would lose the template's
// values).
bool WriteFieldsAgainst(const TypeInfo& info, const void* self, const void* base, Json& out,
                        WriteContext& ctx) {
  out = Json::Object();
  std::string where = ctx.where;
  for (const FieldInfo& f : info.fields) {
    const void* v = f.Get(self);
    const void* b = f.Get(base);
    if (f.codec->Equal(v, b)) continue;
    ctx.where = where.empty() ? info.name + "." + f.name : where + ": " + info.name + "." + f.name;
    Json value;
    bool ok;
    const std::type_info* rt = f.codec->RecordType();
    const TypeInfo* record = rt ? Registry::Get().Find(*rt) : nullptr;
    if (record && record->kind == TypeInfo::Kind::Record)
      ok = WriteFieldsAgainst(*record, v, b, value, ctx);
    else
      ok = f.codec->Write(v, value, ctx);
    ctx.where = where;
    if (!ok) return false;
    out.Set(f.name, std::move(value));
  }
  return true;
}

Json TransformDiff(const Transform& t, const glm::vec3& p, const glm::quat& r, const glm::vec3& s,
                   WriteContext& ctx) {
  Json tr = Json::Object();
  if (t.localPosition != p) {
    Json j;
    detail::Vec3Codec().Write(&t.localPosition, j, ctx);
    tr.Set("position", std::move(j));
  }
  if (t.localRotation != r) tr.Set("rotation", detail::WriteRotation(t.localRotation));
  if (t.localScale != s) {
    Json j;
    if (t.localScale.x == t.localScale.y && t.localScale.y == t.localScale.z)
      detail::FloatCodec().Write(&t.localScale.x, j, ctx);
    else
      detail::Vec3Codec().Write(&t.localScale, j, ctx);
    tr.Set("scale", std::move(j));
  }
  return tr;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Matching a copy to its template

// An object of a copy and the template object it stands for.
struct Pair {
  const SceneObject* copy;
  const SceneObject* tmpl;
};

// Matches a copy's tree against the template's: the same objects by name (and, with `origins`, each
// linked to its template object), the same components by type and enabled flag, in order; only the
// root may have more components and children (an instance's additions). False when the copy cannot
// be told as the template plus overrides.
bool MatchTemplate(const SceneObject& c, const SceneObject& t, bool root, bool origins,
                   std::vector<Pair>& out) {
  if (!root && (c.name != t.name || (origins && c.TemplateOrigin() != &t))) return false;
  const auto& cc = c.Components();
  const auto& tc = t.Components();
  if (cc.size() < tc.size() || (!root && cc.size() != tc.size())) return false;
  for (size_t i = 0; i < tc.size(); ++i)
    if (cc[i]->Type() != tc[i]->Type() || cc[i]->enabled() != tc[i]->enabled()) return false;
  const auto& ck = c.transform().Children();
  const auto& tk = t.transform().Children();
  if (ck.size() < tk.size() || (!root && ck.size() != tk.size())) return false;
  out.push_back(Pair{&c, &t});
  for (size_t i = 0; i < tk.size(); ++i)
    if (!MatchTemplate(*ck[i]->Owner(), *tk[i]->Owner(), false, origins, out)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The tree writer

class TreeWriter {
 public:
  TreeWriter(Content& content, const TopObjects& tops, const std::string* asFile)
      : ctx_(content, tops), asFile_(asFile) {}

  bool Object(const SceneObject& o, Json& out) {
    if (const SceneObject* t = o.TemplateOrigin()) {
      const std::string* file = ctx_.content.FileOfTemplate(t);
      if (file && !Includes(*t, *file)) {
        bool failed = false;
        if (Instance(o, *t, *file, out, failed)) return true;
        if (failed) return false;
        // Not expressible as template + overrides (a piece removed, a name changed, an object
        // added deep inside): the copy is written out whole.
      }
    }
    out = Json::Object();
    out.Set("name", Json::String(o.name));
    if (o.tag != "Untagged") out.Set("tag", Json::String(o.tag));
    if (!o.ActiveSelf()) out.Set("active", Json::Bool(false));
    Json tr = TransformDiff(o.transform(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                            glm::vec3(1.0f), ctx_);
    if (tr.Size()) out.Set("transform", std::move(tr));
    return Additions(o, 0, 0, out);
  }

  const std::string& Error() const { return ctx_.error; }

 private:
  // True when writing the template file `file` into the file being written would include that
  // file in itself (an instance of the very template being written, directly or through others).
  bool Includes(const SceneObject& root, const std::string& file, int depth = 0) {
    if (!asFile_) return false;
    if (file == *asFile_) return true;
    if (depth > 32) return true;
    bool found = false;
    auto walk = [&](auto& self, const SceneObject& o) -> void {
      if (found) return;
      if (const SceneObject* t = o.TemplateOrigin()) {
        const std::string* f = ctx_.content.FileOfTemplate(t);
        if (f && Includes(*t, *f, depth + 1)) found = true;
      }
      for (Transform* ch : o.transform().Children()) self(self, *ch->Owner());
    };
    walk(walk, root);
    return found;
  }

  bool Instance(const SceneObject& o, const SceneObject& t, const std::string& file, Json& out,
                bool& failed) {
    std::vector<Pair> pairs;
    if (!MatchTemplate(o, t, true, true, pairs)) return false;
    // The template's references, followed into the copy, compare equal to the copy's own.
    RefMap map;
    for (const Pair& p : pairs) {
      map.objects[p.tmpl] = const_cast<SceneObject*>(p.copy);
      for (size_t i = 0; i < p.tmpl->Components().size(); ++i)
        map.components[p.tmpl->Components()[i].get()] = p.copy->Components()[i].get();
    }
    TopObjects instanceTop{const_cast<SceneObject*>(&o)};
    Json overrides = Json::Object();
    for (const Pair& p : pairs) {
      std::string path;
      if (p.copy != &o && !MakeObjectPath(&o, p.copy, instanceTop, path)) return false;
      if (p.copy != &o) {
        Json props = Json::Object();
        if (p.copy->ActiveSelf() != p.tmpl->ActiveSelf())
          props.Set("active", Json::Bool(p.copy->ActiveSelf()));
        if (p.copy->tag != p.tmpl->tag) props.Set("tag", Json::String(p.copy->tag));
        const Transform& tt = p.tmpl->transform();
        Json tr = TransformDiff(p.copy->transform(), tt.localPosition, tt.localRotation,
                                tt.localScale, ctx_);
        if (tr.Size()) props.Set("transform", std::move(tr));
        if (props.Size()) overrides.Set(path, std::move(props));
      }
      const auto& tc = p.tmpl->Components();
      for (size_t i = 0; i < tc.size(); ++i) {
        const engine::Component& mine = *p.copy->Components()[i];
        const TypeInfo* info = Registry::Get().Find(mine.Type());
        if (!info || info->kind != TypeInfo::Kind::Component) {
          ctx_.Fail(p.copy->Path() + ": component type " + mine.TypeName() + " is not registered");
          failed = true;
          return false;
        }
        std::unique_ptr<engine::Component> base = tc[i]->Clone();
        void* baseSelf = info->fromComponent(base.get());
        for (const FieldInfo* f : info->RefFields()) f->codec->Remap(f->Get(baseSelf), map);
        base->RemapReferences(map);
        ctx_.holder = p.copy;
        ctx_.where = p.copy->Path();
        Json fields;
        bool ok =
            WriteFieldsAgainst(*info, info->fromComponent(const_cast<engine::Component*>(&mine)),
                               baseSelf, fields, ctx_);
        ctx_.where.clear();
        if (!ok) {
          failed = true;
          return false;
        }
        if (!fields.Size()) continue;
        // "Path#Type" names the first component of that type there.
        for (size_t j = 0; j < i; ++j)
          if (tc[j]->Type() == tc[i]->Type()) return false;
        overrides.Set(path + "#" + info->name, std::move(fields));
      }
    }
    out = Json::Object();
    out.Set("template", Json::String(file));
    if (o.name != t.name) out.Set("name", Json::String(o.name));
    if (o.tag != t.tag) out.Set("tag", Json::String(o.tag));
    if (o.ActiveSelf() != t.ActiveSelf()) out.Set("active", Json::Bool(o.ActiveSelf()));
    const Transform& tt = t.transform();
    Json tr = TransformDiff(o.transform(), tt.localPosition, tt.localRotation, tt.localScale, ctx_);
    if (tr.Size()) out.Set("transform", std::move(tr));
    if (overrides.Size()) out.Set("overrides", std::move(overrides));
    if (!Additions(o, t.Components().size(), t.transform().ChildCount(), out)) {
      failed = true;
      return false;
    }
    return true;
  }

  // Components and children from the given counts on (all of a plain object's; an instance's own).
  bool Additions(const SceneObject& o, size_t firstComponent, size_t firstChild, Json& out) {
    const auto& comps = o.Components();
    if (comps.size() > firstComponent) {
      Json list = Json::Array();
      for (size_t i = firstComponent; i < comps.size(); ++i) {
        Json cj;
        if (!Component(o, *comps[i], cj)) return false;
        list.Push(std::move(cj));
      }
      out.Set("components", std::move(list));
    }
    const auto& kids = o.transform().Children();
    if (kids.size() > firstChild) {
      Json list = Json::Array();
      for (size_t i = firstChild; i < kids.size(); ++i) {
        Json k;
        if (!Object(*kids[i]->Owner(), k)) return false;
        list.Push(std::move(k));
      }
      out.Set("children", std::move(list));
    }
    return true;
  }

  bool Component(const SceneObject& o, const engine::Component& c, Json& out) {
    const TypeInfo* info = Registry::Get().Find(c.Type());
    if (!info || info->kind != TypeInfo::Kind::Component)
      return ctx_.Fail(o.Path() + ": component type " + c.TypeName() + " is not registered");
    out = Json::Object();
    out.Set("type", Json::String(info->name));
    if (!c.enabled()) out.Set("enabled", Json::Bool(false));
    auto& def = defaults_[info];
    if (!def) def = info->makeComponent();
    ctx_.holder = &o;
    ctx_.where = o.Path();
    Json fields;
    bool ok = detail::WriteFieldsOf(*info, info->fromComponent(const_cast<engine::Component*>(&c)),
                                    info->fromComponent(def.get()), fields, ctx_);
    ctx_.where.clear();
    if (!ok) return false;
    if (fields.Size()) out.Set("fields", std::move(fields));
    return true;
  }

  WriteContext ctx_;
  const std::string* asFile_;
  std::unordered_map<const TypeInfo*, std::unique_ptr<engine::Component>> defaults_;
};

}  // namespace

namespace {

constexpr size_t kLineWidth = 100;

// ---------------------------------------------------------------------------------------------
// [SECTION] Content text layout

// Pretty text as DumpJson lays it out, except that a template instance always takes one line: a
// level is a list of pieces, and one piece to a line keeps its file small and easy to compare.
void DumpContentValue(const Json& v, std::string& out, size_t indent, size_t column) {
  bool container = v.IsArray() || v.IsObject();
  if (!container || v.Size() == 0 || (v.IsObject() && v.Find("template"))) {
    out += DumpJsonInline(v);
    return;
  }
  std::string line = DumpJsonInline(v);
  if (column + line.size() <= kLineWidth) {
    out += line;
    return;
  }
  std::string pad(indent + 2, ' ');
  bool scalars = v.IsArray();
  for (size_t i = 0; i < v.Size() && scalars; ++i) scalars = !v[i].IsArray() && !v[i].IsObject();
  if (scalars) {
    // A long list of plain values (a level's pieces by path) fills its lines.
    out += "[\n" + pad;
    size_t col = pad.size();
    for (size_t i = 0; i < v.Size(); ++i) {
      std::string item = DumpJsonInline(v[i]) + (i + 1 < v.Size() ? "," : "");
      if (col > pad.size() && col + 1 + item.size() > kLineWidth) {
        out += "\n" + pad;
        col = pad.size();
      } else if (col > pad.size()) {
        out += ' ';
        ++col;
      }
      out += item;
      col += item.size();
    }
    out += '\n';
    out.append(indent, ' ');
    out += ']';
    return;
  }
  out += v.IsArray() ? "[\n" : "{\n";
  for (size_t i = 0; i < v.Size(); ++i) {
    out += pad;
    size_t col = pad.size();
    if (v.IsObject()) {
      std::string key = DumpJsonInline(Json::String(v.Key(i))) + ": ";
      out += key;
      col += key.size();
    }
    DumpContentValue(v[i], out, indent + 2, col);
    if (i + 1 < v.Size()) out += ',';
    out += '\n';
  }
  out.append(indent, ' ');
  out += v.IsArray() ? ']' : '}';
}

}  // namespace

std::string DumpContent(const Json& doc) {
  std::string out;
  DumpContentValue(doc, out, 0, 0);
  out += '\n';
  return out;
}

bool TemplateToJson(const SceneObject& root, Json& out, std::string& error, Content& content,
                    const std::string* asFile) {
  TopObjects tops{const_cast<SceneObject*>(&root)};
  ObjectPathIndex paths;  // the tree stays as it is while it is written
  TreeWriter w(content, tops, asFile);
  Json r;
  if (!w.Object(root, r)) {
    error = w.Error();
    return false;
  }
  out = Json::Object();
  out.Set("root", std::move(r));
  return true;
}

bool ObjectsToJson(const std::vector<SceneObject*>& tops, Json& out, std::string& error,
                   Content& content) {
  ObjectPathIndex paths;  // the tree stays as it is while it is written
  TreeWriter w(content, tops, nullptr);
  Json list = Json::Array();
  for (SceneObject* o : tops) {
    Json j;
    if (!w.Object(*o, j)) {
      error = w.Error();
      return false;
    }
    list.Push(std::move(j));
  }
  out = Json::Object();
  out.Set("objects", std::move(list));
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Scenes and links

bool SceneToJson(const Scene& scene, Json& out, std::string& error, Content& content) {
  std::vector<SceneObject*> roots;
  for (SceneObject* r : scene.Roots())
    if (!r->IsDestroyed()) roots.push_back(r);
  return ObjectsToJson(roots, out, error, content);
}

bool LinkToTemplate(SceneObject& copy, const SceneObject& templ) {
  std::vector<Pair> pairs;
  if (!MatchTemplate(copy, templ, true, false, pairs)) return false;
  for (const Pair& p : pairs) const_cast<SceneObject*>(p.copy)->SetTemplateOrigin(p.tmpl);
  return true;
}

std::string ContentNameOf(const std::string& path, const Content& content) {
  std::string name;
  return NameInsideRoot(content.Root(), path, name) ? name : std::string();
}

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Atomic file writes

// Creates `path` for writing only if nothing is there: never through a link someone planted, never
// over a file. A leftover regular file or link of that name (a crash between writes) is removed
// first, which removes the link itself, not what it points at. Returns -1 with `why` set.
int CreateExclusively(const std::string& path, std::string& why) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      why = "something other than a file is there";
      return -1;
    }
    if (::unlink(path.c_str()) != 0) {
      why = std::strerror(errno);
      return -1;
    }
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) why = std::strerror(errno);
  return fd;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes `text` to a new file at `path` (see CreateExclusively), synced. Removes it on failure.
bool WriteNewFile(const std::string& path, const std::string& text, std::string& why) {
  int fd = CreateExclusively(path, why);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text.data(), text.size());
  ok = ::fsync(fd) == 0 && ok;
  if (!ok) why = std::strerror(errno);
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    if (why.empty()) why = std::strerror(errno);
    ::unlink(path.c_str());
  }
  return ok;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         bool keepBackup) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp", why;
  if (!WriteNewFile(tmp, text, why)) {
    error = path + ": cannot write " + tmp + ": " + why;
    return false;
  }
  if (keepBackup && fs::is_regular_file(fs::symlink_status(target, ec))) {
    std::string old;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    bool read = in != nullptr;
    if (in) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) old.append(buf, n);
      read = !std::ferror(in);
      std::fclose(in);
    }
    if (!read || !WriteNewFile(path + ".bak", old, why)) {
      ::unlink(tmp.c_str());
      error = path + ": cannot keep the backup " + path +
              ".bak: " + (read ? why : "cannot read " + path);
      return false;
    }
  }
  // rename() replaces the name itself: a link at `path` is replaced, not followed.
  fs::rename(tmp, target, ec);
  if (ec) {
    ::unlink(tmp.c_str());
    error = path + ": cannot replace the file: " + ec.message();
    return false;
  }
  return true;
}

bool WriteTemplate(const SceneObject& root, const std::string& path, std::string& error,
                   Content& content, bool keepBackup) {
  Json doc;
  // A template may not contain an instance of itself, so a copy of the file being written is
  // written out whole.
  std::string self = ContentNameOf(path, content);
  if (!TemplateToJson(root, doc, error, content, self.empty() ? nullptr : &self)) {
    error = path + ": " + error;
    return false;
  }
  return WriteFileAtomically(path, DumpContent(doc), error, keepBackup);
}

bool WriteScene(const Scene& scene, const std::string& path, std::string& error, Content& content) {
  Json doc;
  if (!SceneToJson(scene, doc, error, content)) {
    error = path + ": " + error;
    return false;
  }
  return WriteFileAtomically(path, DumpContent(doc), error);
}

}  // namespace engine::content
