// The JSON values content files are made of: a small DOM with a guarded parser (size and depth
// caps, errors with line and column, no exceptions) and a printer that keeps key order and short
// lists on one line, so written files stay readable and diff well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

namespace engine::content {

// Bump allocation for the lists of a parsed document: they are given back all at once with it.
// Its blocks are kept for the next document parsed on the same thread (up to a few megabytes), so
// loading one file after another reuses memory the process already touched.
class JsonArena {
 public:
  // Frees the blocks kept for later documents. A finished load calls it: what follows parses
  // little, and the blocks would stay resident for the rest of the run.
  static void ReleaseSpareBlocks();
  // Bytes kept for later documents now.
  static size_t SpareBytes();

  JsonArena() = default;
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;
  ~JsonArena();
  void* Allocate(size_t bytes, size_t align);

 private:
  struct Block {
    char* data;
    size_t size;
  };
  std::vector<Block> blocks_;
  size_t used_ = 0, size_ = 0;
};

// Allocates from an arena, or from the heap when it has none (values built in code).
template <class T>
struct JsonAllocator {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  JsonArena* arena = nullptr;
  JsonAllocator() = default;
  explicit JsonAllocator(JsonArena* a) : arena(a) {}
  template <class U>
  JsonAllocator(const JsonAllocator<U>& o) : arena(o.arena) {}
  T* allocate(size_t n) {
    if (arena) return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (!arena) std::allocator<T>().deallocate(p, n);
  }
  // Copies of parsed values own their memory.
  JsonAllocator select_on_container_copy_construction() const { return JsonAllocator(); }
  template <class U>
  bool operator==(const JsonAllocator<U>& o) const {
    return arena == o.arena;
  }
  template <class U>
  bool operator!=(const JsonAllocator<U>& o) const {
    return arena != o.arena;
  }
};

struct JsonLimits {
  size_t maxBytes = 16u << 20;  // per file
  int maxDepth = 64;            // nesting of arrays and objects
  // What one content file may make, so that a few kilobytes cannot exhaust memory: the entries of
  // one list, the references it holds, and the objects it makes (template copies included).
  size_t maxListEntries = 10000;
  size_t maxReferences = 100000;
  size_t maxObjects = 50000;
  size_t maxInstances = 20000;
};

// A value of a parsed document lives as long as the document's root (a copy of it may outlive it).
class Json {
 public:
  enum class Type : std::uint8_t { Null, Bool, Int, Float, String, Array, Object };

  Json() = default;
  Json(const Json& o);  // a deep copy that owns its memory
  Json(Json&& o) noexcept = default;
  Json& operator=(const Json& o);
  Json& operator=(Json&& o) noexcept;
  ~Json();
  static Json Bool(bool v);
  static Json Int(long long v);
  static Json Float(double v, bool single = false);  // single: print as the shortest float text
  static Json String(std::string v);
  static Json Array();
  static Json Object();

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsInt() const { return type_ == Type::Int; }
  bool IsNumber() const { return type_ == Type::Int || type_ == Type::Float; }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }
  const char* TypeName() const;  // "a number", "a string", ... for messages

  bool AsBool() const { return b_; }
  long long AsInt() const { return i_; }
  double AsDouble() const { return type_ == Type::Int ? static_cast<double>(i_) : d_; }
  const std::string& AsString() const { return s_; }

  // Arrays and objects.
  size_t Size() const { return items_.size(); }
  const Json& operator[](size_t i) const { return items_[i]; }
  Json& operator[](size_t i) { return items_[i]; }
  const std::string& Key(size_t i) const { return keys_[i]; }
  const Json* Find(std::string_view key) const;
  Json* Find(std::string_view key);
  void Push(Json v) { items_.push_back(std::move(v)); }
  // Appends a member (callers keep keys unique); returns the new value.
  Json& Set(std::string key, Json v);
  void Resize(size_t n) { items_.resize(n); }
  void Reserve(size_t n);
  bool operator==(const Json& o) const;
  bool operator!=(const Json& o) const { return !(*this == o); }

 private:
  friend class JsonParser;
  friend bool ParseJson(std::string_view, Json&, std::string&, const JsonLimits&);
  std::unique_ptr<JsonArena> arena_;  // set on the root of a parsed document; destroyed last
  Type type_ = Type::Null;
  bool b_ = false;
  bool single_ = false;
  union {
    long long i_ = 0;
    double d_;
  };
  std::string s_;
  std::vector<Json, JsonAllocator<Json>> items_;
  std::vector<std::string, JsonAllocator<std::string>> keys_;
  friend void DumpValue(const Json&, std::string&, int, size_t);
  friend size_t InlineLength(const Json&, size_t);
};

// Parses `text`. On failure returns false and sets `error` ("line 3, column 7: ..."). Never throws.
bool ParseJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits = {});
// Pretty text, two-space indent, ending with a newline.
std::string DumpJson(const Json& v);
// One line (for messages).
std::string DumpJsonInline(const Json& v);
// "line L, column C" of a byte offset.
std::string LineColumn(std::string_view text, size_t offset);

// One compact line ({"a":1,"b":[2,3]}) for JSON-lines output: state dumps, analytics, tool lines.
// Bytes that are not UTF-8 print as U+FFFD, so a reader never chokes on a line.
std::string DumpJsonLine(const Json& v);
// The shortest decimal text that reads back as the same number: as a float when `d` is exactly
// one, else as a double; '.' whatever the locale. Every printer of numbers for reading back uses
// it (no ".0" is added: a caller that needs the text to read back as a float adds it).
std::string ShortestNumberText(double d);

// Values from plain C++ values: bool, whole numbers, float (printed as the float it is), double,
// text, null, lists of these, and Json itself.
inline Json ToJson(const Json& v) { return v; }
inline Json ToJson(Json&& v) { return std::move(v); }
inline Json ToJson(bool v) { return Json::Bool(v); }
template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
Json ToJson(T v) {
  return Json::Int(static_cast<long long>(v));
}
// A float becomes the double its shortest text reads back as (0.12f: 0.12), so a value in memory
// equals the one a reader of the printed text gets.
Json ToJson(float v);
inline Json ToJson(double v) { return Json::Float(v); }
inline Json ToJson(const char* v) { return Json::String(v); }
inline Json ToJson(std::string v) { return Json::String(std::move(v)); }
inline Json ToJson(std::nullptr_t) { return Json(); }
template <class T>
Json ToJson(const std::vector<T>& list) {
  Json a = Json::Array();
  a.Reserve(list.size());
  for (const auto& v : list) a.Push(ToJson(v));
  return a;
}
// Sets a member of an object, replacing the one of that key; returns it.
template <class T>
Json& Put(Json& object, std::string_view key, T&& v) {
  if (Json* m = object.Find(key)) return *m = ToJson(std::forward<T>(v));
  return object.Set(std::string(key), ToJson(std::forward<T>(v)));
}

}  // namespace engine::content
