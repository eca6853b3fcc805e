// The save store on SQLite: one table of typed values, a write-behind map committed once a frame.
#include "engine/store/SaveStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with (INTEGER, REAL or TEXT); `type` tells an int from a bool.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS save_values ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";

const char* TypeTag(SaveStore::Type t) {
  switch (t) {
    case SaveStore::Type::Int:
      return "int";
    case SaveStore::Type::Float:
      return "float";
    case SaveStore::Type::Bool:
      return "bool";
    case SaveStore::Type::String:
      return "string";
    case SaveStore::Type::None:
      break;
  }
  return "";
}

// "save.db.corrupt-20261222-204500", with "-2", "-3", ... when that name is taken.
std::string AsideName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".corrupt-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// The integrity report spans lines; the log gets one short line.
std::string OneLine(std::string report) {
  for (char& c : report)
    if (c == '\n' || c == '\r') c = ' ';
  if (report.size() > 160) report = report.substr(0, 160) + "...";
  return "integrity check failed: " + report;
}

}  // namespace

SaveStore::SaveStore() = default;

SaveStore::~SaveStore() { Close(); }

SaveStore& SaveStore::Get() {
  // A function-local static: built on first use (after the logging globals), so it is destroyed,
  // and commits, before they are.
  static SaveStore store;
  return store;
}

std::string SaveStore::DefaultDataFolder() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tintbox";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/tintbox";
  return "tintbox-data";
}

std::string SaveStore::DefaultPath() { return DefaultDataFolder() + "/save.db"; }

// ---------------------------------------------------------------------------------------------
// Values in memory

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

void SaveStore::Set(const std::string& key, Value v) {
  bool seen = false;
  for (const std::string& k : written_)
    if (k == key) {
      seen = true;
      break;
    }
  if (!seen) written_.push_back(key);
  if (db_) pending_[key] = v;
  values_[key] = std::move(v);
}

void SaveStore::SetInt(const std::string& key, int value) { Set(key, Value(value)); }
void SaveStore::SetFloat(const std::string& key, float value) { Set(key, Value(value)); }
void SaveStore::SetBool(const std::string& key, bool value) { Set(key, Value(value)); }
void SaveStore::SetString(const std::string& key, const std::string& value) {
  Set(key, Value(value));
}

void SaveStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  if (db_) pending_[key] = std::nullopt;
}

void SaveStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  if (db_) deleteAll_ = true;
}

// ---------------------------------------------------------------------------------------------
// The file

bool SaveStore::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

namespace {

// What an SQLite failure says about the file. Only a file shown to be damaged is ever set aside;
// anything that may pass (a full disk, an I/O error, a lock) leaves it as it is.
SaveStore::Fault Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return SaveStore::Fault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SaveStore::Fault::Busy;
    case SQLITE_READONLY:
      return SaveStore::Fault::ReadOnly;
    default:
      return SaveStore::Fault::Io;
  }
}

// The first bytes of every SQLite database. Checked before SQLite opens the file, so a file that
// is not a database is set aside exactly as it was found.
bool HasDatabaseHeader(const std::string& path, std::uintmax_t size) {
  if (size == 0) return true;  // an empty file is an empty database
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                  'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;  // unreadable now: let SQLite tell what it is
  char head[16];
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

}  // namespace

SaveStore::Fault SaveStore::OpenFile(const std::string& path, std::string& error) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return Classify(db_ ? sqlite3_extended_errcode(db_) : rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  auto failed = [&]() {
    error = sqlite3_errmsg(db_);
    return Classify(sqlite3_extended_errcode(db_));
  };
  // Until the file is shown to be a sound store of ours, closing it must not fold a WAL into it:
  // a file set aside keeps the bytes it was found with.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The file is tiny, so a full structural check on open is cheap and catches damage that the
  // header alone does not show.
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &q, nullptr) != SQLITE_OK) return failed();
  rc = sqlite3_step(q);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(q);
    return failed();
  }
  const unsigned char* text = sqlite3_column_text(q, 0);
  bool sound = text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
  if (!sound) error = OneLine(text ? reinterpret_cast<const char*>(text) : "");
  sqlite3_finalize(q);
  if (!sound) return Fault::Damaged;

  // A store that holds anything must hold the game's table: another program's database (or a WAL
  // left beside the file by one) is not adopted and later overwritten.
  int objects = 0, ours = 0;
  if (sqlite3_prepare_v2(db_,
                         "SELECT count(*), count(CASE WHEN type = 'table' AND name = "
                         "'save_values' THEN 1 END) FROM sqlite_schema",
                         -1, &q, nullptr) != SQLITE_OK)
    return failed();
  if (sqlite3_step(q) != SQLITE_ROW) {
    sqlite3_finalize(q);
    return failed();
  }
  objects = sqlite3_column_int(q, 0);
  ours = sqlite3_column_int(q, 1);
  sqlite3_finalize(q);
  if (objects > 0 && ours == 0) {
    error = "it holds another program's tables, not the game's";
    return Fault::Foreign;
  }
  if (ours) {
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM save_values LIMIT 0", -1, &q,
                           nullptr) != SQLITE_OK) {
      error = "its save table has other columns than the game's";
      return Fault::Foreign;
    }
    sqlite3_finalize(q);
    // Read before anything is written: should a write fail below, this run plays on with them.
    Fault f = Load(error);
    if (f != Fault::None) return f;
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    error = "the file is read-only";
    return Fault::ReadOnly;
  }

  // Durability: WAL with synchronous=NORMAL. Every commit is still one atomic transaction, and a
  // committed frame survives the process being killed (the WAL is written before COMMIT returns);
  // only a power cut or OS crash can roll back the last few frames, and then always whole frames,
  // never leaving the file damaged. FULL would add an fsync of the WAL to every committing frame,
  // which on a phone's flash can stall the main thread for several milliseconds; losing the last
  // second of progress on a power cut is the better trade for a game.
