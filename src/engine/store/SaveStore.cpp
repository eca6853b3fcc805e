// The save store on SQLite: one table of typed values, a write-behind map committed once a frame.
//
// Index:
//   [SECTION] Names and the store of the process
//   [SECTION] Writes in memory (the reads are in SaveStoreValues.cpp)
//   [SECTION] The checksum row
//   [SECTION] The file (reading, setting a damaged one aside, opening)
//   [SECTION] Commit
#include "engine/store/SaveStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/Engine.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// [SECTION] Names and the store of the process

namespace {

namespace fs = std::filesystem;

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with (INTEGER, REAL or TEXT); `type` tells an int from a bool.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS save_values ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS save_check (one INTEGER PRIMARY KEY CHECK (one = 1), "
    "store INTEGER NOT NULL, seq INTEGER NOT NULL, base INTEGER NOT NULL, sum INTEGER NOT NULL)";

// A save is a few KiB; anything far beyond that is not read into memory by the store itself (SQLite
// still opens it, without the checks that need the copy).
constexpr std::uintmax_t kImageCap = 64u << 20;
// Commits between checkpoints: the WAL stays at a few frames, so a disk that fills up later still
// has the WAL's own space to commit into.
constexpr int kCheckpointFrames = 8;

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
// [SECTION] Writes in memory (the reads are in SaveStoreValues.cpp)

void SaveStore::Set(const std::string& key, Value v) {
  bool seen = false;
  for (const std::string& k : written_)
    if (k == key) {
      seen = true;
      break;
    }
  if (!seen) written_.push_back(key);
  if (db_)
    pending_[key] = v;
  else if (opened_)
    unsaved_ = true;
  values_[key] = std::move(v);
}

void SaveStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  if (db_)
    pending_[key] = std::nullopt;
  else if (opened_)
    unsaved_ = true;
}

void SaveStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  if (db_)
    deleteAll_ = true;
  else if (opened_)
    unsaved_ = true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The checksum row

std::uint64_t SaveStore::Checksum(const Values& values) {
  // FNV-1a over each key and value with their lengths and types: no two different stores hash
  // the same bytes, and the order is the map's (sorted by key).
  std::uint64_t h = 1469598103934665603ull;
  auto bytes = [&h](const void* p, size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
  };
  auto u64 = [&bytes](std::uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    bytes(b, 8);
  };
  for (const auto& [key, v] : values) {
    u64(key.size());
    bytes(key.data(), key.size());
    u64(v.index());
    if (const int* i = std::get_if<int>(&v)) {
      u64(static_cast<std::uint64_t>(static_cast<std::int64_t>(*i)));
    } else if (const float* f = std::get_if<float>(&v)) {
      // The file keeps a float as a double; a NaN's payload need not survive the round trip.
      double d = std::isnan(*f) ? std::nan("") : static_cast<double>(*f);
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      u64(bits);
    } else if (const bool* b = std::get_if<bool>(&v)) {
      u64(*b ? 1 : 0);
    } else {
      const std::string& s = std::get<std::string>(v);
      u64(s.size());
      bytes(s.data(), s.size());
    }
  }
  return h;
}

namespace {

// The checksum row as read; `present` is false for a store written before it existed (or never
// committed), whose values are taken as they are.
struct Check {
  bool present = false;
  std::int64_t store = 0, seq = 0, base = 0, sum = 0;
};

SaveStore::Fault ClassifyDb(sqlite3* db, std::string& error);

// Reads the checksum row, if the table and the row are there.
SaveStore::Fault ReadCheck(sqlite3* db, Check& out, std::string& error) {
  out = Check{};
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT store, seq, base, sum FROM save_check WHERE one = 1", -1, &q,
                         nullptr) != SQLITE_OK) {
    // No such table: a store from before the checksum.
    if (std::strstr(sqlite3_errmsg(db), "no such table")) return SaveStore::Fault::None;
    return ClassifyDb(db, error);
  }
  int rc = sqlite3_step(q);
  if (rc == SQLITE_ROW) {
    for (int i = 0; i < 4; ++i)
      if (sqlite3_column_type(q, i) != SQLITE_INTEGER) rc = SQLITE_CORRUPT;
    if (rc == SQLITE_ROW) {
      out.present = true;
      out.store = sqlite3_column_int64(q, 0);
      out.seq = sqlite3_column_int64(q, 1);
      out.base = sqlite3_column_int64(q, 2);
      out.sum = sqlite3_column_int64(q, 3);
    }
  }
  sqlite3_finalize(q);
  if (rc == SQLITE_CORRUPT) {
    error = "its checksum row is garbled";
    return SaveStore::Fault::Damaged;
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return ClassifyDb(db, error);
  return SaveStore::Fault::None;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] The file (reading, setting a damaged one aside, opening)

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

SaveStore::Fault ClassifyDb(sqlite3* db, std::string& error) {
  error = sqlite3_errmsg(db);
  return Classify(sqlite3_extended_errcode(db));
}

// The first bytes of every SQLite database, and the two format bytes (18, 19) that must be 1
// (rollback journal) or 2 (WAL): any other value makes SQLite open the file read-only or not at
// all, so the store would never save again. Checked before SQLite opens the file, so a file that is
// not a database is set aside exactly as it was found.
bool HasDatabaseHeader(const std::string& image) {
  if (image.empty()) return true;  // an empty file is an empty database
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                  'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  if (image.size() < 100 || std::memcmp(image.data(), kMagic, sizeof kMagic) != 0) return false;
  for (int at : {18, 19})
    if (image[static_cast<size_t>(at)] != 1 && image[static_cast<size_t>(at)] != 2) return false;
  return true;
}

// Reads a whole small file. Returns false (errno set) when it cannot be read, or when it is larger
// than `cap` (errno = EFBIG).
bool ReadSmallFile(const std::string& path, std::uintmax_t cap, std::string& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > cap) {
      errno = EFBIG;
      ok = false;
      break;
    }
    out.append(buf, n);
  }
  if (ok && std::ferror(f)) ok = false;
  int saved = errno;
  std::fclose(f);
  errno = saved;
  return ok;
}

