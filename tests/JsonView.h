// Reading JSON in tests with the engine's parser, the way the dumps are read:
//   testjson::View d = testjson::Parse(line);
//   EXPECT_EQ(d["progress"]["level"], 3);  EXPECT_EQ(d["pieces"].size(), 16u);
// A missing member or element is a View that equals nothing and has size 0. Numbers compare by
// value (a float as the float it was written from), objects whatever their key order.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/content/Json.h"

namespace testjson {

using engine::content::Json;

class View {
 public:
  View() = default;
  explicit View(const Json* v, std::shared_ptr<const Json> owner = nullptr)
      : v_(v), owner_(std::move(owner)) {}

  View operator[](std::string_view key) const {
    return View(v_ && v_->IsObject() ? v_->Find(key) : nullptr, owner_);
  }
  View operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  View operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
  View operator[](size_t i) const {
    return View(v_ && v_->IsArray() && i < v_->Size() ? &(*v_)[i] : nullptr, owner_);
  }
  View operator[](int i) const { return i < 0 ? View() : (*this)[static_cast<size_t>(i)]; }

  bool exists() const { return v_ != nullptr; }
  bool contains(std::string_view key) const { return v_ && v_->IsObject() && v_->Find(key); }
  size_t size() const { return v_ && (v_->IsArray() || v_->IsObject()) ? v_->Size() : 0; }
  bool is_null() const { return !v_ || v_->IsNull(); }
  bool is_string() const { return v_ && v_->IsString(); }
  bool is_number() const { return v_ && v_->IsNumber(); }
  bool is_array() const { return v_ && v_->IsArray(); }
  bool is_object() const { return v_ && v_->IsObject(); }
  const Json* json() const { return v_; }

  // The elements of a list (nothing for anything else).
  struct Iterator {
    const View* list;
    size_t i;
    View operator*() const { return (*list)[i]; }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i != o.i; }
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, is_array() ? size() : 0}; }

  template <class T>
  T get() const {
    if constexpr (std::is_same_v<T, bool>) {
      return v_ && v_->IsBool() && v_->AsBool();
    } else if constexpr (std::is_integral_v<T>) {
      return v_ && v_->IsNumber() ? static_cast<T>(v_->IsInt() ? v_->AsInt() : v_->AsDouble())
                                  : T{};
    } else if constexpr (std::is_floating_point_v<T>) {
      return v_ && v_->IsNumber() ? static_cast<T>(v_->AsDouble()) : T{};
    } else {
      return v_ && v_->IsString() ? T(v_->AsString()) : T{};
    }
  }

  template <class T>
  bool Equals(const T& b) const {
    if (!v_) return false;
    if constexpr (std::is_same_v<T, View>) {
      return b.v_ && *v_ == *b.v_;
    } else if constexpr (std::is_same_v<T, Json>) {
      return *v_ == b;
    } else if constexpr (std::is_same_v<T, bool>) {
      return v_->IsBool() && v_->AsBool() == b;
    } else if constexpr (std::is_integral_v<T>) {
      if (v_->IsInt()) return v_->AsInt() == static_cast<long long>(b);
      return v_->IsNumber() && v_->AsDouble() == static_cast<double>(b);
    } else if constexpr (std::is_same_v<T, float>) {
      return v_->IsNumber() && static_cast<float>(v_->AsDouble()) == b;
    } else if constexpr (std::is_floating_point_v<T>) {
      return v_->IsNumber() && v_->AsDouble() == static_cast<double>(b);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
      return v_->IsNull();
    } else {
      return v_->IsString() && v_->AsString() == std::string_view(b);
    }
  }

 private:
  const Json* v_ = nullptr;
  std::shared_ptr<const Json> owner_;
};

template <class T>
bool operator==(const View& a, const T& b) {
  return a.Equals(b);
}
template <class T>
bool operator!=(const View& a, const T& b) {
  return !a.Equals(b);
}

inline void PrintTo(const View& v, std::ostream* os) {
  *os << (v.json() ? engine::content::DumpJsonInline(*v.json()) : std::string("<missing>"));
}

// A parsed document (a View of nothing when `text` is not JSON; `error` says why).
inline View Parse(std::string_view text, std::string* error = nullptr) {
  auto doc = std::make_shared<Json>();
  std::string why;
  if (!engine::content::ParseJson(text, *doc, why)) {
    if (error) *error = why;
    return View();
  }
  const Json* root = doc.get();
  return View(root, std::move(doc));
}

// A view of a value built in code (it must outlive the view), or a copy held by the view.
inline View Of(const Json& v) { return View(&v); }
inline View Hold(Json v) {
  auto doc = std::make_shared<Json>(std::move(v));
  const Json* root = doc.get();
  return View(root, std::move(doc));
}

}  // namespace testjson
