// The save store in a browser: the same interface as the desktop's, with each key kept as one
// IndexedDB record by the page (src/web/page/store.js) instead of a row of an SQLite file, so the
// browser build carries no SQLite.
//
// The page reads every record before main runs and hands over the ones of the right kind
// (Module.saveStore.records); Open takes them as the store's values. Commit gives the page this
// frame's changes (Module.saveStore.write), which it writes as one IndexedDB transaction started in
// the same frame. From there the page owns durability: it keeps a copy of every value, and after
// an aborted transaction, a closed or cleared database or a full quota it writes them all again, so
// no later commit depends on one that failed. The page also shows the player what went wrong; the
// store's own Notice() stays empty so the canvas does not repeat it.
//
// Built instead of SaveStore.cpp when the engine is compiled for the browser; the SQLite helpers
// declared in SaveStore.h have no definition here and nothing in this build calls them.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"

namespace engine {

namespace {

// clang-format off
// The page's side (store.js). Without it (a page that does not load it, node) there is no storage:
// the store plays in memory.
EM_JS(int, tintbox_store_available, (), {
  return (Module.saveStore && Module.saveStore.available()) ? 1 : 0;
});
EM_JS(int, tintbox_store_count, (), {
  return Module.saveStore ? Module.saveStore.records().length : 0;
});
// Record `i` as JSON text, [key, type, value]: its length in bytes, then the text into `out`.
EM_JS(int, tintbox_store_record_length, (int i), {
  const r = Module.saveStore.records()[i];
  Module.saveStore.recordText = JSON.stringify(r === undefined ? null : r);
  return lengthBytesUTF8(Module.saveStore.recordText);
});
EM_JS(void, tintbox_store_record_text, (char* out, int size), {
  stringToUTF8(Module.saveStore.recordText, out, size);
});
// One commit: {"clear": bool, "put": [[key, type, value], ...], "del": [key, ...]}. 1 when the page
// took it (written, or kept for its next try), 0 when this run has no storage.
EM_JS(int, tintbox_store_write, (const char* text), {
  return Module.saveStore ? Module.saveStore.write(UTF8ToString(text)) : 0;
});
// clang-format on

constexpr const char* kWhere = "IndexedDB";

// This run's records reach IndexedDB (Open found the page's storage); only the process-wide store
// persists, as only one database backs the page.
bool g_persisting = false;

}  // namespace

SaveStore::SaveStore() = default;

SaveStore::~SaveStore() { Close(); }

SaveStore& SaveStore::Get() {
  static SaveStore store;
  return store;
}

std::string SaveStore::DefaultDataFolder() { return "/save"; }

std::string SaveStore::DefaultPath() { return DefaultDataFolder() + "/save.db"; }

// ---------------------------------------------------------------------------------------------
// Writes in memory (the reads are shared with the desktop, in SaveStoreValues.cpp)

void SaveStore::Set(const std::string& key, Value v) {
  bool seen = false;
  for (const std::string& k : written_)
    if (k == key) {
      seen = true;
      break;
    }
  if (!seen) written_.push_back(key);
  if (!path_.empty()) pending_[key] = v;
  values_[key] = std::move(v);
}

void SaveStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  if (!path_.empty()) pending_[key] = std::nullopt;
}

void SaveStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  if (!path_.empty()) deleteAll_ = true;
}

// ---------------------------------------------------------------------------------------------
// The page's records

namespace {

// A record as the page handed it over, checked again here: a key, a type tag and a value of that
// type within the game's ranges. Anything else is skipped, and the game sees its default.
bool ParseRecord(const std::string& text, std::string& key, content::Json& value,
                 std::string& type) {
  content::Json r;
  std::string error;
  content::JsonLimits limits;
  limits.maxBytes = 1u << 20;
  limits.maxDepth = 4;
  if (!content::ParseJson(text, r, error, limits) || !r.IsArray() || r.Size() != 3 ||
      !r[0].IsString() || !r[1].IsString() || r[0].AsString().empty())
    return false;
  key = r[0].AsString();
  type = r[1].AsString();
  value = r[2];
  return true;
}

}  // namespace

bool SaveStore::Open(const std::string& path) {
  Close();
  values_.clear();
  pending_.clear();
  deleteAll_ = false;
  notice_.clear();
  refused_ = false;
  (void)path;  // the page has one database; the path names nothing here
  if (this != &Get() || !tintbox_store_available()) return false;
  int n = tintbox_store_count();
  std::string text, key, type;
  for (int i = 0; i < n; ++i) {
    int len = tintbox_store_record_length(i);
    if (len <= 0 || len > (1 << 20)) continue;
    text.assign(static_cast<size_t>(len) + 1, '\0');
    tintbox_store_record_text(text.data(), len + 1);
    text.resize(static_cast<size_t>(len));
    content::Json v;
    if (!ParseRecord(text, key, v, type)) continue;
    if (type == "int" && v.IsInt() && v.AsInt() >= INT32_MIN && v.AsInt() <= INT32_MAX) {
      values_[key] = Value(static_cast<int>(v.AsInt()));
    } else if (type == "float" && v.IsNumber() && std::isfinite(v.AsDouble())) {
      values_[key] = Value(static_cast<float>(v.AsDouble()));
    } else if (type == "bool" && v.IsBool()) {
      values_[key] = Value(v.AsBool());
    } else if (type == "string" && v.IsString()) {
      values_[key] = Value(v.AsString());
    }
  }
  path_ = kWhere;
  g_persisting = true;
  return true;
}

void SaveStore::Close() {
  if (path_.empty()) return;
  Commit();
  path_.clear();
  pending_.clear();
  deleteAll_ = false;
  g_persisting = false;
}

// ---------------------------------------------------------------------------------------------
// Commit

bool SaveStore::Commit() {
  if (path_.empty() || !g_persisting || !HasPendingWrites()) return true;
  content::Json put = content::Json::Array();
  content::Json del = content::Json::Array();
  for (const auto& [key, v] : pending_) {
    if (!v) {
      del.Push(content::Json::String(key));
      continue;
    }
    content::Json row = content::Json::Array();
    row.Push(content::Json::String(key));
    if (const int* i = std::get_if<int>(&*v)) {
      row.Push(content::Json::String("int"));
      row.Push(content::Json::Int(*i));
    } else if (const float* f = std::get_if<float>(&*v)) {
      // JSON has no NaN or infinity: such a value is kept in memory only, and the stored record
      // goes, so a later run reads the default rather than an older number.
      if (!std::isfinite(*f)) {
        del.Push(content::Json::String(key));
        continue;
      }
      row.Push(content::Json::String("float"));
      row.Push(content::ToJson(*f));
    } else if (const bool* b = std::get_if<bool>(&*v)) {
      row.Push(content::Json::String("bool"));
      row.Push(content::Json::Bool(*b));
    } else {
      row.Push(content::Json::String("string"));
      row.Push(content::Json::String(std::get<std::string>(*v)));
    }
    put.Push(std::move(row));
  }
  content::Json change = content::Json::Object();
  change.Set("clear", content::Json::Bool(deleteAll_));
  change.Set("put", std::move(put));
  change.Set("del", std::move(del));
  std::string text = content::DumpJsonInline(change);
  // The page keeps what it was given, whatever happens to this transaction: nothing stays
  // pending here.
  pending_.clear();
  deleteAll_ = false;
  if (!tintbox_store_write(text.c_str())) return false;
  ++commits_;
  return true;
}

void HookSaveStoreCommit(Engine& engine) {
  engine.AddEndOfFrameListener([] { SaveStore::Get().Commit(); });
}

}  // namespace engine