std::uint32_t Be32(const std::string& b, size_t at) {
  return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) |
         (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) |
         std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

// SQLite's WAL checksum: pairs of 32-bit words in the byte order the WAL's magic names.
void WalChecksum(const std::string& b, size_t at, size_t n, bool bigEndian, std::uint32_t& s0,
                 std::uint32_t& s1) {
  auto word = [&](size_t i) {
    std::uint32_t w = Be32(b, i);
    return bigEndian ? w : __builtin_bswap32(w);
  };
  for (size_t i = at; i + 8 <= at + n; i += 8) {
    s0 += word(i) + s1;
    s1 += word(i + 4) + s0;
  }
}

// Replays the committed frames of a WAL onto a copy of its database, as SQLite would: only frames
// with the header's salts and an unbroken running checksum count, up to the last commit frame.
// Returns the number of frames applied (0: nothing to replay, the WAL is empty or not valid).
int ReplayWal(const std::string& wal, std::string& image) {
  if (wal.size() < 32) return 0;
  std::uint32_t magic = Be32(wal, 0);
  if ((magic & 0xfffffffe) != 0x377f0682) return 0;
  bool big = (magic & 1) != 0;
  std::uint32_t pageSize = Be32(wal, 8);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return 0;
  std::uint32_t s0 = 0, s1 = 0;
  WalChecksum(wal, 0, 24, big, s0, s1);
  if (s0 != Be32(wal, 24) || s1 != Be32(wal, 28)) return 0;
  const std::uint32_t salt1 = Be32(wal, 16), salt2 = Be32(wal, 20);
  struct Frame {
    std::uint32_t page;
    size_t at;
  };
  std::vector<Frame> pending;
  std::string out = image;
  int applied = 0;
  const size_t frameSize = 24 + size_t(pageSize);
  for (size_t at = 32; at + frameSize <= wal.size(); at += frameSize) {
    std::uint32_t page = Be32(wal, at), commit = Be32(wal, at + 4);
    if (page == 0 || Be32(wal, at + 8) != salt1 || Be32(wal, at + 12) != salt2) break;
    WalChecksum(wal, at, 8, big, s0, s1);
    WalChecksum(wal, at + 24, pageSize, big, s0, s1);
    if (s0 != Be32(wal, at + 16) || s1 != Be32(wal, at + 20)) break;
    pending.push_back({page, at + 24});
    if (commit == 0) continue;
    // A commit frame: the transaction is whole, so its pages count.
    if (std::uintmax_t(commit) * pageSize > kImageCap) return 0;
    for (const Frame& f : pending) {
      if (f.page > commit) continue;
      size_t offset = size_t(f.page - 1) * pageSize;
      if (out.size() < offset + pageSize) out.resize(offset + pageSize, '\0');
      out.replace(offset, pageSize, wal, f.at, pageSize);
    }
    out.resize(size_t(commit) * pageSize, '\0');
    applied += static_cast<int>(pending.size());
    pending.clear();
  }
  if (applied > 0) image = std::move(out);
  return applied;
}

}  // namespace

