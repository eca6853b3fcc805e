// How one C++ value type maps to a value in a content file: read, write, compare, and follow
// copies. `CodecOf<M>()` picks the codec of a field's member type; the registry stores it with the
// field.
//
// Supported member types: int, unsigned, float, bool, std::string, glm::vec2/vec3/vec4, glm::ivec2,
// glm::quat, engine::Color, engine::Ease, registered enums, std::vector<X> and std::array<X, N> of
// these, SceneObject*, Transform*, U* (U a registered component type), const A* (A a registered
// asset type), registered records by value, engine::EventHook.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/EventHook.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine::content {

class Json;
class ReadContext;
class WriteContext;

// Type-erased access to one value: each void* must point at an object of exactly the type the
// codec was picked for, since implementations cast it straight back with no check at run time.
class Codec {
 public:
  virtual ~Codec() = default;
  // For messages: "int", "list of vec3", "reference to Image".
  virtual std::string Describe() const = 0;
  // Reads `in` into the value at `value` (in place: references found inside are resolved after the
  // whole file is read, through slots that must stay where they are). Reports errors to ctx.
  virtual bool Read(const Json& in, void* value, ReadContext& ctx) const = 0;
  // A false return can leave `out` partly filled: a list, for one, stops at its first element that
  // fails.
  virtual bool Write(const void* value, Json& out, WriteContext& ctx) const = 0;
  // Both pointers must be to the same type, the one this codec was picked for.
  virtual bool Equal(const void* a, const void* b) const = 0;
  // True when values may hold references into an object tree (they follow instantiated copies).
  virtual bool HasRefs() const { return false; }
  // Does nothing by default, which pairs with HasRefs() returning false. A codec that returns true
  // there must override this too, or copies would go on pointing into the tree they were copied
  // from.
  virtual void Remap(void* value, const RefMap& map) const {}
  // The record type of a record value (read in place: fields not given keep what they were), else
  // null.
  virtual const std::type_info* RecordType() const { return nullptr; }
};

namespace detail {

// Concrete codecs (Codec.cpp).
const Codec& IntCodec();
const Codec& UIntCodec();
const Codec& FloatCodec();
const Codec& BoolCodec();
const Codec& StringCodec();
const Codec& Vec2Codec();
const Codec& Vec3Codec();
const Codec& Vec4Codec();
const Codec& IVec2Codec();
const Codec& QuatCodec();
const Codec& ColorCodec();
const Codec& EaseCodec();
const Codec& HookCodec();
const Codec& ObjectRefCodec();
const Codec& TransformRefCodec();

// Helpers the templates below call, so that they need not see the JSON or context types.
bool ReadArray(const Json& in, ReadContext& ctx, size_t& count, const char* what);
bool CheckArraySize(size_t count, size_t want, ReadContext& ctx);
const Json& ArrayAt(const Json& in, size_t i);
// Each PushIndex needs one PopPath, on failure as well, or later messages would carry a stale
// index.
void PushIndex(ReadContext& ctx, size_t i);
void PopPath(ReadContext& ctx);
// Called before ArrayAtMut, with the final element count, so that every index below it has a slot
// to write into.
void MakeArray(Json& out, size_t count);
Json& ArrayAtMut(Json& out, size_t i);

bool ReadEnum(const Json& in, std::type_index type, long long& out, ReadContext& ctx);
bool WriteEnum(std::type_index type, long long value, Json& out, WriteContext& ctx);
std::string EnumName(std::type_index type);

using MatchFn = bool (*)(const Component*);
using AssignFn = void (*)(void* slot, Component* c);
// Match and assign carry the static type U into this non-template function. The slot is really a
// U**, and turning a Component* into a U* may shift the address, so the store has to go through
// `assign` and not through a plain pointer write.
bool ReadComponentRef(const Json& in, void* slot, std::type_index type, MatchFn match,
                      AssignFn assign, ReadContext& ctx);
bool WriteComponentRef(const Component* c, std::type_index type, MatchFn match, Json& out,
                       WriteContext& ctx);
std::string ComponentTypeName(std::type_index type);

// The pointer put in `out` must be the address of an object of exactly `type`: the caller casts it
// from void* directly, so the address of a base at another offset would give a broken pointer.
bool ReadAssetRef(const Json& in, std::type_index type, const void*& out, ReadContext& ctx);
bool WriteAssetRef(const void* asset, std::type_index type, Json& out, WriteContext& ctx);
std::string AssetTypeName(std::type_index type);

bool ReadRecord(const Json& in, void* value, std::type_index type, ReadContext& ctx);
bool WriteRecord(const void* value, std::type_index type, Json& out, WriteContext& ctx);
bool EqualRecord(const void* a, const void* b, std::type_index type);
bool RecordHasRefs(std::type_index type);
void RemapRecord(void* value, std::type_index type, const RefMap& map);
std::string RecordName(std::type_index type);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
// Depends on the template parameter, so a static_assert on it fires only when its branch is
// instantiated. A plain `false` could be rejected even for supported types.
template <class>
inline constexpr bool kAlwaysFalse = false;

}  // namespace detail

