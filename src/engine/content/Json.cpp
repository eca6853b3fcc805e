// JSON parser and printer for content files.
//
// The parser recurses once per nesting level and stops at the depth cap, so a hostile file cannot
// exhaust the stack; strings must be valid UTF-8; numbers must be finite; keys must be unique.
//
// Index:
//   [SECTION] Values and the arena
//   [SECTION] Parser
//   [SECTION] Printer
//   [SECTION] Number text
#include "engine/content/Json.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace engine::content {

// ---------------------------------------------------------------------------------------------
// [SECTION] Values and the arena

Json Json::Bool(bool v) {
  Json j;
  j.type_ = Type::Bool;
  j.b_ = v;
  return j;
}
Json Json::Int(long long v) {
  Json j;
  j.type_ = Type::Int;
  j.i_ = v;
  return j;
}
Json Json::Float(double v, bool single) {
  Json j;
  j.type_ = Type::Float;
  j.d_ = v;
  j.single_ = single;
  return j;
}
Json Json::String(std::string v) {
  Json j;
  j.type_ = Type::String;
  j.s_ = std::move(v);
  return j;
}
Json Json::Array() {
  Json j;
  j.type_ = Type::Array;
  return j;
}
Json Json::Object() {
  Json j;
  j.type_ = Type::Object;
  return j;
}

namespace {
// Blocks of finished documents, kept for the next one. Bounded, so a huge file once loaded does
// not pin its memory for the rest of the run. Never destroyed: a document held in a static may be
// freed after every other static is gone.
constexpr size_t kSpareCap = 8u << 20;
constexpr size_t kFirstBlock = 64u << 10;
constexpr size_t kLargestBlock = 1u << 20;
struct SpareBlocks {
  std::mutex mutex;
  std::vector<std::pair<char*, size_t>> blocks;
  size_t bytes = 0;
};
SpareBlocks& Spares() {
  static SpareBlocks* spares = new SpareBlocks;
  return *spares;
}
}  // namespace

JsonArena::~JsonArena() {
  SpareBlocks& spares = Spares();
  std::lock_guard<std::mutex> lock(spares.mutex);
  for (const Block& b : blocks_) {
    if (spares.bytes + b.size <= kSpareCap) {
      spares.blocks.emplace_back(b.data, b.size);
      spares.bytes += b.size;
    } else {
      delete[] b.data;
    }
  }
}

void JsonArena::ReleaseSpareBlocks() {
  SpareBlocks& spares = Spares();
  std::lock_guard<std::mutex> lock(spares.mutex);
  for (const auto& [data, size] : spares.blocks) delete[] data;
  spares.blocks.clear();
  spares.blocks.shrink_to_fit();
  spares.bytes = 0;
}

size_t JsonArena::SpareBytes() {
  SpareBlocks& spares = Spares();
  std::lock_guard<std::mutex> lock(spares.mutex);
  return spares.bytes;
}