// What one database image (a file, or a file with its WAL replayed) holds, read in memory.
struct SaveStore::Snapshot {
  Fault fault = Fault::None;  // None: the image is a sound store of the game's
  std::string error;
  Values values;
  Check check;
  bool verified() const { return fault == Fault::None && check.present; }
};

SaveStore::Fault SaveStore::ReadRows(sqlite3* db, Values& out, std::string& error) {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM save_values", -1, &q, nullptr) !=
      SQLITE_OK)
    return ClassifyDb(db, error);
  out.clear();
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    if (!key || !type) continue;
    int storage = sqlite3_column_type(q, 2);
    // Rows whose value does not fit their type are skipped: the game then sees its default.
    if (std::strcmp(type, "int") == 0 && storage == SQLITE_INTEGER) {
      sqlite3_int64 i = sqlite3_column_int64(q, 2);
      if (i >= INT32_MIN && i <= INT32_MAX) out[key] = Value(static_cast<int>(i));
    } else if (std::strcmp(type, "float") == 0 &&
               (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      out[key] = Value(static_cast<float>(sqlite3_column_double(q, 2)));
    } else if (std::strcmp(type, "bool") == 0 && storage == SQLITE_INTEGER) {
      out[key] = Value(sqlite3_column_int64(q, 2) != 0);
    } else if (std::strcmp(type, "string") == 0 && storage == SQLITE_TEXT) {
      out[key] = Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)),
                                   static_cast<size_t>(sqlite3_column_bytes(q, 2))));
    }
  }
  Fault fault = Fault::None;
  if (rc != SQLITE_DONE) fault = ClassifyDb(db, error);
  sqlite3_finalize(q);
  if (fault != Fault::None) out.clear();
  return fault;
}

namespace {

// The checks that tell a sound store of the game's from anything else, on an open connection:
// structure, the game's table and columns. Fault::None with `ours` false is an empty database.
SaveStore::Fault CheckStructure(sqlite3* db, bool& ours, std::string& error) {
  ours = false;
  // The file is tiny, so a full structural check is cheap and catches damage that the header
  // alone does not show.
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr) != SQLITE_OK)
    return ClassifyDb(db, error);
  int rc = sqlite3_step(q);
  if (rc != SQLITE_ROW) {
    sqlite3_finalize(q);
    return ClassifyDb(db, error);
  }
  const unsigned char* text = sqlite3_column_text(q, 0);
  bool sound = text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
  if (!sound) error = OneLine(text ? reinterpret_cast<const char*>(text) : "");
  sqlite3_finalize(q);
  if (!sound) return SaveStore::Fault::Damaged;

  // A store that holds anything must hold the game's table: another program's database (or a WAL
  // left beside the file by one) is not adopted and later overwritten.
  if (sqlite3_prepare_v2(db,
                         "SELECT count(*), count(CASE WHEN type = 'table' AND name = "
                         "'save_values' THEN 1 END) FROM sqlite_schema",
                         -1, &q, nullptr) != SQLITE_OK)
    return ClassifyDb(db, error);
  if (sqlite3_step(q) != SQLITE_ROW) {
    sqlite3_finalize(q);
    return ClassifyDb(db, error);
  }
  int objects = sqlite3_column_int(q, 0);
  ours = sqlite3_column_int(q, 1) != 0;
  sqlite3_finalize(q);
  if (objects > 0 && !ours) {
    error = "it holds another program's tables, not the game's";
    return SaveStore::Fault::Foreign;
  }
  if (ours) {
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM save_values LIMIT 0", -1, &q,
                           nullptr) != SQLITE_OK) {
      error = "its save table has other columns than the game's";
      return SaveStore::Fault::Foreign;
    }
    sqlite3_finalize(q);
  }
  return SaveStore::Fault::None;
}

}  // namespace