// Declared ahead of its definition because the two need each other: ListCodec calls CodecOf for
// its elements, and CodecOf creates ListCodec objects.
template <class M>
const Codec& CodecOf();

namespace detail {

// Enum values travel as long long, whatever their underlying type, so one pair of non-template
// functions serves every enum, told apart by typeid.
template <class E>
class EnumCodec final : public Codec {
 public:
  std::string Describe() const override { return EnumName(typeid(E)); }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    long long v = 0;
    if (!ReadEnum(in, typeid(E), v, ctx)) return false;
    *static_cast<E*>(value) = static_cast<E>(v);
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    return WriteEnum(typeid(E), static_cast<long long>(*static_cast<const E*>(value)), out, ctx);
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const E*>(a) == *static_cast<const E*>(b);
  }
};

// A list: std::vector<X> (any length) or std::array<X, N> (exactly N).
template <class C, class X>
class ListCodec final : public Codec {
 public:
  std::string Describe() const override { return "list of " + CodecOf<X>().Describe(); }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    C& list = *static_cast<C*>(value);
    size_t n = 0;
    // Fails before the list is touched, so a value that is not a list leaves the old contents in
    // place.
    if (!ReadArray(in, ctx, n, "a list")) return false;
    if constexpr (IsVector<C>::value) {
      // Clearing first makes every element fresh. Going from 3 records to 2 with resize alone
      // would keep the first two, and fields the file leaves out would show their old values.
      list.clear();
      // Sized once, before any element is read: growing inside the loop could move the elements
      // and break slots remembered for references.
      list.resize(n);
    } else {
      // An array cannot change length: for std::array<float, 3> a file list of 2 gives n = 2
      // against a size of 3. Unlike a vector's, its elements are not reset before reading.
      if (!CheckArraySize(n, list.size(), ctx)) return false;
    }
    const Codec& inner = CodecOf<X>();
    for (size_t i = 0; i < n; ++i) {
      PushIndex(ctx, i);
      bool ok;
      // std::vector<bool> packs its bits and has no bool to point at, so the value goes through a
      // local.
      if constexpr (std::is_same_v<X, bool>) {
        bool b = false;
        ok = inner.Read(ArrayAt(in, i), &b, ctx);
        list[i] = b;
      } else {
        ok = inner.Read(ArrayAt(in, i), &list[i], ctx);
      }
      // Popped before `ok` is tested, so the path stays balanced on the early return.
      PopPath(ctx);
      // The first bad element ends the read. Elements before it keep their new values; there is no
      // rollback.
      if (!ok) return false;
    }
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    const C& list = *static_cast<const C*>(value);
    MakeArray(out, list.size());
    const Codec& inner = CodecOf<X>();
    for (size_t i = 0; i < list.size(); ++i) {
      if constexpr (std::is_same_v<X, bool>) {
        bool b = list[i];
        if (!inner.Write(&b, ArrayAtMut(out, i), ctx)) return false;
      } else {
        if (!inner.Write(&list[i], ArrayAtMut(out, i), ctx)) return false;
      }
    }
    return true;
  }
  bool Equal(const void* a, const void* b) const override {
    const C& x = *static_cast<const C*>(a);
    const C& y = *static_cast<const C*>(b);
    // Also keeps y[i] in range in the loop below.
    if (x.size() != y.size()) return false;
    const Codec& inner = CodecOf<X>();
    for (size_t i = 0; i < x.size(); ++i) {
      if constexpr (std::is_same_v<X, bool>) {
        if (x[i] != y[i]) return false;
      } else {
        if (!inner.Equal(&x[i], &y[i])) return false;
      }
    }
    return true;
  }
  // Answers for the element type, not the contents: an empty vector of component pointers still
  // returns true.
  bool HasRefs() const override { return CodecOf<X>().HasRefs(); }
  void Remap(void* value, const RefMap& map) const override {
    // Bools hold no references, and `auto&` cannot bind to the proxies of std::vector<bool>, so
    // the loop is dropped at compile time for them.
    if constexpr (!std::is_same_v<X, bool>) {
      C& list = *static_cast<C*>(value);
      const Codec& inner = CodecOf<X>();
      for (auto& v : list) inner.Remap(&v, map);
    }
  }
};

