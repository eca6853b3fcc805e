// The save store: a persistent key-value store of typed values (int, float, bool, string) kept in
// one SQLite table.
//
// Guide:
//   1. The host opens the process-wide store once: `SaveStore::Get().Open()` (the default location,
//      $XDG_DATA_HOME/tintbox/save.db or ~/.local/share/tintbox/save.db) or `Open(path)`.
//      Before it is opened the store works in memory only.
//   2. The host hooks the commit to the end of every frame: `HookSaveStoreCommit(engine)`.
//   3. Game code reads and writes: `HasKey`, `GetInt(key, def)`, `SetInt(key, v)`, and so on.
//      Writes land in memory at once (the next read sees them) and are committed to disk in one
//      transaction at the end of the frame that made them, and on Close / at exit. A crash loses at
//      most the writes of the frame in progress, never part of a committed frame.
//
// Reading a key that holds another type than the one asked for gives the default. Every commit
// also writes a checksum of all the saved values (one row, same transaction), so damage that still
// parses is told from data. A file shown to be damaged (not a database, a failed integrity check,
// values that do not match their checksum, a database that is not the game's) is moved aside with
// its WAL, bytes untouched (save.db.corrupt-YYYYMMDD-HHMMSS), and the store starts over; when the
// set-aside file's values could still be read and match their checksum, they are carried over,
// else those of the newest copy set aside earlier that does.
// A WAL that does not belong to its database (another save's, or one older or newer than the
// database copied back beside it) is set aside, not replayed. Told() has what happened, for the
// player.
//
// A failure that may pass (a full disk, an I/O error, a lock, a read-only disk) never moves a
// file: the run plays on in memory from what could be read (the file is read by the store itself
// first, so a disk where SQLite cannot make its -shm still gives the saved progress), says so once
// and exposes it as Notice(). A commit that fails later keeps its writes: every following frame
// retries with everything since, and Notice() says progress is not being saved until one succeeds.
// The WAL is checkpointed every few commits, and again when a commit finds the disk full, so it
// stays small and a full disk does not stop every later commit. A path that names anything but a
// regular file (a folder, a device) is refused and left as it is.
//
// Does not: lock (main thread only), migrate formats, or watch the file for outside changes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Engine;

class SaveStore {
 public:
  enum class Type { None, Int, Float, Bool, String };

  SaveStore();
  ~SaveStore();  // commits and closes
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // The process-wide store that the game uses.
  static SaveStore& Get();

  // $XDG_DATA_HOME/tintbox (when set to an absolute path), else ~/.local/share/tintbox.
  static std::string DefaultDataFolder();
  // DefaultDataFolder() + "/save.db".
  static std::string DefaultPath();

  // Opens (creating folders and the file as needed) and loads the file; the values held in memory
  // before are replaced by the file's. A store that was open is committed and closed first. A
  // damaged file is set aside and the store starts empty. Returns false when no file is in use;
  // the store then keeps working in memory (with what could be read, if anything) and Notice()
  // says why.
  bool Open(const std::string& path);
  bool Open() { return Open(DefaultPath()); }
  // Why this run's progress is not being kept, in one line for a notice on screen; empty while
  // commits reach a file (and before any Open). Set by a failed Open and by a failed commit,
  // cleared by the next commit that succeeds.
  const std::string& Notice() const { return notice_; }
  // What the last Open did about a damaged save (set aside, progress carried over from it, a WAL
  // left out), in a few words for the player (the log has the paths); empty when nothing happened.
  const std::string& Told() const { return told_; }
  // Writes of this run that no file holds: made while memory-only after an Open, or still pending
  // when a commit or Close failed. A headless run ends non-zero on it.
  bool Unsaved() const { return unsaved_ || (db_ && failing_); }
  // The last Open named something other than a regular file (a folder, a device): a start-up
  // error for the host, which should stop with Notice() as its message and a non-zero exit (the
  // store does not log it itself).
  bool Refused() const { return refused_; }

  // What stood in the way of using a file (for the store's own decisions).
  enum class Fault { None, Damaged, Foreign, Busy, ReadOnly, Io };
  // What the store itself read from a file (and its WAL) before SQLite opens it.
  struct Snapshot;
  // Commits and closes the file; the values stay in memory and later writes are memory-only.
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  // The file in use (empty when memory-only).
  const std::string& Path() const { return path_; }

  bool HasKey(const std::string& key) const;
  Type TypeOf(const std::string& key) const;  // Type::None when absent
  std::vector<std::string> Keys() const;      // sorted

  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  bool GetBool(const std::string& key, bool def = false) const;
  std::string GetString(const std::string& key, const std::string& def = {}) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetBool(const std::string& key, bool value);
  void SetString(const std::string& key, const std::string& value);

  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes everything changed since the last commit in one transaction. Does nothing when nothing
  // changed or no file is open. On a failure the changes stay pending (the next commit retries)
  // and false is returned.
  bool Commit();
  bool HasPendingWrites() const { return deleteAll_ || !pending_.empty(); }
  // Commits that wrote to the file since the process started (a host that copies the file
  // elsewhere after each one, as the browser does, watches it change).
  std::uint64_t CommitCount() const { return commits_; }

  // Keys given a value by Set* since the last ClearWrittenKeys, in order of their first write
  // (for the headless state dump).
  const std::vector<std::string>& WrittenKeys() const { return written_; }
  void ClearWrittenKeys() { written_.clear(); }

 private:
  using Value = std::variant<int, float, bool, std::string>;
  using Values = std::map<std::string, Value>;

  static std::uint64_t Checksum(const Values& values);
  static Fault ReadRows(sqlite3* db, Values& out, std::string& error);
  static Snapshot ReadImage(std::string image);
  // The newest file set aside beside `path` (other than `skip`) whose values read whole and match
  // their checksum; `found` names it. An empty snapshot when there is none.
  static Snapshot NewestSoundAside(const std::string& path, const std::string& skip,
                                   std::string& found);
  bool CommitOnce(std::string& error, int& code);
  void Checkpoint(bool always = false);

  void Set(const std::string& key, Value v);
  const Value* Find(const std::string& key) const;
  Fault OpenFile(const std::string& path, std::string& error);
  Fault Load(std::string& error);
  void MemoryOnly(const std::string& line);
  bool Prepare(std::string& error);
  void CloseFile();
  bool Exec(const char* sql);
  bool WriteRow(const std::string& key, const Value& v);
  bool DeleteRow(const std::string& key);

  Values values_;
  // Changes since the last commit: a value to write, or nullopt for a deleted key.
  std::map<std::string, std::optional<Value>> pending_;
  bool deleteAll_ = false;  // DeleteAll since the last commit (applied before pending_)
  std::vector<std::string> written_;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* check_ = nullptr;
  // The checksum row: which store this is (random, made with it), the count of its commits, and
  // the count that the database file itself held when the current WAL began. A WAL belongs to a
  // database whose file holds a count between that base and the WAL's own count.
  std::int64_t storeId_ = 0, seq_ = 0, base_ = 0;
  int walFrames_ = 0;     // frames in the WAL after the last commit
  bool failing_ = false;  // the last commit failed; its writes are still pending
  bool opened_ = false;   // an Open was tried: from then on memory-only writes are unsaved
  bool unsaved_ = false;
  std::string told_;
  std::string notice_;
  bool refused_ = false;
  std::uint64_t commits_ = 0;
};

// Commits the process-wide store at the end of each of `engine`'s frames.
void HookSaveStoreCommit(Engine& engine);

}  // namespace engine