SaveStore::Snapshot SaveStore::ReadImage(std::string image) {
  Snapshot snap;
  if (image.empty()) return snap;
  // A private in-memory copy: SQLite must not look for a WAL or -shm of its own here.
  if (image.size() > 19) image[18] = image[19] = 1;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    snap.fault = Fault::Io;
    snap.error = "out of memory";
    sqlite3_close(db);
    return snap;
  }
  unsigned char* buf = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  if (!buf) {
    snap.fault = Fault::Io;
    snap.error = "out of memory";
    sqlite3_close(db);
    return snap;
  }
  std::memcpy(buf, image.data(), image.size());
  int rc = sqlite3_deserialize(db, "main", buf, static_cast<sqlite3_int64>(image.size()),
                               static_cast<sqlite3_int64>(image.size()),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) {
    snap.fault = Classify(rc);
    snap.error = sqlite3_errstr(rc);
    sqlite3_close(db);
    return snap;
  }
  bool ours = false;
  snap.fault = CheckStructure(db, ours, snap.error);
  if (snap.fault == Fault::None && ours) snap.fault = ReadRows(db, snap.values, snap.error);
  if (snap.fault == Fault::None && ours) snap.fault = ReadCheck(db, snap.check, snap.error);
  if (snap.fault == Fault::None && snap.check.present &&
      static_cast<std::uint64_t>(snap.check.sum) != Checksum(snap.values)) {
    snap.fault = Fault::Damaged;
    snap.error = "its values do not match their checksum";
  }
  // Nothing but the bytes can fail on a copy in memory.
  if (snap.fault == Fault::Io || snap.fault == Fault::Busy || snap.fault == Fault::ReadOnly)
    snap.fault = Fault::Damaged;
  if (snap.fault != Fault::None) snap.values.clear();
  sqlite3_close(db);
  return snap;
}

SaveStore::Fault SaveStore::OpenFile(const std::string& path, std::string& error) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return Classify(db_ ? sqlite3_extended_errcode(db_) : rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  auto failed = [&]() { return ClassifyDb(db_, error); };
  // Until the file is shown to be a sound store of ours, closing it must not fold a WAL into it:
  // a file set aside keeps the bytes it was found with.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  bool ours = false;
  Fault f = CheckStructure(db_, ours, error);
  if (f != Fault::None) return f;
  Check check;
  if (ours) {
    // Read before anything is written: should a write fail below, this run plays on with them.
    f = Load(error);
    if (f == Fault::None) f = ReadCheck(db_, check, error);
    if (f == Fault::None && check.present &&
        static_cast<std::uint64_t>(check.sum) != Checksum(values_)) {
      f = Fault::Damaged;
      error = "its values do not match their checksum";
    }
    if (f != Fault::None) {
      values_.clear();
      return f;
    }
  }
  storeId_ = check.present ? check.store : 0;
  seq_ = check.present ? check.seq : 0;
  base_ = check.present ? check.base : 0;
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
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, journal, -1, &q, nullptr) != SQLITE_OK) return failed();
  rc = sqlite3_step(q);
  const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(q, 0) : nullptr;
  bool switched = text && std::strcmp(reinterpret_cast<const char*>(text), expected) == 0;
  sqlite3_finalize(q);
  if (!switched) {
    if (rc != SQLITE_ROW) return failed();
    error = std::string("the file could not be switched to journal mode ") + expected;
    return Fault::Io;
  }
  if (!Exec("PRAGMA synchronous=NORMAL") || !Exec(kSchema)) return failed();
  // The store checkpoints by itself (Checkpoint()), so it knows what the database file holds.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int frames) {
        static_cast<SaveStore*>(self)->walFrames_ = frames;
        return SQLITE_OK;
      },
      this);
  if (!Prepare(error)) return Classify(sqlite3_extended_errcode(db_));
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Fault::None;
}

SaveStore::Fault SaveStore::Load(std::string& error) {
  Fault f = ReadRows(db_, values_, error);
  if (f != Fault::None) values_.clear();
  return f;
}