#ifdef __EMSCRIPTEN__
  // In the browser the folder is copied to IndexedDB between frames, file by file: a rollback
  // journal that exists only during COMMIT leaves one self-contained file to copy, where a WAL
  // and its shared-memory index would have to be caught consistent with it.
  const char* journal = "PRAGMA journal_mode=DELETE";
  const char* expected = "delete";
#else
  const char* journal = "PRAGMA journal_mode=WAL";
  const char* expected = "wal";
#endif
  if (sqlite3_prepare_v2(db_, journal, -1, &q, nullptr) != SQLITE_OK) return failed();
  rc = sqlite3_step(q);
  text = rc == SQLITE_ROW ? sqlite3_column_text(q, 0) : nullptr;
  bool switched = text && std::strcmp(reinterpret_cast<const char*>(text), expected) == 0;
  sqlite3_finalize(q);
  if (!switched) {
    if (rc != SQLITE_ROW) return failed();
    error = std::string("the file could not be switched to journal mode ") + expected;
    return Fault::Io;
  }
  if (!Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema)) return failed();
  if (!Prepare(error)) return Classify(sqlite3_extended_errcode(db_));
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Fault::None;
}

SaveStore::Fault SaveStore::Load(std::string& error) {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM save_values", -1, &q, nullptr) !=
      SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return Classify(sqlite3_extended_errcode(db_));
  }
  values_.clear();
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    if (!key || !type) continue;
    int storage = sqlite3_column_type(q, 2);
    // Rows whose value does not fit their type are skipped: the game then sees its default.
    if (std::strcmp(type, "int") == 0 && storage == SQLITE_INTEGER) {
      sqlite3_int64 i = sqlite3_column_int64(q, 2);
      if (i >= INT32_MIN && i <= INT32_MAX) values_[key] = Value(static_cast<int>(i));
    } else if (std::strcmp(type, "float") == 0 &&
               (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      values_[key] = Value(static_cast<float>(sqlite3_column_double(q, 2)));
    } else if (std::strcmp(type, "bool") == 0 && storage == SQLITE_INTEGER) {
      values_[key] = Value(sqlite3_column_int64(q, 2) != 0);
    } else if (std::strcmp(type, "string") == 0 && storage == SQLITE_TEXT) {
      values_[key] = Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)),
                                       static_cast<size_t>(sqlite3_column_bytes(q, 2))));
    }
  }
  Fault fault = Fault::None;
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    fault = Classify(sqlite3_extended_errcode(db_));
  }
  sqlite3_finalize(q);
  if (fault != Fault::None) values_.clear();
  return fault;
}