void* JsonArena::Allocate(size_t bytes, size_t align) {
  size_t at = (used_ + align - 1) & ~(align - 1);
  if (blocks_.empty() || at + bytes > size_) {
    // Each new block doubles the last (up to a cap), so a large document needs few of them.
    size_t want = blocks_.empty() ? kFirstBlock : std::min(size_ * 2, kLargestBlock);
    want = std::max(want, bytes + align);
    Block block{nullptr, 0};
    SpareBlocks& spares = Spares();
    std::unique_lock<std::mutex> lock(spares.mutex);
    for (size_t i = spares.blocks.size(); i-- > 0;) {
      if (spares.blocks[i].second >= want) {
        block = {spares.blocks[i].first, spares.blocks[i].second};
        spares.bytes -= block.size;
        spares.blocks.erase(spares.blocks.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    lock.unlock();
    if (!block.data) block = {new char[want], want};
    blocks_.push_back(block);
    size_ = block.size;
    at = 0;
  }
  used_ = at + bytes;
  return blocks_.back().data + at;
}

Json::Json(const Json& o)
    : type_(o.type_), b_(o.b_), single_(o.single_), s_(o.s_), items_(o.items_), keys_(o.keys_) {
  if (type_ == Type::Float)
    d_ = o.d_;
  else
    i_ = o.i_;
}

Json& Json::operator=(const Json& o) {
  if (this != &o) *this = Json(o);
  return *this;
}

// Destroy and rebuild: the arena (declared first) must outlive the values that live in it, which a
// member-by-member assignment would not ensure.
Json& Json::operator=(Json&& o) noexcept {
  if (this != &o) {
    Json moved(std::move(o));
    this->~Json();
    new (this) Json(std::move(moved));
  }
  return *this;
}

// Every value is destroyed in full, also inside a parsed document: a caller may have changed any
// member through the public API (a long string, a list that grew, a subtree replaced), and only
// the value itself knows what it now owns. The arena's lists are given back all at once.
Json::~Json() = default;

const char* Json::TypeName() const {
  switch (type_) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return "a bool";
    case Type::Int:
    case Type::Float:
      return "a number";
    case Type::String:
      return "a string";
    case Type::Array:
      return "a list";
    case Type::Object:
      return "an object";
  }
  return "?";
}

const Json* Json::Find(std::string_view key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return &items_[i];
  return nullptr;
}

Json* Json::Find(std::string_view key) {
  return const_cast<Json*>(static_cast<const Json*>(this)->Find(key));
}

Json& Json::Set(std::string key, Json v) {
  keys_.push_back(std::move(key));
  items_.push_back(std::move(v));
  return items_.back();
}

void Json::Reserve(size_t n) {
  items_.reserve(n);
  if (type_ == Type::Object) keys_.reserve(n);
}

bool Json::operator==(const Json& o) const {
  bool num = IsNumber() && o.IsNumber();
  if (num) {
    if (type_ == Type::Int && o.type_ == Type::Int) return i_ == o.i_;
    return AsDouble() == o.AsDouble();
  }
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null:
      return true;
    case Type::Bool:
      return b_ == o.b_;
    case Type::String:
      return s_ == o.s_;
    case Type::Array:
      return items_ == o.items_;
    case Type::Object:
      if (items_.size() != o.items_.size()) return false;
      for (size_t i = 0; i < keys_.size(); ++i) {
        const Json* other = o.Find(keys_[i]);
        if (!other || !(items_[i] == *other)) return false;
      }
      return true;
    default:
      return false;
  }
}

std::string LineColumn(std::string_view text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Parser

namespace {
// Characters a string copies as they are, and the white space between values.
struct CharTables {
  bool plain[256];
  bool space[256];
  CharTables() {
    for (int c = 0; c < 256; ++c) {
      plain[c] = c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
      space[c] = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
  }
};
const CharTables kTables;
const bool* const kPlain = kTables.plain;
const bool* const kSpace = kTables.space;
}  // namespace

class JsonParser {
 public:
  JsonParser(std::string_view text, const JsonLimits& limits, JsonArena* arena)
      : arena_(arena), t_(text), limits_(limits) {}

  bool Parse(Json& out, std::string& error) {
    if (t_.size() > limits_.maxBytes) {
      error = "file is " + std::to_string(t_.size()) + " bytes, more than the limit of " +
              std::to_string(limits_.maxBytes);
      return false;
    }
    if (t_.size() >= 3 && static_cast<unsigned char>(t_[0]) == 0xEF &&
        static_cast<unsigned char>(t_[1]) == 0xBB && static_cast<unsigned char>(t_[2]) == 0xBF)
      p_ = 3;
    SkipSpace();
    if (!Value(out, 0)) {
      error = LineColumn(t_, errAt_) + ": " + err_;
      return false;
    }
    SkipSpace();
    if (p_ != t_.size()) {
      error = LineColumn(t_, p_) + ": unexpected text after the end of the document";
      return false;
    }
    return true;
  }

 private:
  bool Fail(const std::string& msg, size_t at) {
    err_ = msg;
    errAt_ = at;
    return false;
  }
  void SkipSpace() {
    const unsigned char* d = reinterpret_cast<const unsigned char*>(t_.data());
    const size_t n = t_.size();
    while (p_ < n && kSpace[d[p_]]) ++p_;
  }
  bool Literal(const char* word) {
    size_t n = std::strlen(word);
    if (t_.compare(p_, n, word) != 0) return Fail("invalid literal", p_);
    p_ += n;
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ >= t_.size()) return Fail("unexpected end of the document", p_);
    char c = t_[p_];
    switch (c) {
      case '{':
        return ObjectValue(out, depth + 1);
      case '[':
        return ArrayValue(out, depth + 1);
      case '"':
        out.type_ = Json::Type::String;
        return StringValue(out.s_);
      case 't':
        out.type_ = Json::Type::Bool;
        out.b_ = true;
        return Literal("true");
      case 'f':
        out.type_ = Json::Type::Bool;
        out.b_ = false;
        return Literal("false");
      case 'n':
        out.type_ = Json::Type::Null;
        return Literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        return Fail(std::string("unexpected character '") + Printable(c) + "'", p_);
    }
  }

  static std::string Printable(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) return std::string(1, c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", u);
    return buf;
  }

  // Members are parsed onto scratch stacks shared by the whole document (a deque, so a value being
  // parsed keeps its place while deeper ones are pushed), then moved into lists of exactly their
  // size in the arena: no list grows there and leaves its outgrown storage behind.
  bool ObjectValue(Json& out, int depth) {
    if (depth > limits_.maxDepth)
      return Fail("nesting deeper than " + std::to_string(limits_.maxDepth) + " levels", p_);
    out.type_ = Json::Type::Object;
    out.items_ = decltype(out.items_)(JsonAllocator<Json>(arena_));
    out.keys_ = decltype(out.keys_)(JsonAllocator<std::string>(arena_));
    std::unique_ptr<std::unordered_set<std::string>> bigKeys;  // only for objects of 32+ keys
    ++p_;
    SkipSpace();
    if (p_ < t_.size() && t_[p_] == '}') {
      ++p_;
      return true;
    }
    const size_t base = values_.size(), keyBase = names_.size();
    for (;;) {
      SkipSpace();
      if (p_ >= t_.size() || t_[p_] != '"') return Fail("expected a key in quotes", p_);
      size_t keyAt = p_;
      names_.emplace_back();
      if (!StringValue(names_.back())) return false;
      if (!UniqueLastKey(keyBase, bigKeys))
        return Fail("duplicate key \"" + names_.back() + "\"", keyAt);
      SkipSpace();
      if (p_ >= t_.size() || t_[p_] != ':') return Fail("expected ':' after the key", p_);
      ++p_;
      SkipSpace();
      values_.emplace_back();
      if (!Value(values_.back(), depth)) return false;
      SkipSpace();
      if (p_ >= t_.size()) return Fail("unexpected end of the document in an object", p_);
      if (t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (t_[p_] == '}') {
        ++p_;
        const size_t n = values_.size() - base;
        out.items_.reserve(n);
        out.keys_.reserve(n);
        for (size_t i = 0; i < n; ++i) {
          out.items_.push_back(std::move(values_[base + i]));
          out.keys_.push_back(std::move(names_[keyBase + i]));
        }
        values_.resize(base);
        names_.resize(keyBase);
        return true;
      }
      return Fail("expected ',' or '}'", p_);
    }
  }

  // Linear for small objects (all content objects); large ones keep a set of their keys.
  bool UniqueLastKey(size_t keyBase, std::unique_ptr<std::unordered_set<std::string>>& big) {
    const std::string& k = names_.back();
    const size_t end = names_.size() - 1;
    if (end - keyBase < 32) {
      for (size_t i = keyBase; i < end; ++i)
        if (names_[i] == k) return false;
      return true;
    }
    if (!big)
      big = std::make_unique<std::unordered_set<std::string>>(
          names_.begin() + static_cast<std::ptrdiff_t>(keyBase), names_.end() - 1);
    return big->insert(k).second;
  }

  bool ArrayValue(Json& out, int depth) {
    if (depth > limits_.maxDepth)
      return Fail("nesting deeper than " + std::to_string(limits_.maxDepth) + " levels", p_);
    out.type_ = Json::Type::Array;
    out.items_ = decltype(out.items_)(JsonAllocator<Json>(arena_));
    ++p_;
    SkipSpace();
    if (p_ < t_.size() && t_[p_] == ']') {
      ++p_;
      return true;
    }
    const size_t base = values_.size();
    for (;;) {
      SkipSpace();
      values_.emplace_back();
      if (!Value(values_.back(), depth)) return false;
      SkipSpace();
      if (p_ >= t_.size()) return Fail("unexpected end of the document in a list", p_);
      if (t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (t_[p_] == ']') {
        ++p_;
        const size_t n = values_.size() - base;
        out.items_.reserve(n);
        for (size_t i = 0; i < n; ++i) out.items_.push_back(std::move(values_[base + i]));
        values_.resize(base);
        return true;
      }
      return Fail("expected ',' or ']'", p_);
    }
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool Hex4(unsigned& v) {
    if (p_ + 4 > t_.size()) return Fail("short \\u escape", p_);
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = Hex(t_[p_ + static_cast<size_t>(i)]);
      if (h < 0) return Fail("bad \\u escape", p_);
      v = v * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }
  static void PutUtf8(std::string& s, unsigned cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Length of a valid UTF-8 sequence starting at p, or 0.
  size_t Utf8Length(size_t p) const {
    unsigned char c = static_cast<unsigned char>(t_[p]);
    size_t n;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      cp = c & 0x07;
    } else {
      return 0;
    }
    if (p + n > t_.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
      unsigned char d = static_cast<unsigned char>(t_[p + i]);
      if ((d & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
  }

  bool StringValue(std::string& s) {
    size_t start = p_;
    ++p_;  // opening quote
    for (;;) {
      // Copy a run of plain characters at once.
      size_t run = p_;
      const unsigned char* d = reinterpret_cast<const unsigned char*>(t_.data());
      const size_t n = t_.size();
      while (run + 4 <= n && kPlain[d[run]] && kPlain[d[run + 1]] && kPlain[d[run + 2]] &&
             kPlain[d[run + 3]])
        run += 4;
      while (run < n && kPlain[d[run]]) ++run;
      s.append(t_.data() + p_, run - p_);
      p_ = run;
      if (p_ >= t_.size()) return Fail("unterminated string", start);
      unsigned char c = static_cast<unsigned char>(t_[p_]);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return Fail("control character in a string", p_);
      if (c >= 0x80) {
        size_t n = Utf8Length(p_);
        if (!n) return Fail("invalid UTF-8 in a string", p_);
        s.append(t_.data() + p_, n);
        p_ += n;
        continue;
      }
      // Escape.
      ++p_;
      if (p_ >= t_.size()) return Fail("unterminated string", start);
      char e = t_[p_++];
      switch (e) {
        case '"':
          s += '"';
          break;
        case '\\':
          s += '\\';
          break;
        case '/':
          s += '/';
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          unsigned cp;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned lo;
            if (p_ + 2 > t_.size() || t_[p_] != '\\' || t_[p_ + 1] != 'u')
              return Fail("unpaired surrogate in \\u escape", p_);
            p_ += 2;
            if (!Hex4(lo)) return false;
            if (lo < 0xDC00 || lo > 0xDFFF) return Fail("unpaired surrogate in \\u escape", p_);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail("unpaired surrogate in \\u escape", p_);
          }
          PutUtf8(s, cp);
          break;
        }
        default:
          return Fail("bad escape in a string", p_ - 1);
      }
    }
  }

  // Plain decimals of up to 15 digits: exact integer mantissa over an exact power of ten, which
  // rounds correctly (no strtod, no locale).
  bool FastNumber(size_t start, size_t len, bool isFloat, Json& out) const {
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = start;
    bool neg = t_[i] == '-';
    if (neg) ++i;
    long long mant = 0;
    int digits = 0, frac = 0;
    bool inFrac = false;
    for (; i < start + len; ++i) {
      char c = t_[i];
      if (c == '.') {
        inFrac = true;
        continue;
      }
      if (c < '0' || c > '9') return false;  // exponent: the slow path
      if (++digits > 15) return false;
      mant = mant * 10 + (c - '0');
      if (inFrac) ++frac;
    }
    if (!isFloat) {
      out.type_ = Json::Type::Int;
      out.i_ = neg ? -mant : mant;
      return true;
    }
    double d = static_cast<double>(mant) / kPow10[frac];
    out.type_ = Json::Type::Float;
    out.d_ = neg ? -d : d;
    return true;
  }

  bool Number(Json& out) {
    size_t start = p_;
    bool isFloat = false;
    if (t_[p_] == '-') ++p_;
    if (p_ >= t_.size()) return Fail("bad number", start);
    if (t_[p_] == '0') {
      ++p_;
    } else if (t_[p_] >= '1' && t_[p_] <= '9') {
      while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
    } else {
      return Fail("bad number", start);
    }
    if (p_ < t_.size() && t_[p_] == '.') {
      isFloat = true;
      ++p_;
      size_t digits = p_;
      while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
      if (p_ == digits) return Fail("bad number", start);
    }
    if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
      isFloat = true;
      ++p_;
      if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
      size_t digits = p_;
      while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
      if (p_ == digits) return Fail("bad number", start);
    }
    size_t len = p_ - start;
    if (FastNumber(start, len, isFloat, out)) return true;
    if (len > 400) return Fail("number too long", start);
    char buf[401];
    std::memcpy(buf, t_.data() + start, len);
    buf[len] = 0;
    if (!isFloat) {
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(buf, &end, 10);
      if (errno == 0) {
        out.type_ = Json::Type::Int;
        out.i_ = v;
        return true;
      }
    }
    double d = std::strtod(buf, nullptr);
    if (!std::isfinite(d)) return Fail("number out of range", start);
    out.type_ = Json::Type::Float;
    out.d_ = d;
    return true;
  }

  JsonArena* arena_;
  std::deque<Json> values_;
  std::deque<std::string> names_;
  std::string_view t_;
  const JsonLimits& limits_;
  size_t p_ = 0;
  std::string err_;
  size_t errAt_ = 0;
};

bool ParseJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits) {
  out = Json();
  auto arena = std::make_unique<JsonArena>();
  {
    JsonParser p(text, limits, arena.get());
    if (!p.Parse(out, error)) {
      out = Json();
      return false;
    }
  }
  out.arena_ = std::move(arena);
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Printer

namespace {

void FixDecimalPoint(char* buf) {
  for (char* c = buf; *c; ++c)
    if (*c == ',') *c = '.';
}

void DumpNumber(const Json& v, std::string& out) {
  char buf[40];
  if (v.IsInt()) {
    std::snprintf(buf, sizeof buf, "%lld", v.AsInt());
    out += buf;
    return;
  }
  double d = v.AsDouble();
  if (!std::isfinite(d)) {
    out += "0";
    return;
  }
  std::string text = ShortestNumberText(d);
  // Keep it a float in the text so that it reads back as one.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  out += text;
}

void DumpString(const std::string& s, std::string& out) {
  out += '"';
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// A string whose bytes that are not UTF-8 become U+FFFD.
std::string ValidUtf8(const std::string& s) {
  std::string out;
  size_t i = 0, n = s.size();
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    if (c < 0x80) {
      len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = cont(i + 1) ? 2 : 0;
    } else if (c >= 0xE0 && c <= 0xEF) {
      unsigned char c1 = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
      bool ok = (c == 0xE0 ? c1 >= 0xA0 : c == 0xED ? c1 < 0xA0 : true);  // no overlong, surrogate
      len = ok && cont(i + 1) && cont(i + 2) ? 3 : 0;
    } else if (c >= 0xF0 && c <= 0xF4) {
      unsigned char c1 = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
      bool ok = (c == 0xF0 ? c1 >= 0x90 : c == 0xF4 ? c1 < 0x90 : true);
      len = ok && cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s, i, len);
      i += len;
    }
  }
  return out;
}

// `line`: the compact form of DumpJsonLine (no spaces, text that is not UTF-8 made so).
void DumpInline(const Json& v, std::string& out, bool line = false) {
  const char* comma = line ? "," : ", ";
  switch (v.type()) {
    case Json::Type::Null:
      out += "null";
      break;
    case Json::Type::Bool:
      out += v.AsBool() ? "true" : "false";
      break;
    case Json::Type::Int:
    case Json::Type::Float:
      DumpNumber(v, out);
      break;
    case Json::Type::String:
      DumpString(line ? ValidUtf8(v.AsString()) : v.AsString(), out);
      break;
    case Json::Type::Array:
      out += '[';
      for (size_t i = 0; i < v.Size(); ++i) {
        if (i) out += comma;
        DumpInline(v[i], out, line);
      }
      out += ']';
      break;
    case Json::Type::Object:
      out += '{';
      for (size_t i = 0; i < v.Size(); ++i) {
        if (i) out += comma;
        DumpString(line ? ValidUtf8(v.Key(i)) : v.Key(i), out);
        out += line ? ":" : ": ";
        DumpInline(v[i], out, line);
      }
      out += '}';
      break;
  }
}

constexpr size_t kLineWidth = 100;

}  // namespace

// Inline length, or more than `budget` as soon as it is known to exceed it.
size_t InlineLength(const Json& v, size_t budget) {
  switch (v.type()) {
    case Json::Type::Null:
      return 4;
    case Json::Type::Bool:
      return v.AsBool() ? 4 : 5;
    case Json::Type::Int:
    case Json::Type::Float:
      return 12;  // a fair guess; exact figures do not matter here
    case Json::Type::String:
      return v.AsString().size() + 2;
    default:
      break;
  }
  size_t n = 2;
  for (size_t i = 0; i < v.Size(); ++i) {
    if (i) n += 2;
    if (v.IsObject()) n += v.Key(i).size() + 4;
    if (n > budget) return n;
    n += InlineLength(v[i], budget - n);
    if (n > budget) return n;
  }
  return n;
}

void DumpValue(const Json& v, std::string& out, int indent, size_t column) {
  bool container = v.IsArray() || v.IsObject();
  if (!container || v.Size() == 0 || column + InlineLength(v, kLineWidth) <= kLineWidth) {
    DumpInline(v, out);
    return;
  }
  std::string pad(static_cast<size_t>(indent + 2), ' ');
  out += v.IsArray() ? "[\n" : "{\n";
  for (size_t i = 0; i < v.Size(); ++i) {
    out += pad;
    size_t col = pad.size();
    if (v.IsObject()) {
      size_t before = out.size();
      DumpString(v.Key(i), out);
      out += ": ";
      col += out.size() - before;
    }
    DumpValue(v[i], out, indent + 2, col);
    if (i + 1 < v.Size()) out += ',';
    out += '\n';
  }
  out.append(static_cast<size_t>(indent), ' ');
  out += v.IsArray() ? ']' : '}';
}

std::string DumpJson(const Json& v) {
  std::string out;
  DumpValue(v, out, 0, 0);
  out += '\n';
  return out;
}

std::string DumpJsonInline(const Json& v) {
  std::string out;
  DumpInline(v, out);
  return out;
}

std::string DumpJsonLine(const Json& v) {
  std::string out;
  DumpInline(v, out, true);
  return out;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Number text

Json ToJson(float v) {
  if (!std::isfinite(v)) return Json::Float(static_cast<double>(v), true);
  return Json::Float(std::strtod(ShortestNumberText(static_cast<double>(v)).c_str(), nullptr));
}

std::string ShortestNumberText(double d) {
  char buf[40] = "0";
  if (!std::isfinite(d)) return buf;
  bool single = static_cast<double>(static_cast<float>(d)) == d;
  int maxDigits = single ? 9 : 17;
  // Start at the count of whole digits so that moderate values print without an exponent.
  int first = 1;
  double mag = std::fabs(d);
  if (mag >= 1.0 && mag < 1e15) first = std::min(maxDigits, static_cast<int>(std::log10(mag)) + 1);
  for (int digits = first; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    FixDecimalPoint(buf);
    bool same = single ? std::strtof(buf, nullptr) == static_cast<float>(d)
                       : std::strtod(buf, nullptr) == d;
    if (same) break;
  }
  return buf;
}

}  // namespace engine::content