bool SaveStore::Prepare(std::string& error) {
  if (sqlite3_prepare_v3(db_,
                         "INSERT OR REPLACE INTO save_values(key, type, value) VALUES(?, ?, ?)", -1,
                         SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, "DELETE FROM save_values WHERE key = ?", -1,
                         SQLITE_PREPARE_PERSISTENT, &erase_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_,
                         "INSERT OR REPLACE INTO save_check(one, store, seq, base, sum) "
                         "VALUES(1, ?, ?, ?, ?)",
                         -1, SQLITE_PREPARE_PERSISTENT, &check_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SaveStore::CloseFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_finalize(check_);
  upsert_ = erase_ = check_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  walFrames_ = 0;
}

void SaveStore::MemoryOnly(const std::string& line) {
  notice_ = line;
  LogError("save store: %s", line.c_str());
}

namespace {

// Moves a file aside under `to`; an empty WAL holds nothing to keep and is removed instead.
void MoveWalAside(const std::string& from, const std::string& to) {
  std::error_code ignored;
  if (!fs::is_regular_file(fs::symlink_status(from, ignored))) return;
  if (fs::file_size(from, ignored) == 0)
    fs::remove(from, ignored);
  else
    fs::rename(from, to, ignored);
}

// Whether a WAL's replayed state continues the database file it was found beside: the same store,
// and the file holds a commit count the WAL went through (from where it began to its last commit).
// A store from before the checksum row has nothing to tell by, and is taken as it is.
bool WalBelongs(const Check& file, bool fileReadable, const Check& wal) {
  if (!wal.present) return !file.present;
  if (!fileReadable) return true;  // torn by a checkpoint in progress: the WAL is the state
  if (!file.present) return wal.base == 0;
  return file.store == wal.store && file.seq >= wal.base && file.seq <= wal.seq;
}

}  // namespace

bool SaveStore::Open(const std::string& path) {
  Close();
  values_.clear();
  pending_.clear();
  deleteAll_ = false;
  failing_ = false;
  unsaved_ = false;
  opened_ = true;
  notice_.clear();
  told_.clear();
  refused_ = false;
  storeId_ = seq_ = base_ = 0;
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

  // The store reads the file (and its WAL) itself first, before SQLite writes a byte: so it sees
  // damage that still parses, a WAL that is not this file's, and what a read-only disk still holds.
  std::string error;
  Fault fault = Fault::None;
  Snapshot state;          // what this run should start from, when readable
  bool haveState = false;  // `state` was read (the file or a sound WAL over it)
  std::string recovered;   // the file set aside below still gave its values
  std::string image;
  if (existed && ReadSmallFile(path, kImageCap, image)) {
    bool header = HasDatabaseHeader(image);
    Snapshot file = ReadImage(image);
    std::string wal;
    std::error_code walEc;
    bool walThere = fs::is_regular_file(fs::symlink_status(path + "-wal", walEc)) &&
                    ReadSmallFile(path + "-wal", kImageCap, wal);
    std::string replayed = image;
    int frames = walThere ? ReplayWal(wal, replayed) : 0;
    state = file;
    if (frames > 0) {
      Snapshot withWal = ReadImage(replayed);
      if (withWal.fault == Fault::None &&
          WalBelongs(file.check, file.fault == Fault::None, withWal.check)) {
        state = withWal;
      } else if (file.fault == Fault::None) {
        // The file alone is sound: play it, and keep the stray WAL beside a copy of the file (so
        // the pair can still be read by hand) rather than let SQLite replay it.
        std::string aside = AsideName(path);
        std::error_code copyEc;
        fs::copy_file(path, aside, copyEc);
        if (!copyEc) {
          fs::rename(path + "-wal", aside + "-wal", copyEc);
          std::error_code ignored;
          fs::remove(path + "-shm", ignored);
        }
        if (copyEc) {
          MemoryOnly(std::string(p) + " has a WAL that is not its own, which cannot be moved (" +
                     copyEc.message() + "); progress of this run will not be kept");
          values_ = file.values;
          return false;
        }
        told_ = "A stray journal beside the save was set aside";
        LogError(
            "save store: %s-wal is not %s's own (%s); moved it to %s-wal and read the "
            "save without it",
            p, p,
            withWal.fault == Fault::None ? "another save's or another time's"
                                         : withWal.error.c_str(),
            aside.c_str());
      } else {
        state = withWal;  // neither sound: the damage path below sets both aside
      }
    }
    haveState = state.fault == Fault::None;
    if (!header) {
      fault = Fault::Damaged;
      error = image.size() >= 16 && image.compare(0, 15, "SQLite format 3") == 0
                  ? "its header is damaged"
                  : "not a database";
      if (state.verified()) recovered = "ok";
    }
  }
  if (fault == Fault::None) {
    fault = OpenFile(path, error);
    // The copy read in memory has no I/O to fail: what failed there is the file itself, though
    // SQLite may call it an error of another kind ("unsupported file format", a column missing),
    // which would leave the store unused on every launch. Another process holding the file (its
    // writes can tear the copy) keeps it as it is.
    const bool shown = state.fault == Fault::Damaged || state.fault == Fault::Foreign;
    if (shown && fault != Fault::None && fault != Fault::Busy) {
      fault = state.fault;
      error = state.error;
    }
  }
  if (fault == Fault::None) {
    path_ = path;
    // A WAL replayed at open is folded in now, so the file alone holds what the run starts from.
    Checkpoint(true);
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
    case Fault::Io:
      // A read-only disk, a full one, a failing card: the file may be perfectly good, so it is
      // left exactly as it is and read again next launch. What could be read stays in play.
      if (haveState) values_ = state.values;
      if (fault == Fault::ReadOnly)
        MemoryOnly(std::string(p) + " is read-only; progress of this run will not be kept");
      else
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
    if (!recovered.empty()) values_ = state.values;
    MemoryOnly(std::string(p) + " is unreadable (" + error +
               ") and is a link, so it is left in place; progress of this run will not be kept");
    return false;
  }
  std::string aside = AsideName(path);
  fs::rename(path, aside, ec);
  if (ec) {
    if (!recovered.empty()) values_ = state.values;
    MemoryOnly(std::string(p) + " is unreadable (" + error + ") and cannot be moved aside (" +
               ec.message() + "); progress of this run will not be kept");
    return false;
  }
  MoveWalAside(path + "-wal", aside + "-wal");
  std::error_code ignored;
  if (fs::is_regular_file(fs::symlink_status(path + "-shm", ignored)))
    fs::remove(path + "-shm", ignored);

  std::string again;
  if (OpenFile(path, again) != Fault::None) {
    CloseFile();
    values_.clear();
    if (!recovered.empty()) values_ = state.values;
    MemoryOnly(std::string(p) + " was unreadable (" + error + "), moved to " + aside +
               ", and a new one cannot be made (" + again + "); progress will not be kept");
    return false;
  }
  path_ = path;
  if (!recovered.empty()) {
    // Its values were whole and matched their checksum: carry them over into the new file.
    values_ = state.values;
    for (const auto& [k, v] : values_) pending_[k] = v;
    Commit();
    told_ = "The save was damaged: set aside, progress read back";
    LogError(
        "save store: %s was damaged (%s); moved it to %s and carried over its %zu values, "
        "which matched their checksum",
        p, error.c_str(), aside.c_str(), values_.size());
    return true;
  }
  // An earlier set-aside copy that still reads whole and matches its checksum is the newest
  // progress known to be sound: offer it back rather than level 1.
  std::string earlier;
  Snapshot back = NewestSoundAside(path, aside, earlier);
  if (back.verified()) {
    values_ = back.values;
    for (const auto& [k, v] : values_) pending_[k] = v;
    Commit();
    told_ = "The save was damaged: set aside, progress read back from an earlier copy";
    LogError(
        "save store: %s was unreadable (%s); moved it to %s and carried over the %zu "
        "values of %s, which matched their checksum",
        p, error.c_str(), aside.c_str(), values_.size(), earlier.c_str());
    return true;
  }
  told_ = "The save was damaged: set aside, play starts over";
  LogError("save store: %s was unreadable (%s); moved it to %s and started from defaults", p,
           error.c_str(), aside.c_str());
  return true;
}

SaveStore::Snapshot SaveStore::NewestSoundAside(const std::string& path, const std::string& skip,
                                                std::string& found) {
  // Newest first by the time each was last written as a save (a rename keeps it).
  fs::path file(path);
  const std::string prefix = file.filename().string() + ".corrupt-";
  std::vector<std::pair<fs::file_time_type, std::string>> names;
  std::error_code ec;
  fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool wal = name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0;
    if (name.rfind(prefix, 0) != 0 || wal || it->path().string() == skip) continue;
    std::error_code statEc;
    if (!fs::is_regular_file(it->symlink_status(statEc))) continue;
    names.emplace_back(fs::last_write_time(it->path(), statEc), it->path().string());
  }
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a > b; });
  constexpr size_t kMostTried = 8;
  for (size_t i = 0; i < names.size() && i < kMostTried; ++i) {
    const std::string& name = names[i].second;
    std::string image, wal;
    if (!ReadSmallFile(name, kImageCap, image)) continue;
    if (ReadSmallFile(name + "-wal", kImageCap, wal)) ReplayWal(wal, image);
    Snapshot snap = ReadImage(image);
    if (snap.verified()) {
      found = name;
      return snap;
    }
  }
  return Snapshot{};
}

