// clang-format off
// The content type registry: every type that content files name, registered once, in one place per
// type. The loader, the writer, the hook invoker and the authoring tools all read it.
//
// Guide:
//   auto& r = engine::content::Registry::Get();
//   r.Component<Slot>("Slot")                // name, factory, execution order (T::kExecutionOrder)
//       .Field("icon", &Slot::icon)          // field type deduced from the member (see Codec.h)
//       .Field("onFilled", &Slot::onFilled)  // EventHook: designers bind calls in the file
//       .Required("icon", &Slot::icon, "the slot shows it")  // left empty: a content error
//       .Op("Clear", &Slot::Clear);          // callable from hooks as "Slot.Clear"
//   r.Record<KeyTemplate>("KeyTemplate").Field("key", &KeyTemplate::key).Field("prefab", ...);
//   r.Asset<Material>("Material").Field("color", &Material::color);
//   r.Enum<Shape>("Shape", {{"Rect", Shape::Rect}, {"Circle", Shape::Circle}});
// Operations take no argument or bool / int / float / std::string arguments (any count).
// Registering a type again replaces its fields and operations (registration functions may run
// twice).
//
// Does not: read files (Content.h), write them (Writer.h).
// clang-format on
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/Codec.h"
#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

namespace engine::content {

struct FieldInfo {
  std::string name;
  const Codec* codec = nullptr;
  std::function<void*(void* owner)> access;  // owner: the component / record / asset object
  void* Get(void* owner) const { return access(owner); }
  const void* Get(const void* owner) const { return access(const_cast<void*>(owner)); }
  bool required = false;  // content must give it (FieldsBuilder::Required)
};

struct OpInfo {
  std::string name;
  std::vector<HookArg::Kind> args;
  // Args are already checked and converted to the kinds above.
  std::function<void(engine::Component&, const std::vector<HookArg>&)> call;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
  const char* NameOf(long long v) const;
  bool ValueOf(const std::string& name, long long& out) const;
};

struct TypeInfo {
  enum class Kind { Component, Record, Asset };
  Kind kind = Kind::Component;
  std::string name;
  std::type_index type = typeid(void);
  int executionOrder = 0;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Components: make a default instance; reach the derived object from the Component base.
  std::function<std::unique_ptr<engine::Component>()> makeComponent;
  void* (*fromComponent)(engine::Component*) = nullptr;
  // Records and assets: a default instance (type-erased), for reading assets and comparing.
  std::function<std::shared_ptr<void>()> makeValue;
  // Value checks the loader runs once a component's fields are read (from its file or an
  // instance's overrides): an empty message accepts, any other is the content error, reported at
  // the named field.
  struct Check {
    std::string field;
    std::function<std::string(const void* owner)> fn;
    // Run once the whole file is read and its references resolved (a check that looks through a
    // list of objects the file names); reported at the same field.
    bool afterRefs = false;
  };
  std::vector<Check> checks;

  const FieldInfo* FindField(const std::string& n) const;
  const OpInfo* FindOp(const std::string& n) const;
  // The fields that hold references (cached; follows later registrations).
  const std::vector<const FieldInfo*>& RefFields() const;