template <class U>
class ComponentRefCodec final : public Codec {
 public:
  std::string Describe() const override { return "reference to " + ComponentTypeName(typeid(U)); }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    // Hands over the address of the field, not a value to fill in here, so that Assign can store
    // the pointer once the target is known.
    return ReadComponentRef(in, value, typeid(U), &Match, &Assign, ctx);
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    const U* p = *static_cast<U* const*>(value);
    return WriteComponentRef(p, typeid(U), &Match, out, ctx);
  }
  bool Equal(const void* a, const void* b) const override {
    // Compares identity: two separate components with equal fields are not equal here.
    return *static_cast<U* const*>(a) == *static_cast<U* const*>(b);
  }
  bool HasRefs() const override { return true; }
  void Remap(void* value, const RefMap& map) const override {
    U*& p = *static_cast<U**>(value);
    // Null stays null. A mapped result that is null or not a U also leaves the field null.
    if (p) p = dynamic_cast<U*>(map.Map(static_cast<Component*>(p)));
  }

 private:
  // Accepts classes derived from U as well; null never matches.
  static bool Match(const Component* c) { return dynamic_cast<const U*>(c) != nullptr; }
  static void Assign(void* slot, Component* c) {
    *static_cast<U**>(slot) = c ? dynamic_cast<U*>(c) : nullptr;
  }
};

// Keeps the default HasRefs() and Remap(), so an asset pointer is not remapped and copies share
// the asset.
template <class A>
class AssetRefCodec final : public Codec {
 public:
  std::string Describe() const override { return AssetTypeName(typeid(A)) + " asset"; }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    const void* p = nullptr;
    // On failure the field keeps its old pointer, as `p` is only a local.
    if (!ReadAssetRef(in, typeid(A), p, ctx)) return false;
    *static_cast<const A**>(value) = static_cast<const A*>(p);
    return true;
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    return WriteAssetRef(*static_cast<const A* const*>(value), typeid(A), out, ctx);
  }
  bool Equal(const void* a, const void* b) const override {
    return *static_cast<const A* const*>(a) == *static_cast<const A* const*>(b);
  }
};

template <class R>
class RecordCodec final : public Codec {
 public:
  std::string Describe() const override { return RecordName(typeid(R)); }
  bool Read(const Json& in, void* value, ReadContext& ctx) const override {
    return ReadRecord(in, value, typeid(R), ctx);
  }
  bool Write(const void* value, Json& out, WriteContext& ctx) const override {
    return WriteRecord(value, typeid(R), out, ctx);
  }
  bool Equal(const void* a, const void* b) const override { return EqualRecord(a, b, typeid(R)); }
  bool HasRefs() const override { return RecordHasRefs(typeid(R)); }
  void Remap(void* value, const RefMap& map) const override { RemapRecord(value, typeid(R), map); }
  // Only a record itself reports a type; a list of records still returns null.
  const std::type_info* RecordType() const override { return &typeid(R); }
};

}  // namespace detail