bool SaveStore::Prepare(std::string& error) {
  if (sqlite3_prepare_v3(db_,
                         "INSERT OR REPLACE INTO save_values(key, type, value) VALUES(?, ?, ?)", -1,
                         SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, "DELETE FROM save_values WHERE key = ?", -1,
                         SQLITE_PREPARE_PERSISTENT, &erase_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SaveStore::CloseFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SaveStore::MemoryOnly(const std::string& line) {
  notice_ = line;
  LogError("save store: %s", line.c_str());
}

bool SaveStore::Open(const std::string& path) {
  Close();
  values_.clear();
  pending_.clear();
  deleteAll_ = false;
  commitFailureLogged_ = false;
  notice_.clear();
  refused_ = false;
  const char* p = path.c_str();

  // Only a regular file (or a link to one) is ever opened, and so ever set aside: a folder or a
  // device named by mistake is refused before anything touches it.
  std::error_code ec;
  fs::file_status link = fs::symlink_status(path, ec);
  bool existed = fs::exists(link);
  fs::file_status target = fs::is_symlink(link) ? fs::status(path, ec) : link;
  if (existed && !fs::is_regular_file(target)) {
    const char* what = fs::is_directory(target) ? "a folder"
                       : !fs::exists(target)    ? "a link to nothing"
                       : fs::is_block_file(target) || fs::is_character_file(target) ? "a device"
                                                                                    : "not a file";
    // Not logged here: the host stops with this line as its error.
    refused_ = true;
    notice_ = std::string(p) + " is " + what + ", not a save file; nothing was changed there";
    return false;
  }

  // `ec` may still hold the status query's "no such file" for a new save: only the folder's own
  // creation decides here (a bare file name has no folder to make).
  fs::path parent = fs::path(path).parent_path();
  ec.clear();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) {
    MemoryOnly("cannot create " + parent.string() + " (" + ec.message() +
               "); progress of this run will not be kept");
    return false;
  }

  std::string error;
  Fault fault = Fault::None;
  std::uintmax_t size = existed ? fs::file_size(path, ec) : 0;
  if (existed && !ec && !HasDatabaseHeader(path, size)) {
    fault = Fault::Damaged;
    error = "not a database";
  } else {
    fault = OpenFile(path, error);
  }
  if (fault == Fault::None) {
    path_ = path;
    return true;
  }
  CloseFile();

  switch (fault) {
    case Fault::Busy:
      values_.clear();
      MemoryOnly(std::string(p) + " is in use by another process (" + error +
                 "); progress of this run will not be kept");
      return false;
    case Fault::ReadOnly:
      // Readable but not writable: keep what it holds, save nothing.
      MemoryOnly(std::string(p) + " is read-only; progress of this run will not be kept");
      return false;
    case Fault::Io:
      // Perhaps a full disk or a failing card at launch: the file may be perfectly good, so it is
      // left exactly as it is and read again next launch. What could be read stays in play.
      MemoryOnly(std::string(existed ? "cannot use " : "cannot create ") + p + " (" + error +
                 "); playing without saving this run, the file is left as it is");
      return false;
    default:
      break;
  }
  values_.clear();

  // Shown to be damaged, or not the game's: move it (and its journal) aside so nothing is lost for
  // good, and start over from the defaults. A link is not renamed (that would move the link, not
  // what it names).
  if (fs::is_symlink(link)) {
    MemoryOnly(std::string(p) + " is unreadable (" + error +
               ") and is a link, so it is left in place; progress of this run will not be kept");
    return false;
  }
  std::string aside = AsideName(path);
  fs::rename(path, aside, ec);
  if (ec) {
    MemoryOnly(std::string(p) + " is unreadable (" + error + ") and cannot be moved aside (" +
               ec.message() + "); progress of this run will not be kept");
    return false;
  }
  // The WAL goes with it, unless it is empty (opening a WAL-mode file makes one): then it holds
  // nothing to keep.
  std::error_code ignored;
  if (fs::is_regular_file(fs::symlink_status(path + "-wal", ignored))) {
    if (fs::file_size(path + "-wal", ignored) == 0)
      fs::remove(path + "-wal", ignored);
    else
      fs::rename(path + "-wal", aside + "-wal", ignored);
  }
  if (fs::is_regular_file(fs::symlink_status(path + "-shm", ignored)))
    fs::remove(path + "-shm", ignored);

  std::string again;
  if (OpenFile(path, again) != Fault::None) {
    CloseFile();
    values_.clear();
    MemoryOnly(std::string(p) + " was unreadable (" + error + "), moved to " + aside +
               ", and a new one cannot be made (" + again + "); progress will not be kept");
    return false;
  }
  path_ = path;
  LogError("save store: %s was unreadable (%s); moved it to %s and started from defaults", p,
           error.c_str(), aside.c_str());
  return true;
}

void SaveStore::Close() {
  if (!db_) return;
  Commit();
  CloseFile();
  path_.clear();
  pending_.clear();
  deleteAll_ = false;
}

// ---------------------------------------------------------------------------------------------
// Commit

bool SaveStore::WriteRow(const std::string& key, const Value& v) {
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  Type t = Type::None;
  if (const int* i = std::get_if<int>(&v)) {
    t = Type::Int;
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (const float* f = std::get_if<float>(&v)) {
    t = Type::Float;
    sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else if (const bool* b = std::get_if<bool>(&v)) {
    t = Type::Bool;
    sqlite3_bind_int(upsert_, 3, *b ? 1 : 0);
  } else {
    t = Type::String;
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  sqlite3_bind_text(upsert_, 2, TypeTag(t), -1, SQLITE_STATIC);
  bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return ok;
}

bool SaveStore::DeleteRow(const std::string& key) {
  sqlite3_reset(erase_);
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  bool ok = sqlite3_step(erase_) == SQLITE_DONE;
  sqlite3_reset(erase_);
  sqlite3_clear_bindings(erase_);
  return ok;
}

bool SaveStore::Commit() {
  if (!db_ || !HasPendingWrites()) return true;
  bool ok = Exec("BEGIN IMMEDIATE");
  if (ok && deleteAll_) ok = Exec("DELETE FROM save_values");
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
    ok = it->second ? WriteRow(it->first, *it->second) : DeleteRow(it->first);
  if (ok) ok = Exec("COMMIT");
  if (!ok) {
    std::string error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    // Once per run: a full disk would otherwise log every frame.
    if (!commitFailureLogged_)
      LogError("save store: cannot write %s (%s); will retry", path_.c_str(), error.c_str());
    commitFailureLogged_ = true;
    return false;
  }
  pending_.clear();
  deleteAll_ = false;
  commitFailureLogged_ = false;
  ++commits_;
  return true;
}

void HookSaveStoreCommit(Engine& engine) {
  engine.AddEndOfFrameListener([] { SaveStore::Get().Commit(); });
}

}  // namespace engine