void SaveStore::Close() {
  if (!db_) return;
  if (!Commit()) unsaved_ = true;
  CloseFile();
  path_.clear();
  pending_.clear();
  deleteAll_ = false;
  failing_ = false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Commit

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

bool SaveStore::CommitOnce(std::string& error, int& code) {
  if (storeId_ == 0) {
    std::random_device rd;
    std::uint64_t id = (std::uint64_t(rd()) << 32) ^ rd() ^ std::uint64_t(std::time(nullptr));
    storeId_ = static_cast<std::int64_t>(id >> 1) | 1;
  }
  bool ok = Exec("BEGIN IMMEDIATE");
  if (ok && deleteAll_) ok = Exec("DELETE FROM save_values");
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
    ok = it->second ? WriteRow(it->first, *it->second) : DeleteRow(it->first);
  if (ok) {
    // The values in memory are the file's plus what this transaction writes.
    sqlite3_reset(check_);
    sqlite3_bind_int64(check_, 1, storeId_);
    sqlite3_bind_int64(check_, 2, seq_ + 1);
    sqlite3_bind_int64(check_, 3, base_);
    sqlite3_bind_int64(check_, 4, static_cast<std::int64_t>(Checksum(values_)));
    ok = sqlite3_step(check_) == SQLITE_DONE;
    sqlite3_reset(check_);
  }
  if (ok) ok = Exec("COMMIT");
  if (!ok) {
    error = sqlite3_errmsg(db_);
    code = sqlite3_extended_errcode(db_);
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    return false;
  }
  ++seq_;
  return true;
}

void SaveStore::Checkpoint(bool always) {
  if (!db_ || (walFrames_ == 0 && !always)) return;
  int log = 0, done = 0;
  if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &done) == SQLITE_OK &&
      done == log) {
    // Everything is in the database file now: the next commit starts the WAL over from it.
    base_ = seq_;
    walFrames_ = 0;
  }
}