  mutable std::unordered_map<std::string_view, const FieldInfo*> fieldIndex_;
  mutable std::uint64_t fieldGeneration_ = ~0ull;
  mutable std::vector<const FieldInfo*> refFields_;
  mutable std::uint64_t refGeneration_ = ~0ull;
};

namespace detail {
template <class A>
constexpr HookArg::Kind ArgKindOf() {
  using D = std::remove_cv_t<std::remove_reference_t<A>>;
  if constexpr (std::is_same_v<D, bool>) {
    return HookArg::Kind::Bool;
  } else if constexpr (std::is_same_v<D, int>) {
    return HookArg::Kind::Int;
  } else if constexpr (std::is_same_v<D, float>) {
    return HookArg::Kind::Float;
  } else if constexpr (std::is_same_v<D, std::string>) {
    return HookArg::Kind::String;
  } else {
    static_assert(kAlwaysFalse<A>, "operation arguments: bool, int, float or std::string");
    return HookArg::Kind::None;
  }
}
template <class A>
decltype(auto) ArgValue(const HookArg& a) {
  using D = std::remove_cv_t<std::remove_reference_t<A>>;
  if constexpr (std::is_same_v<D, bool>) {
    return a.b;
  } else if constexpr (std::is_same_v<D, int>) {
    return a.i;
  } else if constexpr (std::is_same_v<D, float>) {
    return a.f;
  } else {
    return static_cast<const std::string&>(a.s);
  }
}
template <class T, class Fn, class... A, size_t... I>
void CallOp(T& self, Fn fn, const std::vector<HookArg>& args, std::index_sequence<I...>) {
  (self.*fn)(ArgValue<A>(args[I])...);
}
template <class T>
constexpr int ExecutionOrderOf(long) {
  return 0;
}
template <class T>
constexpr auto ExecutionOrderOf(int) -> decltype(T::kExecutionOrder, int()) {
  return T::kExecutionOrder;
}
template <class T>
void* FromComponent(engine::Component* c) {
  return static_cast<T*>(c);
}
}  // namespace detail

// Chainable field and operation declarations for one registered type.
template <class T, class Self>
class FieldsBuilder {
 public:
  explicit FieldsBuilder(TypeInfo& info) : info_(&info) {}
  template <class M, class C>
  Self& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type");
    FieldInfo f;
    f.name = name;
    f.codec = &CodecOf<M>();
    f.access = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    AddField(*info_, std::move(f));
    return static_cast<Self&>(*this);
  }
  // A value check (see TypeInfo::checks): fn(const T&) returns "" to accept or the error message.
  template <class Fn>
  Self& Check(const char* field, Fn fn) {
    info_->checks.push_back({field, [fn](const void* owner) {
                               return std::string(fn(*static_cast<const T*>(owner)));
                             }});
    return static_cast<Self&>(*this);
  }
  // The same, run after the file's references are resolved, so fn may follow them.
  template <class Fn>
  Self& CheckResolved(const char* field, Fn fn) {
    Check(field, std::move(fn));
    info_->checks.back().afterRefs = true;
    return static_cast<Self&>(*this);
  }
  // A field content must give (a reference that names something, a text, a list): left empty, or
  // naming nothing once the file's references are resolved, it is the content error
  // "required: <why>" at the field. Registers the field too.
  template <class M, class C>
  Self& Required(const char* name, M C::*member, const char* why) {
    Field(name, member);
    for (FieldInfo& f : info_->fields)
      if (f.name == name) f.required = true;
    return CheckResolved(name, [member, why](const T& owner) {
      return owner.*member == M{} ? std::string("required: ") + why : std::string();
    });
  }
  TypeInfo& Info() { return *info_; }

 protected:
  static void AddField(TypeInfo& info, FieldInfo f);
  TypeInfo* info_;
};

template <class T>
class ComponentBuilder : public FieldsBuilder<T, ComponentBuilder<T>> {
 public:
  using FieldsBuilder<T, ComponentBuilder<T>>::FieldsBuilder;
  template <class R, class C, class... A>
  ComponentBuilder& Op(const char* name, R (C::*fn)(A...)) {
    return AddOp<C, decltype(fn), A...>(name, fn);
  }
  template <class R, class C, class... A>
  ComponentBuilder& Op(const char* name, R (C::*fn)(A...) const) {
    return AddOp<C, decltype(fn), A...>(name, fn);
  }

 private:
  template <class C, class Fn, class... A>
  ComponentBuilder& AddOp(const char* name, Fn fn) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the registered type");
    OpInfo op;
    op.name = name;
    op.args = {detail::ArgKindOf<A>()...};
    op.call = [fn](engine::Component& c, const std::vector<HookArg>& args) {
      detail::CallOp<C, Fn, A...>(*static_cast<T*>(&c), fn, args, std::index_sequence_for<A...>{});
    };
    AddOpTo(*this->info_, std::move(op));
    return *this;
  }
  static void AddOpTo(TypeInfo& info, OpInfo op);
};

