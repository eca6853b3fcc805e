// The save store's values in memory: the reads and the typed writes, the same in every build. Each
// backend (SaveStore.cpp on SQLite, SaveStoreBrowser.cpp on the page's IndexedDB) keeps its own
// Set, DeleteKey and DeleteAll, since what a write queues for its commit is the backend's.
#include <string>
#include <vector>

#include "engine/store/SaveStore.h"

namespace engine {

const SaveStore::Value* SaveStore::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool SaveStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

SaveStore::Type SaveStore::TypeOf(const std::string& key) const {
  const Value* v = Find(key);
  if (!v) return Type::None;
  switch (v->index()) {
    case 0:
      return Type::Int;
    case 1:
      return Type::Float;
    case 2:
      return Type::Bool;
    default:
      return Type::String;
  }
}

std::vector<std::string> SaveStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [k, v] : values_) keys.push_back(k);
  return keys;
}

int SaveStore::GetInt(const std::string& key, int def) const {
  const Value* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : def;
}

float SaveStore::GetFloat(const std::string& key, float def) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

bool SaveStore::GetBool(const std::string& key, bool def) const {
  const Value* v = Find(key);
  const bool* b = v ? std::get_if<bool>(v) : nullptr;
  return b ? *b : def;
}

std::string SaveStore::GetString(const std::string& key, const std::string& def) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : def;
}

void SaveStore::SetInt(const std::string& key, int value) { Set(key, Value(value)); }
void SaveStore::SetFloat(const std::string& key, float value) { Set(key, Value(value)); }
void SaveStore::SetBool(const std::string& key, bool value) { Set(key, Value(value)); }
void SaveStore::SetString(const std::string& key, const std::string& value) {
  Set(key, Value(value));
}

}  // namespace engine