// Exact types are tested before categories, and the order matters: std::string and the glm vectors
// are classes too and would otherwise end up as records. Function-local statics give one codec per
// type that lives until the program ends, so callers may keep the reference.
template <class M>
const Codec& CodecOf() {
  using namespace detail;
  if constexpr (std::is_same_v<M, int>) {
    return IntCodec();
  } else if constexpr (std::is_same_v<M, unsigned>) {
    return UIntCodec();
  } else if constexpr (std::is_same_v<M, float>) {
    return FloatCodec();
  } else if constexpr (std::is_same_v<M, bool>) {
    return BoolCodec();
  } else if constexpr (std::is_same_v<M, std::string>) {
    return StringCodec();
  } else if constexpr (std::is_same_v<M, glm::vec2>) {
    return Vec2Codec();
  } else if constexpr (std::is_same_v<M, glm::vec3>) {
    return Vec3Codec();
  } else if constexpr (std::is_same_v<M, glm::vec4>) {
    return Vec4Codec();
  } else if constexpr (std::is_same_v<M, glm::ivec2>) {
    return IVec2Codec();
  } else if constexpr (std::is_same_v<M, glm::quat>) {
    return QuatCodec();
  } else if constexpr (std::is_same_v<M, Color>) {
    return ColorCodec();
  } else if constexpr (std::is_same_v<M, Ease>) {
    return EaseCodec();
  } else if constexpr (std::is_same_v<M, EventHook>) {
    return HookCodec();
  } else if constexpr (std::is_same_v<M, SceneObject*>) {
    return ObjectRefCodec();
  } else if constexpr (std::is_same_v<M, Transform*>) {
    return TransformRefCodec();
  } else if constexpr (std::is_enum_v<M>) {
    static const EnumCodec<M> codec;
    return codec;
  } else if constexpr (IsVector<M>::value || IsStdArray<M>::value) {
    // Must precede the class test, since both containers are classes. Nesting recurses:
    // vector<array<int, 2>> uses a list codec whose elements use another list codec, which ends at
    // IntCodec().
    static const ListCodec<M, typename M::value_type> codec;
    return codec;
  } else if constexpr (std::is_pointer_v<M>) {
    using P = std::remove_pointer_t<M>;
    // Constness separates the two kinds: a component is pointed to by U*, an asset by const A*. A
    // const component pointer or a non-const asset pointer matches neither and stops the build.
    // The base test needs the full definition of P, not just a forward declaration.
    if constexpr (std::is_base_of_v<Component, P> && !std::is_const_v<P>) {
      static const ComponentRefCodec<P> codec;
      return codec;
    } else if constexpr (std::is_const_v<P> && std::is_class_v<P> &&
                         !std::is_base_of_v<Component, P>) {
      static const AssetRefCodec<std::remove_const_t<P>> codec;
      return codec;
    } else {
      static_assert(kAlwaysFalse<M>,
                    "pointer fields: SceneObject*, Transform*, Component-type* or const Asset*");
    }
  } else if constexpr (std::is_class_v<M>) {
    // Checks only the shape of the type. Whether the record is registered is not tested here;
    // RecordCodec looks it up by typeid at run time.
    static_assert(std::is_default_constructible_v<M> && std::is_copy_assignable_v<M>,
                  "a record field needs a default-constructible, copyable type");
    static const RecordCodec<M> codec;
    return codec;
  } else {
    // Reached by double, for example, which is none of the exact types and neither enum, list,
    // pointer nor class.
    static_assert(kAlwaysFalse<M>, "unsupported field type");
  }
}

}  // namespace engine::content