template <class T>
class RecordBuilder : public FieldsBuilder<T, RecordBuilder<T>> {
 public:
  using FieldsBuilder<T, RecordBuilder<T>>::FieldsBuilder;
};

template <class T>
class AssetBuilder : public FieldsBuilder<T, AssetBuilder<T>> {
 public:
  using FieldsBuilder<T, AssetBuilder<T>>::FieldsBuilder;
};

class Registry {
 public:
  static Registry& Get();

  // Component type: name, factory, execution order (from T::kExecutionOrder via Behaviour), fields,
  // operations.
  template <class T>
  ComponentBuilder<T> Component(const char* name) {
    static_assert(std::is_base_of_v<engine::Component, T>, "a component type derives Behaviour<T>");
    TypeInfo& info = Add(TypeInfo::Kind::Component, name, typeid(T));
    info.makeComponent = [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); };
    info.fromComponent = &detail::FromComponent<T>;
    info.executionOrder = detail::ExecutionOrderOf<T>(0);
    InstallRemapper(info);
    return ComponentBuilder<T>(info);
  }
  // Plain serialisable record (a struct held by value in fields and lists).
  template <class T>
  RecordBuilder<T> Record(const char* name) {
    TypeInfo& info = Add(TypeInfo::Kind::Record, name, typeid(T));
    info.makeValue = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    return RecordBuilder<T>(info);
  }
  // Configuration asset type: a file under content/, loaded once, shared, never changed.
  template <class T>
  AssetBuilder<T> Asset(const char* name) {
    TypeInfo& info = Add(TypeInfo::Kind::Asset, name, typeid(T));
    info.makeValue = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    return AssetBuilder<T>(info);
  }
  template <class E>
  void Enum(const char* name, std::vector<std::pair<const char*, E>> values) {
    static_assert(std::is_enum_v<E>);
    EnumInfo e;
    e.name = name;
    for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
    AddEnum(typeid(E), std::move(e));
  }

  // Look-ups.
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* FindComponent(const std::string& name) const;
  const TypeInfo* FindAsset(const std::string& name) const;
  const TypeInfo* FindRecord(const std::string& name) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  // Every registered component type, in registration order (tools list them).
  std::vector<const TypeInfo*> Components() const;
  // "Type.Operation" -> the type and its operation, or false.
  bool FindOperation(const std::string& call, const TypeInfo*& type, const OpInfo*& op) const;
  // Bumped by every registration (lets caches notice late registrations).
  std::uint64_t Generation() const { return generation_; }

 private:
  Registry();
  TypeInfo& Add(TypeInfo::Kind kind, const char* name, std::type_index type);
  void AddEnum(std::type_index type, EnumInfo e);
  static void InstallRemapper(TypeInfo& info);
  template <class, class>
  friend class FieldsBuilder;
  template <class>
  friend class ComponentBuilder;
  void Touch() { ++generation_; }

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::string, TypeInfo*> components_, assets_, records_;
  std::unordered_map<std::type_index, EnumInfo> enums_;
  std::uint64_t generation_ = 0;
};

template <class T, class Self>
void FieldsBuilder<T, Self>::AddField(TypeInfo& info, FieldInfo f) {
  for (auto& existing : info.fields)
    if (existing.name == f.name) {
      existing = std::move(f);
      Registry::Get().Touch();
      return;
    }
  info.fields.push_back(std::move(f));
  Registry::Get().Touch();
}

template <class T>
void ComponentBuilder<T>::AddOpTo(TypeInfo& info, OpInfo op) {
  for (auto& existing : info.ops)
    if (existing.name == op.name) {
      existing = std::move(op);
      return;
    }
  info.ops.push_back(std::move(op));
}

// Registers the engine's own component types (UI, render, physics, animation) and enums.
void RegisterEngineTypes();

}  // namespace engine::content
