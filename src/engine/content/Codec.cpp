// The concrete codecs (numbers, vectors, colours, easings, references, hooks) and the helpers that
// the codec templates in Codec.h call.
//
// Index:
//   [SECTION] Contexts (where a value is, what failed, deferred references)
//   [SECTION] Numbers, vectors, text
//   [SECTION] Rotations, colours, easings
//   [SECTION] References
//   [SECTION] Hooks
//   [SECTION] The codec instances
//   [SECTION] Helpers for the templates (arrays, enums, components, assets, records)
#include "engine/content/Codec.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/content/Content.h"
#include "engine/content/Context.h"
#include "engine/content/HookBinding.h"
#include "engine/content/Paths.h"
#include "engine/content/Registry.h"

namespace engine::content {

// ---------------------------------------------------------------------------------------------
// [SECTION] Contexts (where a value is, what failed, deferred references)

std::string PointerString(const std::vector<PathSeg>& path) {
  std::string out;
  for (const PathSeg& s : path) {
    out += '/';
    if (s.isIndex) {
      out += std::to_string(s.index);
      continue;
    }
    for (char c : s.key) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
  }
  return out;
}

std::string ReadContext::Where() const {
  if (path.empty()) return file;
  return file + ": " + PointerString(path);
}

std::string DeferredRef::Where() const {
  if (at.empty()) return *file;
  return *file + ": " + PointerString(at);
}

bool ReadContext::Fail(const std::string& message) {
  if (error.empty()) error = Where() + ": " + message;
  return false;
}

bool ReadContext::FailAt(std::string_view key, const std::string& message) {
  Push(key);
  Fail(message);
  Pop();
  return false;
}

bool ReadContext::Defer(DeferredRef r) {
  const size_t most = content.Limits().maxReferences;
  if (deferred.size() >= most)
    return Fail("more than " + std::to_string(most) +
                " references in one file: split it, or name a template once and instance it");
  r.file = &file;
  r.at = path;
  r.base = holder;
  deferred.push_back(std::move(r));
  return true;
}

bool WriteContext::InTree(const SceneObject* o) const {
  for (const SceneObject* x = o; x;) {
    for (const SceneObject* t : tops)
      if (t == x) return true;
    Transform* p = x->transform().Parent();
    x = p ? p->Owner() : nullptr;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Numbers, vectors, text

namespace detail {
namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// No position, size, time or speed a scene needs comes near this; a value past it (1e30 seconds, a
// piece at 1e38) leaves a level that never ends or cannot be seen, so it is a content error.
constexpr double kMostContentNumber = 1e6;

bool ReadNumber(const Json& in, float& out, ReadContext& ctx) {
  if (!in.IsNumber()) return ctx.Fail(std::string("expected a number, not ") + in.TypeName());
  double d = in.AsDouble();
  if (!(std::fabs(d) <= kMostContentNumber))
    return ctx.Fail("number out of range: content numbers lie within -1000000 to 1000000");
  out = static_cast<float>(d);
  return true;
}

bool ReadFloats(const Json& in, float* out, size_t n, const char* what, ReadContext& ctx) {
  if (!in.IsArray() || in.Size() != n)
    return ctx.Fail(std::string("expected ") + what + " (a list of " + std::to_string(n) +
                    " numbers)");
  for (size_t i = 0; i < n; ++i) {
    ctx.Push(i);
    bool ok = ReadNumber(in[i], out[i], ctx);
    ctx.Pop();
    if (!ok) return false;
  }
  return true;
}

Json FloatList(const float* v, size_t n) {
  Json a = Json::Array();
  a.Reserve(n);
  for (size_t i = 0; i < n; ++i) a.Push(Json::Float(v[i], true));
  return a;
}

template <class V>
class VecCodec final : public Codec {
 public:
  explicit VecCodec(const char* name) : name_(name) {}
  std::string Describe() const override { return name_; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    V& v = *static_cast<V*>(value);
    return ReadFloats(in, &v[0], V::length(), name_, ctx);
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    const V& v = *static_cast<const V*>(value);
    out = FloatList(&v[0], V::length());
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const V*>(a) == *static_cast<const V*>(b);
  }

 private:
  const char* name_;
};

class IntCodecT final : public Codec {
 public:
  std::string Describe() const override { return "int"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    if (!in.IsInt()) return ctx.Fail(std::string("expected a whole number, not ") + in.TypeName());
    long long v = in.AsInt();
    if (v < INT_MIN || v > INT_MAX) return ctx.Fail("number out of range for an int");
    *static_cast<int*>(value) = static_cast<int>(v);
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    out = Json::Int(*static_cast<const int*>(value));
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const int*>(a) == *static_cast<const int*>(b);
  }
};

class UIntCodecT final : public Codec {
 public:
  std::string Describe() const override { return "unsigned int"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    if (!in.IsInt()) return ctx.Fail(std::string("expected a whole number, not ") + in.TypeName());
    long long v = in.AsInt();
    if (v < 0 || v > static_cast<long long>(UINT_MAX))
      return ctx.Fail("number out of range for an unsigned int");
    *static_cast<unsigned*>(value) = static_cast<unsigned>(v);
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    out = Json::Int(*static_cast<const unsigned*>(value));
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const unsigned*>(a) == *static_cast<const unsigned*>(b);
  }
};

class FloatCodecT final : public Codec {
 public:
  std::string Describe() const override { return "float"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    return ReadNumber(in, *static_cast<float*>(value), ctx);
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    out = Json::Float(*static_cast<const float*>(value), true);
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const float*>(a) == *static_cast<const float*>(b);
  }
};

class BoolCodecT final : public Codec {
 public:
  std::string Describe() const override { return "bool"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    if (!in.IsBool()) return ctx.Fail(std::string("expected true or false, not ") + in.TypeName());
    *static_cast<bool*>(value) = in.AsBool();
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    out = Json::Bool(*static_cast<const bool*>(value));
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const bool*>(a) == *static_cast<const bool*>(b);
  }
};

class StringCodecT final : public Codec {
 public:
  std::string Describe() const override { return "string"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    if (!in.IsString()) return ctx.Fail(std::string("expected a string, not ") + in.TypeName());
    *static_cast<std::string*>(value) = in.AsString();
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    out = Json::String(*static_cast<const std::string*>(value));
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const std::string*>(a) == *static_cast<const std::string*>(b);
  }
};

class IVec2CodecT final : public Codec {
 public:
  std::string Describe() const override { return "ivec2"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    if (!in.IsArray() || in.Size() != 2) return ctx.Fail("expected a list of 2 whole numbers");
    glm::ivec2& v = *static_cast<glm::ivec2*>(value);
    for (size_t i = 0; i < 2; ++i) {
      ctx.Push(i);
      bool ok = IntCodec().Read(in[i], &v[static_cast<int>(i)], ctx);
      ctx.Pop();
      if (!ok) return false;
    }
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    const glm::ivec2& v = *static_cast<const glm::ivec2*>(value);
    out = Json::Array();
    out.Push(Json::Int(v.x));
    out.Push(Json::Int(v.y));
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const glm::ivec2*>(a) == *static_cast<const glm::ivec2*>(b);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Rotations, colours, easings

// Rotations: Euler degrees [x, y, z] (the engine's convention) or a quaternion [x, y, z, w].
bool ReadRotation(const Json& in, glm::quat& q, ReadContext& ctx) {
  if (in.IsArray() && in.Size() == 3) {
    glm::vec3 e;
    if (!ReadFloats(in, &e[0], 3, "Euler angles", ctx)) return false;
    q = EulerToQuat(e);
    return true;
  }
  if (in.IsArray() && in.Size() == 4) {
    float v[4];
    if (!ReadFloats(in, v, 4, "a quaternion", ctx)) return false;
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0)
      return ctx.Fail("a rotation quaternion must not be all zero");
    q = glm::quat(v[3], v[0], v[1], v[2]);
    return true;
  }
  return ctx.Fail("expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
}

Json WriteRotation(const glm::quat& q) {
  glm::vec3 e = QuatToEuler(q);
  glm::quat back = EulerToQuat(e);
  if (back == q) {
    // Tidy tiny round-off in the printed angles when it still reads back exactly.
    glm::vec3 r = glm::round(e * 1000.0f) / 1000.0f;
    if (EulerToQuat(r) == q) e = r;
    return FloatList(&e[0], 3);
  }
  float v[4] = {q.x, q.y, q.z, q.w};
  return FloatList(v, 4);
}

namespace {

class QuatCodecT final : public Codec {
 public:
  std::string Describe() const override { return "rotation"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    return ReadRotation(in, *static_cast<glm::quat*>(value), ctx);
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    out = WriteRotation(*static_cast<const glm::quat*>(value));
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const glm::quat*>(a) == *static_cast<const glm::quat*>(b);
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 0..255 value of a channel when it is exactly one, else -1.
int ExactByte(float v) {
  if (!(v >= 0.0f && v <= 1.0f)) return -1;
  int k = static_cast<int>(std::lround(v * 255.0f));
  return static_cast<float>(k) / 255.0f == v ? k : -1;
}

class ColorCodecT final : public Codec {
 public:
  std::string Describe() const override { return "colour"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    Color& c = *static_cast<Color*>(value);
    if (in.IsString()) {
      const std::string& s = in.AsString();
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", not " + Quote(s));
      float ch[4] = {1, 1, 1, 1};
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return ctx.Fail("bad hex digit in colour " + Quote(s));
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      c = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
    if (in.IsArray() && (in.Size() == 3 || in.Size() == 4)) {
      float ch[4] = {1, 1, 1, 1};
      if (!ReadFloats(in, ch, in.Size(), "a colour", ctx)) return false;
      c = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
    return ctx.Fail("expected a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1");
  }
  bool Write(const void* value, Json& out, WriteContext&) const override {
    const Color& c = *static_cast<const Color*>(value);
    int k[4] = {ExactByte(c.r), ExactByte(c.g), ExactByte(c.b), ExactByte(c.a)};
    if (k[0] >= 0 && k[1] >= 0 && k[2] >= 0 && k[3] >= 0) {
      char buf[16];
      if (k[3] == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", k[0], k[1], k[2]);
      else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", k[0], k[1], k[2], k[3]);
      out = Json::String(buf);
      return true;
    }
    float v[4] = {c.r, c.g, c.b, c.a};
    out = FloatList(v, 4);
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const Color*>(a) == *static_cast<const Color*>(b);
  }
};

class EaseCodecT final : public Codec {
 public:
  std::string Describe() const override { return "easing"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    if (!in.IsString())
      return ctx.Fail(std::string("expected an easing name like \"OutQuad\", not ") +
                      in.TypeName());
    if (!EaseFromName(in.AsString().c_str(), *static_cast<Ease*>(value)))
      return ctx.Fail("unknown easing " + Quote(in.AsString()));
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    const char* n = EaseName(*static_cast<const Ease*>(value));
    if (!n) return ctx.Fail("easing value has no name");
    out = Json::String(n);
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const Ease*>(a) == *static_cast<const Ease*>(b);
  }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] References

// "path", "path#Type" or a template file, as the field's text; null is no reference.
bool RefText(const Json& in, ReadContext& ctx, std::string& out, bool& isNull) {
  isNull = in.IsNull();
  if (isNull) return true;
  if (!in.IsString())
    return ctx.Fail(std::string("expected a reference (a path in quotes, or null), not ") +
                    in.TypeName());
  out = in.AsString();
  if (out.empty()) return ctx.Fail("empty reference (write null for none)");
  return true;
}

const SceneObject* TemplateRef(const std::string& file, ReadContext& ctx) {
  std::string norm, err;
  if (!NormalizeFilePath(file, norm, err)) {
    ctx.Fail(err);
    return nullptr;
  }
  return ctx.content.TemplateRefFor(norm, ctx);
}

bool NeedTree(ReadContext& ctx, const std::string& path) {
  if (ctx.objectRefsAllowed) return true;
  return ctx.Fail("object path " + Quote(path) +
                  " in an asset: assets may name templates and assets, not objects");
}

class ObjectRefCodecT final : public Codec {
 public:
  std::string Describe() const override { return "object reference"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    SceneObject*& slot = *static_cast<SceneObject**>(value);
    std::string text;
    bool isNull;
    if (!RefText(in, ctx, text, isNull)) return false;
    slot = nullptr;
    if (isNull) return true;
    if (IsFileRef(text)) {
      const SceneObject* t = TemplateRef(text, ctx);
      if (!t) return false;
      slot = const_cast<SceneObject*>(t);
      return true;
    }
    if (!NeedTree(ctx, text)) return false;
    DeferredRef r;
    r.kind = DeferredRef::Kind::Object;
    r.slot = &slot;
    r.path = std::move(text);
    return ctx.Defer(std::move(r));
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    return WriteObjectRef(*static_cast<SceneObject* const*>(value), out, ctx);
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<SceneObject* const*>(a) == *static_cast<SceneObject* const*>(b);
  }
  bool HasRefs() const override { return true; }
  void Remap(void* value, const RefMap& map) const override {
    SceneObject*& p = *static_cast<SceneObject**>(value);
    p = map.Map(p);
  }

  static bool WriteObjectRef(const SceneObject* o, Json& out, WriteContext& ctx) {
    if (!o) {
      out = Json();
      return true;
    }
    if (ctx.InTree(o)) {
      std::string path;
      if (!MakeObjectPath(ctx.holder, o, ctx.tops, path))
        return ctx.Fail("no path names object " + Quote(o->Path()) + " (a name with '/' in it?)");
      out = Json::String(path);
      return true;
    }
    if (const std::string* file = ctx.content.FileOfTemplate(o)) {
      out = Json::String(*file);
      return true;
    }
    return ctx.Fail("reference to " + Quote(o->Path()) +
                    ", which is neither in the written tree nor a template");
  }
};

class TransformRefCodecT final : public Codec {
 public:
  std::string Describe() const override { return "transform reference"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    Transform*& slot = *static_cast<Transform**>(value);
    std::string text;
    bool isNull;
    if (!RefText(in, ctx, text, isNull)) return false;
    slot = nullptr;
    if (isNull) return true;
    if (IsFileRef(text))
      return ctx.Fail("a transform reference names an object of this file, not a template");
    if (!NeedTree(ctx, text)) return false;
    DeferredRef r;
    r.kind = DeferredRef::Kind::Transform;
    r.slot = &slot;
    r.path = std::move(text);
    return ctx.Defer(std::move(r));
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    const Transform* t = *static_cast<Transform* const*>(value);
    if (t && !ctx.InTree(t->Owner()))
      return ctx.Fail("transform reference outside the written tree");
    return ObjectRefCodecT::WriteObjectRef(t ? t->Owner() : nullptr, out, ctx);
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<Transform* const*>(a) == *static_cast<Transform* const*>(b);
  }
  bool HasRefs() const override { return true; }
  void Remap(void* value, const RefMap& map) const override {
    Transform*& p = *static_cast<Transform**>(value);
    p = map.Map(p);
  }
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Hooks

bool ArgFromJson(const Json& j, HookArg& a) {
  switch (j.type()) {
    case Json::Type::Bool:
      a.kind = HookArg::Kind::Bool;
      a.b = j.AsBool();
      return true;
    case Json::Type::Int:
      if (j.AsInt() < INT_MIN || j.AsInt() > INT_MAX) return false;
      a.kind = HookArg::Kind::Int;
      a.i = static_cast<int>(j.AsInt());
      return true;
    case Json::Type::Float:
      if (!(std::fabs(j.AsDouble()) <= static_cast<double>(FLT_MAX))) return false;
      a.kind = HookArg::Kind::Float;
      a.f = static_cast<float>(j.AsDouble());
      return true;
    case Json::Type::String:
      a.kind = HookArg::Kind::String;
      a.s = j.AsString();
      return true;
    default:
      return false;
  }
}

Json ArgToJson(const HookArg& a) {
  switch (a.kind) {
    case HookArg::Kind::Bool:
      return Json::Bool(a.b);
    case HookArg::Kind::Int:
      return Json::Int(a.i);
    case HookArg::Kind::Float:
      return Json::Float(a.f, true);
    case HookArg::Kind::String:
      return Json::String(a.s);
    default:
      return Json();
  }
}

bool SameArg(const HookArg& x, const HookArg& y) {
  if (x.kind != y.kind) return false;
  switch (x.kind) {
    case HookArg::Kind::Bool:
      return x.b == y.b;
    case HookArg::Kind::Int:
      return x.i == y.i;
    case HookArg::Kind::Float:
      return x.f == y.f;
    case HookArg::Kind::String:
      return x.s == y.s;
    default:
      return true;
  }
}

class HookCodecT final : public Codec {
 public:
  std::string Describe() const override { return "hook"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    EventHook& hook = *static_cast<EventHook*>(value);
    if (in.IsNull()) {
      hook.calls.clear();
      return true;
    }
    if (!in.IsArray())
      return ctx.Fail(
          std::string("expected a list of calls {\"target\", \"call\", \"args\"}, not ") +
          in.TypeName());
    const size_t most = ctx.content.Limits().maxListEntries;
    if (in.Size() > most)
      return ctx.Fail("a list of " + std::to_string(in.Size()) + " calls: a hook holds at most " +
                      std::to_string(most));
    hook.calls.clear();
    hook.calls.resize(in.Size());
    for (size_t i = 0; i < in.Size(); ++i) {
      ctx.Push(i);
      bool ok = ReadCall(in[i], hook.calls[i], ctx);
      ctx.Pop();
      if (!ok) return false;
    }
    return true;
  }
  static bool ReadCall(const Json& j, HookCall& call, ReadContext& ctx) {
    if (!j.IsObject())
      return ctx.Fail("expected a call {\"target\": path, \"call\": \"Type.Operation\"}");
    const Json* target = nullptr;
    const Json* op = nullptr;
    const Json* args = nullptr;
    for (size_t k = 0; k < j.Size(); ++k) {
      const std::string& key = j.Key(k);
      if (key == "target")
        target = &j[k];
      else if (key == "call")
        op = &j[k];
      else if (key == "args")
        args = &j[k];
      else if (key.rfind("//", 0) != 0)
        return ctx.FailAt(key, "unknown key " + Quote(key) + " in a call (target, call, args)");
    }
    if (!op || !op->IsString()) return ctx.Fail("a call needs \"call\": \"Type.Operation\"");
    if (!target || !target->IsString() || target->AsString().empty())
      return ctx.Fail("a call needs \"target\": an object path");
    call.operation = op->AsString();
    if (args) {
      if (!args->IsArray()) return ctx.FailAt("args", "expected a list of literal arguments");
      call.args.resize(args->Size());
      for (size_t a = 0; a < args->Size(); ++a)
        if (!ArgFromJson((*args)[a], call.args[a])) {
          ctx.Push("args");
          ctx.Push(a);
          ctx.Fail("an argument is a bool, a number or a string");
          ctx.Pop();
          ctx.Pop();
          return false;
        }
    }
    std::string err;
    if (!CheckBoundCall(call, err)) return ctx.FailAt(args ? "args" : "call", err);
    const std::string& path = target->AsString();
    if (IsFileRef(path)) return ctx.FailAt("target", "a hook target is an object of this file");
    if (!NeedTree(ctx, path)) return false;
    ctx.Push("target");
    DeferredRef r;
    r.kind = DeferredRef::Kind::HookTarget;
    r.slot = &call;
    r.path = path;
    r.typeName = call.operation.substr(0, call.operation.find('.'));
    bool ok = ctx.Defer(std::move(r));
    ctx.Pop();
    return ok;
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    const EventHook& hook = *static_cast<const EventHook*>(value);
    out = Json::Array();
    for (const HookCall& c : hook.calls) {
      if (c.listener) continue;  // added in code; not content
      Json call = Json::Object();
      Json target;
      if (!c.target) return ctx.Fail("hook call " + Quote(c.operation) + " has no target");
      if (!ctx.InTree(c.target))
        return ctx.Fail("hook call " + Quote(c.operation) + " targets " + Quote(c.target->Path()) +
                        ", outside the written tree");
      if (!ObjectRefCodecT::WriteObjectRef(c.target, target, ctx)) return false;
      call.Set("target", std::move(target));
      call.Set("call", Json::String(c.operation));
      if (!c.args.empty()) {
        Json args = Json::Array();
        for (const HookArg& a : c.args) args.Push(ArgToJson(a));
        call.Set("args", std::move(args));
      }
      out.Push(std::move(call));
    }
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    const EventHook& x = *static_cast<const EventHook*>(a);
    const EventHook& y = *static_cast<const EventHook*>(b);
    if (x.calls.size() != y.calls.size()) return false;
    for (size_t i = 0; i < x.calls.size(); ++i) {
      const HookCall& p = x.calls[i];
      const HookCall& q = y.calls[i];
      if (p.listener || q.listener) return false;
      if (p.target != q.target || p.operation != q.operation || p.args.size() != q.args.size())
        return false;
      for (size_t k = 0; k < p.args.size(); ++k)
        if (!SameArg(p.args[k], q.args[k])) return false;
    }
    return true;
  }
  bool HasRefs() const override { return true; }
  void Remap(void* value, const RefMap& map) const override {
    static_cast<EventHook*>(value)->Remap(map);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The codec instances

const Codec& IntCodec() {
  static const IntCodecT c;
  return c;
}
const Codec& UIntCodec() {
  static const UIntCodecT c;
  return c;
}
const Codec& FloatCodec() {
  static const FloatCodecT c;
  return c;
}
const Codec& BoolCodec() {
  static const BoolCodecT c;
  return c;
}
const Codec& StringCodec() {
  static const StringCodecT c;
  return c;
}
const Codec& Vec2Codec() {
  static const VecCodec<glm::vec2> c("vec2");
  return c;
}
const Codec& Vec3Codec() {
  static const VecCodec<glm::vec3> c("vec3");
  return c;
}
const Codec& Vec4Codec() {
  static const VecCodec<glm::vec4> c("vec4");
  return c;
}
const Codec& IVec2Codec() {
  static const IVec2CodecT c;
  return c;
}
const Codec& QuatCodec() {
  static const QuatCodecT c;
  return c;
}
const Codec& ColorCodec() {
  static const ColorCodecT c;
  return c;
}
const Codec& EaseCodec() {
  static const EaseCodecT c;
  return c;
}
const Codec& HookCodec() {
  static const HookCodecT c;
  return c;
}
const Codec& ObjectRefCodec() {
  static const ObjectRefCodecT c;
  return c;
}
const Codec& TransformRefCodec() {
  static const TransformRefCodecT c;
  return c;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Helpers for the templates (arrays, enums, components, assets, records)

bool ReadArray(const Json& in, ReadContext& ctx, size_t& count, const char* what) {
  if (!in.IsArray()) return ctx.Fail(std::string("expected ") + what + ", not " + in.TypeName());
  count = in.Size();
  const size_t most = ctx.content.Limits().maxListEntries;
  if (count > most)
    return ctx.Fail("a list of " + std::to_string(count) + " entries: a list holds at most " +
                    std::to_string(most));
  return true;
}

bool CheckArraySize(size_t count, size_t want, ReadContext& ctx) {
  if (count == want) return true;
  return ctx.Fail("expected a list of exactly " + std::to_string(want) + " values, not " +
                  std::to_string(count));
}

const Json& ArrayAt(const Json& in, size_t i) { return in[i]; }
void PushIndex(ReadContext& ctx, size_t i) { ctx.Push(i); }
void PopPath(ReadContext& ctx) { ctx.Pop(); }
void MakeArray(Json& out, size_t count) {
  out = Json::Array();
  out.Resize(count);
}
Json& ArrayAtMut(Json& out, size_t i) { return out[i]; }

bool ReadEnum(const Json& in, std::type_index type, long long& out, ReadContext& ctx) {
  const EnumInfo* e = Registry::Get().FindEnum(type);
  if (!e) return ctx.Fail("enum type is not registered");
  if (!in.IsString())
    return ctx.Fail("expected a " + e->name + " name in quotes, not " + in.TypeName());
  if (e->ValueOf(in.AsString(), out)) return true;
  std::string names;
  for (auto& [n, v] : e->values) names += (names.empty() ? "" : ", ") + n;
  return ctx.Fail("unknown " + e->name + " " + Quote(in.AsString()) + " (one of: " + names + ")");
}

bool WriteEnum(std::type_index type, long long value, Json& out, WriteContext& ctx) {
  const EnumInfo* e = Registry::Get().FindEnum(type);
  if (!e) return ctx.Fail("enum type is not registered");
  const char* n = e->NameOf(value);
  if (!n) return ctx.Fail(e->name + " value " + std::to_string(value) + " has no name");
  out = Json::String(n);
  return true;
}

std::string EnumName(std::type_index type) {
  const EnumInfo* e = Registry::Get().FindEnum(type);
  return e ? e->name : "enum";
}

std::string ComponentTypeName(std::type_index type) {
  const TypeInfo* t = Registry::Get().Find(type);
  return t ? t->name : "component";
}

bool ReadComponentRef(const Json& in, void* slot, std::type_index type, MatchFn match,
                      AssignFn assign, ReadContext& ctx) {
  std::string text;
  bool isNull;
  if (!RefText(in, ctx, text, isNull)) return false;
  assign(slot, nullptr);
  if (isNull) return true;
  std::string typeName;
  size_t hash = text.rfind('#');
  if (hash != std::string::npos) {
    typeName = text.substr(hash + 1);
    text.erase(hash);
    if (text.empty()) text = ".";
  }
  if (IsFileRef(text)) {
    const SceneObject* t = TemplateRef(text, ctx);
    if (!t) return false;
    Component* found = nullptr;
    for (auto& c : t->Components())
      if ((typeName.empty() || typeName == c->TypeName()) && match(c.get())) {
        found = c.get();
        break;
      }
    if (!found)
      return ctx.Fail("template " + Quote(text) + " has no " +
                      (typeName.empty() ? ComponentTypeName(type) : typeName) + " on its root");
    assign(slot, found);
    return true;
  }
  if (!NeedTree(ctx, text)) return false;
  DeferredRef r;
  r.kind = DeferredRef::Kind::Component;
  r.slot = slot;
  r.path = std::move(text);
  r.typeName = std::move(typeName);
  r.type = type;
  r.match = match;
  r.assign = assign;
  return ctx.Defer(std::move(r));
}

bool WriteComponentRef(const Component* c, std::type_index type, MatchFn match, Json& out,
                       WriteContext& ctx) {
  if (!c) {
    out = Json();
    return true;
  }
  const SceneObject* o = c->OwnerPtr();
  if (!o) return ctx.Fail("reference to a component that is on no object");
  Json obj;
  if (!ObjectRefCodecT::WriteObjectRef(o, obj, ctx)) return false;
  std::string path = obj.AsString();
  // Bare path when the first component of the field's type is this one.
  const Component* first = nullptr;
  for (auto& x : o->Components())
    if (match(x.get())) {
      first = x.get();
      break;
    }
  if (first != c) {
    const Component* firstNamed = o->GetComponentByName(c->TypeName());
    if (firstNamed != c)
      return ctx.Fail(std::string("reference to the second ") + c->TypeName() + " of " +
                      Quote(o->Path()) + " cannot be written");
    path += std::string("#") + c->TypeName();
  }
  out = Json::String(path);
  return true;
}

bool ReadAssetRef(const Json& in, std::type_index type, const void*& out, ReadContext& ctx) {
  out = nullptr;
  if (in.IsNull()) return true;
  if (!in.IsString() || !IsFileRef(in.AsString()))
    return ctx.Fail("expected an asset file like \"materials/red.json\", or null");
  std::string norm, err;
  if (!NormalizeFilePath(in.AsString(), norm, err)) return ctx.Fail(err);
  out = ctx.content.AssetFor(type, norm, ctx);
  return out != nullptr;
}

bool WriteAssetRef(const void* asset, std::type_index type, Json& out, WriteContext& ctx) {
  if (!asset) {
    out = Json();
    return true;
  }
  const std::string* file = ctx.content.FileOfAsset(asset);
  if (!file) return ctx.Fail("reference to a " + AssetTypeName(type) + " not loaded from a file");
  out = Json::String(*file);
  return true;
}

std::string AssetTypeName(std::type_index type) {
  const TypeInfo* t = Registry::Get().Find(type);
  return t ? t->name : "unregistered";
}

// Fields of a registered type from a JSON object (each key a field name).
bool ReadFieldsInto(const Json& in, const TypeInfo& info, void* self, ReadContext& ctx) {
  if (!in.IsObject())
    return ctx.Fail("expected the fields of " + info.name + " as an object, not " + in.TypeName());
  for (size_t i = 0; i < in.Size(); ++i) {
    const std::string& key = in.Key(i);
    if (key.rfind("//", 0) == 0) continue;
    const FieldInfo* f = info.FindField(key);
    if (!f) {
      std::string names;
      for (auto& x : info.fields) names += (names.empty() ? "" : ", ") + x.name;
      return ctx.FailAt(key,
                        "unknown field " + Quote(key) + " of " + info.name +
                            (names.empty() ? " (it has no fields)" : " (fields: " + names + ")"));
    }
    ctx.Push(key);
    bool ok = f->codec->Read(in[i], f->Get(self), ctx);
    ctx.Pop();
    if (!ok) return false;
  }
  return true;
}

// Fields that differ from `defaults` into a JSON object.
bool WriteFieldsOf(const TypeInfo& info, const void* self, const void* defaults, Json& out,
                   WriteContext& ctx) {
  out = Json::Object();
  std::string where = ctx.where;
  for (const FieldInfo& f : info.fields) {
    const void* v = f.Get(self);
    if (defaults && f.codec->Equal(v, f.Get(defaults))) continue;
    Json value;
    ctx.where = where.empty() ? info.name + "." + f.name : where + ": " + info.name + "." + f.name;
    bool ok = f.codec->Write(v, value, ctx);
    ctx.where = where;
    if (!ok) return false;
    out.Set(f.name, std::move(value));
  }
  return true;
}

namespace {
const TypeInfo* RecordInfo(std::type_index type) {
  const TypeInfo* t = Registry::Get().Find(type);
  return t && t->kind == TypeInfo::Kind::Record ? t : nullptr;
}
// One default instance per record type, for comparisons.
const void* RecordDefault(const TypeInfo& info) {
  static std::unordered_map<const TypeInfo*, std::pair<std::uint64_t, std::shared_ptr<void>>> cache;
  auto& slot = cache[&info];
  if (!slot.second || slot.first != Registry::Get().Generation()) {
    slot.second = info.makeValue();
    slot.first = Registry::Get().Generation();
  }
  return slot.second.get();
}
}  // namespace

bool ReadRecord(const Json& in, void* value, std::type_index type, ReadContext& ctx) {
  const TypeInfo* info = RecordInfo(type);
  if (!info) return ctx.Fail("record type is not registered");
  return ReadFieldsInto(in, *info, value, ctx);
}

bool WriteRecord(const void* value, std::type_index type, Json& out, WriteContext& ctx) {
  const TypeInfo* info = RecordInfo(type);
  if (!info) return ctx.Fail("record type is not registered");
  return WriteFieldsOf(*info, value, RecordDefault(*info), out, ctx);
}

bool EqualRecord(const void* a, const void* b, std::type_index type) {
  const TypeInfo* info = RecordInfo(type);
  if (!info) return false;
  for (const FieldInfo& f : info->fields)
    if (!f.codec->Equal(f.Get(a), f.Get(b))) return false;
  return true;
}

bool RecordHasRefs(std::type_index type) {
  const TypeInfo* info = RecordInfo(type);
  return info && !info->RefFields().empty();
}

void RemapRecord(void* value, std::type_index type, const RefMap& map) {
  const TypeInfo* info = RecordInfo(type);
  if (!info) return;
  for (const FieldInfo* f : info->RefFields()) f->codec->Remap(f->Get(value), map);
}

std::string RecordName(std::type_index type) {
  const TypeInfo* t = Registry::Get().Find(type);
  return t ? t->name : "record";
}

}  // namespace detail
}  // namespace engine::content