bool SaveStore::Commit() {
  if (!db_ || !HasPendingWrites()) return true;
  std::string error;
  int code = 0;
  bool ok = CommitOnce(error, code);
  if (!ok && (code & 0xff) == SQLITE_FULL && walFrames_ > 0) {
    // The WAL could not grow: fold it into the database, and the commit reuses its space.
    Checkpoint();
    if (walFrames_ == 0) ok = CommitOnce(error, code);
  }
  if (!ok) {
    // Said once while it lasts: a full disk would otherwise log every frame. The writes stay
    // pending, so each later frame retries with everything since.
    if (!failing_) {
      LogError("save store: cannot write %s (%s); will retry every frame", path_.c_str(),
               error.c_str());
      notice_ = "cannot write " + path_ + " (" + error + "); progress is not being saved";
    }
    failing_ = true;
    return false;
  }
  if (failing_) {
    LogError("save store: %s is written again; nothing was lost", path_.c_str());
    notice_.clear();
  }
  pending_.clear();
  deleteAll_ = false;
  failing_ = false;
  ++commits_;
  if (walFrames_ >= kCheckpointFrames) Checkpoint();
  return true;
}

void HookSaveStoreCommit(Engine& engine) {
  engine.AddEndOfFrameListener([] { SaveStore::Get().Commit(); });
}

}  // namespace engine
