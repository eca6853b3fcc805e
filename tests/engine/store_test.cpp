// The save store: typed values and defaults, commits and persistence, damaged files, the default
// location, and whole-frame atomicity when the process is killed mid-stream.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tintbox-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/save.db";
    SetLogListener([this](bool, const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    SetLogListener(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Reads one stored value straight from the file, bypassing the store's memory.
  std::string RawValue(const std::string& key) {
    sqlite3* db = nullptr;
    std::string out = "<absent>";
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      sqlite3_prepare_v2(db, "SELECT value FROM save_values WHERE key = ?", -1, &q, nullptr);
      sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (q && sqlite3_step(q) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
      sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return out;
  }

  std::vector<fs::path> AsideFiles() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("save.db.corrupt-", 0) == 0) out.push_back(e.path());
    return out;
  }

  std::string dir_, path_;
  std::vector<std::string> log_;
};

TEST_F(StoreTest, ReadsGiveTheStoredTypeOnlyAndTheDefaultOtherwise) {
  SaveStore s;  // memory-only: the typing rules are the same as with a file
  s.SetInt("i", 42);
  s.SetFloat("f", 2.5f);
  s.SetBool("b", true);
  s.SetString("s", "text");

  EXPECT_EQ(s.GetInt("i", -1), 42);
  EXPECT_FLOAT_EQ(s.GetFloat("f", -1), 2.5f);
  EXPECT_TRUE(s.GetBool("b", false));
  EXPECT_EQ(s.GetString("s", "def"), "text");

  // Every key read as every other type gives the default passed in.
  for (const char* key : {"i", "f", "b", "s", "missing"}) {
    SCOPED_TRACE(key);
    std::string k = key;
    if (k != "i") {
      EXPECT_EQ(s.GetInt(k, -7), -7);
    }
    if (k != "f") {
      EXPECT_FLOAT_EQ(s.GetFloat(k, -7.5f), -7.5f);
    }
    if (k != "b") {
      EXPECT_TRUE(s.GetBool(k, true));
      EXPECT_FALSE(s.GetBool(k, false));
    }
    if (k != "s") {
      EXPECT_EQ(s.GetString(k, "def"), "def");
    }
  }

  EXPECT_TRUE(s.HasKey("b"));
  EXPECT_FALSE(s.HasKey("missing"));
  EXPECT_FALSE(s.HasKey("I"));  // keys are case-sensitive
  EXPECT_EQ(s.TypeOf("f"), SaveStore::Type::Float);
  EXPECT_EQ(s.TypeOf("missing"), SaveStore::Type::None);

  // A write of another type replaces the value and its type.
  s.SetBool("i", false);
  EXPECT_EQ(s.GetInt("i", -1), -1);
  EXPECT_FALSE(s.GetBool("i", true));

  s.DeleteKey("i");
  EXPECT_FALSE(s.HasKey("i"));
  s.DeleteAll();
  EXPECT_TRUE(s.Keys().empty());
  EXPECT_FALSE(s.IsOpen());
  EXPECT_TRUE(s.Commit());
}

TEST_F(StoreTest, ValuesSurviveReopenWithTheirTypes) {
  {
    SaveStore s;
    ASSERT_TRUE(s.Open(path_));
    s.SetInt("Level", 7);
    s.SetInt("Neg", -2147483647 - 1);
    s.SetFloat("Up_VALUE", 0.1f);
    s.SetBool("Sound", false);
    s.SetString("Name", std::string("a\0b", 3));
    s.SetInt("Gone", 1);
    s.Commit();
    s.DeleteKey("Gone");
    // No explicit commit: closing (here the destructor) commits.
  }
  SaveStore s;
  ASSERT_TRUE(s.Open(path_));
  EXPECT_EQ(s.GetInt("Level", 1), 7);
  EXPECT_EQ(s.GetInt("Neg", 0), -2147483647 - 1);
  EXPECT_EQ(s.GetFloat("Up_VALUE", 0), 0.1f);  // exact, not merely close
  EXPECT_TRUE(s.HasKey("Sound"));
  EXPECT_FALSE(s.GetBool("Sound", true));
  EXPECT_EQ(s.GetInt("Sound", 5), 5);
  EXPECT_EQ(s.GetString("Name"), std::string("a\0b", 3));
  EXPECT_FALSE(s.HasKey("Gone"));
  EXPECT_TRUE(log_.empty());

  s.DeleteAll();
  s.SetInt("After", 1);
  s.Close();
  ASSERT_TRUE(s.Open(path_));
  EXPECT_EQ(s.Keys(), std::vector<std::string>{"After"});
}

TEST_F(StoreTest, WritesReachTheFileOnlyAtCommit) {
  SaveStore s;
  ASSERT_TRUE(s.Open(path_));
  s.SetInt("Money", 10);
  EXPECT_EQ(s.GetInt("Money"), 10);  // seen at once in memory
  EXPECT_TRUE(s.HasPendingWrites());
  EXPECT_EQ(RawValue("Money"), "<absent>");
  ASSERT_TRUE(s.Commit());
  EXPECT_FALSE(s.HasPendingWrites());
  EXPECT_EQ(RawValue("Money"), "10");

  s.SetInt("Money", 20);
  s.SetInt("Money", 30);
  EXPECT_EQ(RawValue("Money"), "10");
  s.Commit();
  EXPECT_EQ(RawValue("Money"), "30");
}

TEST_F(StoreTest, EngineCommitsTheSharedStoreAtTheEndOfEachFrame) {
  SaveStore& store = SaveStore::Get();
  ASSERT_TRUE(store.Open(path_));
  {
    Engine engine;
    HookSaveStoreCommit(engine);
    store.SetInt("LastInterstitial", 1234);
    EXPECT_EQ(RawValue("LastInterstitial"), "<absent>");
    engine.Frame(1.0f / 60);
    EXPECT_EQ(RawValue("LastInterstitial"), "1234");
  }
  store.Close();
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(store.GetInt("LastInterstitial"), 1234);  // closing keeps the values in memory
}

TEST_F(StoreTest, WrittenKeysListEachKeyOnceInFirstWriteOrder) {
  SaveStore s;
  s.SetInt("Money", 1);
  s.SetBool("Sound", true);
  s.SetInt("Money", 2);
  EXPECT_EQ(s.WrittenKeys(), (std::vector<std::string>{"Money", "Sound"}));
  s.ClearWrittenKeys();
  s.SetFloat("X_VALUE", 1);
  EXPECT_EQ(s.WrittenKeys(), std::vector<std::string>{"X_VALUE"});
}

TEST_F(StoreTest, MissingFileAndFoldersAreCreatedQuietly) {
  std::string nested = dir_ + "/a/b/save.db";
  SaveStore s;
  ASSERT_TRUE(s.Open(nested));
  EXPECT_TRUE(s.Keys().empty());
  s.SetInt("Level", 2);
  s.Close();
  EXPECT_TRUE(fs::exists(nested));
  EXPECT_TRUE(log_.empty());

  // A bare file name (`--save s.db`) is a file in the working folder, which has no parent to make.
  fs::path was = fs::current_path();
  fs::current_path(dir_);
  SaveStore bare;
  bool opened = bare.Open("bare.db");
  bare.SetInt("Level", 3);
  bare.Close();
  fs::current_path(was);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(fs::exists(dir_ + "/bare.db"));
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(StoreTest, DamagedFilesAreSetAsideAndPlayStartsFromDefaults) {
  auto writeBytes = [this](const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
  };
  // A real store whose second page (the table) is overwritten: the header is fine, the data not.
  auto damagedTable = [this] {
    {
      SaveStore s;
      s.Open(path_);
      for (int i = 0; i < 50; ++i) s.SetInt("k" + std::to_string(i), i);
    }
    std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096);
    f << std::string(4096, '\x5a');
  };
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"garbage", [&] { writeBytes("not a database, just some bytes \x01\x02\x03\xff"); }},
      {"header-then-junk",
       [&] { writeBytes(std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')); }},
      {"damaged-table", damagedTable},
      // In rollback mode the open would switch the file to WAL, changing its header, if the check
      // did not come first.
      {"damaged-table-rollback-journal",
       [&] {
         damagedTable();
         std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(18);
         f << std::string("\x01\x01", 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& f : AsideFiles()) fs::remove(f);
    fs::remove(path_);
    c.make();
    std::ifstream before(path_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    log_.clear();

    SaveStore s;
    EXPECT_TRUE(s.Open(path_));
    EXPECT_TRUE(s.IsOpen());
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_EQ(s.GetInt("Level", 1), 1);

    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("save.db.corrupt-"), std::string::npos) << log_[0];

    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, bytes);  // the old bytes are kept untouched beside

    // The new file works as usual.
    s.SetInt("Level", 3);
    s.Close();
    ASSERT_TRUE(s.Open(path_));
    EXPECT_EQ(s.GetInt("Level", 1), 3);
  }
}

TEST_F(StoreTest, SecondDamagedFileInTheSameSecondGetsItsOwnName) {
  for (int i = 0; i < 2; ++i) {
    fs::remove(path_);
    std::ofstream(path_, std::ios::binary) << "junk junk junk junk junk junk " << i;
    SaveStore s;
    s.Open(path_);
  }
  EXPECT_EQ(AsideFiles().size(), 2u);
}

TEST_F(StoreTest, DefaultLocationFollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", "/data/x", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(SaveStore::DefaultPath(), "/data/x/tintbox/save.db");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(SaveStore::DefaultPath(), "/home/p/.local/share/tintbox/save.db");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SaveStore::DefaultDataFolder(), "/home/p/.local/share/tintbox");

  if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  if (oldHome)
    setenv("HOME", keepHome.c_str(), 1);
  else
    unsetenv("HOME");
}

// A child process writes frames of kKeys keys, each key holding the frame number, and commits
// each frame; it reports each committed frame through a pipe. It is killed at some point in the
// stream. Every key must then hold one and the same frame number, no older than the last frame it
// reported as committed.
TEST_F(StoreTest, KilledMidStreamLeavesWholeFramesOnly) {
  constexpr int kKeys = 200;
  const int delaysUs[] = {0, 150, 400, 900, 1700};
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    fs::remove(path_);
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SetLogListener(nullptr);
      SaveStore s;
      if (!s.Open(path_)) _exit(3);
      for (int frame = 1;; ++frame) {
        for (int k = 0; k < kKeys; ++k) s.SetInt("key" + std::to_string(k), frame);
        if (!s.Commit()) _exit(4);
        if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(5);
      }
    }
    close(fds[1]);
    int reported = 0, frame = 0;
    // Let it commit a few frames, then kill it at a different moment each round.
    while (reported < 5 + round * 3 && read(fds[0], &frame, sizeof frame) == sizeof frame)
      reported = frame;
    usleep(static_cast<useconds_t>(delaysUs[round]));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
    while (read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
    close(fds[0]);
    ASSERT_GE(reported, 5 + round * 3);

    SaveStore s;
    ASSERT_TRUE(s.Open(path_));
    ASSERT_TRUE(log_.empty()) << log_[0];
    int first = s.GetInt("key0", -1);
    EXPECT_GE(first, reported);
    for (int k = 1; k < kKeys; ++k)
      ASSERT_EQ(s.GetInt("key" + std::to_string(k), -1), first) << "key" << k;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Faults at open: only a file shown to be damaged moves; anything else is left as it was found.

namespace {

// An SQLite VFS over the default one that fails chosen operations while armed: the store opens
// through it unchanged, so these tests drive the real open path with a full disk or a failing card.
class FaultVfs {
 public:
  int failWrites = 0;  // result code for every write and truncate, 0 = pass
  int failShm = 0;     // result code for mapping the shared-memory file, 0 = pass
  int failGrow = 0;    // result code for a write past a file's end: a full disk, 0 = pass

  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "tintbox-fault";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultVfs::Open;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) {
      return Self(v)->real_->xDelete(Self(v)->real_, name, sync);
    };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return Self(v)->real_->xAccess(Self(v)->real_, name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
      return Self(v)->real_->xFullPathname(Self(v)->real_, name, n, out);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }

 private:
  struct File {
    sqlite3_file base;
    FaultVfs* owner;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static FaultVfs* Self(sqlite3_vfs* v) { return static_cast<FaultVfs*>(v->pAppData); }
  static File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* out) {
    File* f = F(file);
    f->owner = Self(v);
    f->base.pMethods = nullptr;
    int rc = f->owner->real_->xOpen(f->owner->real_, name, f->real(), flags, out);
    if (f->real()->pMethods) {
      f->owner->methods_ = *f->real()->pMethods;
      f->owner->methods_.xClose = [](sqlite3_file* x) {
        return F(x)->real()->pMethods->xClose(F(x)->real());
      };
      f->owner->methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 at) {
        return F(x)->real()->pMethods->xRead(F(x)->real(), b, n, at);
      };
      f->owner->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 at) {
        if (int code = F(x)->owner->failWrites) return code;
        if (int code = F(x)->owner->failGrow) {
          sqlite3_int64 size = 0;
          F(x)->real()->pMethods->xFileSize(F(x)->real(), &size);
          if (at + n > size) return code;
        }
        return F(x)->real()->pMethods->xWrite(F(x)->real(), b, n, at);
      };
      f->owner->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) {
        if (int code = F(x)->owner->failWrites) return code;
        return F(x)->real()->pMethods->xTruncate(F(x)->real(), size);
      };
      f->owner->methods_.xSync = [](sqlite3_file* x, int flags) {
        return F(x)->real()->pMethods->xSync(F(x)->real(), flags);
      };
      f->owner->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) {
        return F(x)->real()->pMethods->xFileSize(F(x)->real(), size);
      };
      f->owner->methods_.xLock = [](sqlite3_file* x, int l) {
        return F(x)->real()->pMethods->xLock(F(x)->real(), l);
      };
      f->owner->methods_.xUnlock = [](sqlite3_file* x, int l) {
        return F(x)->real()->pMethods->xUnlock(F(x)->real(), l);
      };
      f->owner->methods_.xCheckReservedLock = [](sqlite3_file* x, int* out) {
        return F(x)->real()->pMethods->xCheckReservedLock(F(x)->real(), out);
      };
      f->owner->methods_.xFileControl = [](sqlite3_file* x, int op, void* arg) {
        return F(x)->real()->pMethods->xFileControl(F(x)->real(), op, arg);
      };
      f->owner->methods_.xSectorSize = [](sqlite3_file* x) {
        return F(x)->real()->pMethods->xSectorSize(F(x)->real());
      };
      f->owner->methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
        return F(x)->real()->pMethods->xDeviceCharacteristics(F(x)->real());
      };
      f->owner->methods_.xShmMap = [](sqlite3_file* x, int pg, int sz, int ext,
                                      void volatile** out) {
        if (int code = F(x)->owner->failShm) return code;
        return F(x)->real()->pMethods->xShmMap(F(x)->real(), pg, sz, ext, out);
      };
      f->owner->methods_.xShmLock = [](sqlite3_file* x, int at, int n, int flags) {
        return F(x)->real()->pMethods->xShmLock(F(x)->real(), at, n, flags);
      };
      f->owner->methods_.xShmBarrier = [](sqlite3_file* x) {
        F(x)->real()->pMethods->xShmBarrier(F(x)->real());
      };
      f->owner->methods_.xShmUnmap = [](sqlite3_file* x, int del) {
        return F(x)->real()->pMethods->xShmUnmap(F(x)->real(), del);
      };
      f->owner->methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 at, int n, void** out) {
        return F(x)->real()->pMethods->xFetch(F(x)->real(), at, n, out);
      };
      f->owner->methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 at, void* p) {
        return F(x)->real()->pMethods->xUnfetch(F(x)->real(), at, p);
      };
      f->base.pMethods = &f->owner->methods_;
    }
    return rc;
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  sqlite3_io_methods methods_{};
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs SQL straight on a database file, outside the store.
void RawSql(const std::string& path, const char* sql, bool keepWal = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

TEST_F(StoreTest, ATransientErrorAtOpenLeavesAGoodFileAloneAndPlaysOnInMemory) {
  struct Case {
    const char* what;
    bool rollbackJournal;  // the file is in rollback mode, so opening switches it to WAL
    int failWrites, failShm;
    bool valuesRead;  // the values could be read before the failure
  };
  const Case cases[] = {
      {"the disk is full when the WAL switch writes", true, SQLITE_FULL, 0, true},
      {"an I/O error when the WAL switch writes", true, SQLITE_IOERR_WRITE, 0, true},
      // The store reads the file itself before SQLite needs its -shm.
      {"the shared-memory file cannot be made", false, 0, SQLITE_IOERR_SHMOPEN, true},
      {"the shared-memory file cannot grow", false, 0, SQLITE_IOERR_SHMSIZE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
    {
      SaveStore s;
      ASSERT_TRUE(s.Open(path_));
      s.SetInt("Level", 7);
    }
    if (c.rollbackJournal) RawSql(path_, "PRAGMA journal_mode=DELETE");
    std::string before = FileBytes(path_);
    log_.clear();
    {
      FaultVfs faults;
      faults.failWrites = c.failWrites;
      faults.failShm = c.failShm;
      SaveStore s;
      EXPECT_FALSE(s.Open(path_));
      EXPECT_FALSE(s.IsOpen());
      EXPECT_FALSE(s.Refused());
      EXPECT_FALSE(s.Notice().empty());
      EXPECT_EQ(log_.size(), 1u);  // said once
      if (c.valuesRead) {
        EXPECT_EQ(s.GetInt("Level", 1), 7);
      }
      s.SetInt("Level", 8);  // plays on in memory
      EXPECT_EQ(s.GetInt("Level", 1), 8);
    }
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(FileBytes(path_), before);
    // The next launch, disk fine again, finds the progress where it was.
    SaveStore s;
    ASSERT_TRUE(s.Open(path_));
    EXPECT_EQ(s.GetInt("Level", 1), 7);
    EXPECT_TRUE(s.Notice().empty());
  }
}

TEST_F(StoreTest, APathThatIsNotARegularFileIsRefusedAndLeftAlone) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path, const std::string& dir);
    bool (*still)(const fs::path&);
  };
  const Case cases[] = {
      {"a folder", [](const std::string& p, const std::string&) { fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
      {"a named pipe",
       [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
      {"a link to a folder",
       [](const std::string& p, const std::string& dir) {
         fs::create_directory(dir + "/elsewhere");
         fs::create_directory_symlink(dir + "/elsewhere", p);
       },
       [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(path_, ec);
    fs::remove_all(dir_ + "/elsewhere", ec);
    c.make(path_, dir_);
    log_.clear();
    SaveStore s;
    EXPECT_FALSE(s.Open(path_));
    EXPECT_TRUE(s.Refused());
    EXPECT_NE(s.Notice().find("not a save file"), std::string::npos) << s.Notice();
    EXPECT_TRUE(log_.empty());  // the host reports it, as its start-up error
    EXPECT_TRUE(c.still(path_));
    EXPECT_TRUE(AsideFiles().empty());
    // The run still works in memory.
    s.SetInt("Level", 2);
    EXPECT_EQ(s.GetInt("Level", 1), 2);
  }
}

TEST_F(StoreTest, ADatabaseThatIsNotTheGamesIsSetAside) {
  const std::string other = dir_ + "/other.db";
  RawSql(other, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('keep me')");
  fs::copy_file(other, path_);
  std::string before = FileBytes(path_);
  SaveStore s;
  ASSERT_TRUE(s.Open(path_));
  EXPECT_TRUE(s.Keys().empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("another program"), std::string::npos) << log_[0];
  std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(FileBytes(aside[0].string()), before);
  s.SetInt("Level", 3);
  s.Close();
  ASSERT_TRUE(s.Open(path_));
  EXPECT_EQ(s.GetInt("Level", 1), 3);
}

// A copy of a live store's file and WAL, as a crash would leave them.
void CrashImage(const std::string& from, const std::string& to) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal"}) {
    fs::remove(to + suffix, ec);
    fs::copy_file(from + suffix, to + suffix, ec);
  }
  fs::remove(to + "-shm", ec);
}

// A WAL is replayed only onto the database it continues: one from another save, or from this save
// at another time (a backed-up file copied back beside an old WAL), is set aside and the file is
// read alone; the player is told.
TEST_F(StoreTest, AWalThatIsNotTheFilesOwnIsSetAsideNotReplayed) {
  const std::string live = dir_ + "/live.db", backup = dir_ + "/backup.db";
  const std::string otherLive = dir_ + "/other-live.db", otherCrash = dir_ + "/other-crash.db";
  const std::string crash = dir_ + "/crash.db";
  {
    SaveStore s;
    ASSERT_TRUE(s.Open(live));
    s.SetInt("Level", 42);
    s.Commit();
    s.Close();
    fs::copy_file(live, backup);
    ASSERT_TRUE(s.Open(live));
    // Long enough that the file has been checkpointed past the backup since.
    for (int level = 43; level <= 80; ++level) {
      s.SetInt("Level", level);
      ASSERT_TRUE(s.Commit());
    }
    CrashImage(live, crash);  // level 80, the last commits only in the WAL
    SaveStore other;
    ASSERT_TRUE(other.Open(otherLive));
    other.SetInt("Level", 99);
    ASSERT_TRUE(other.Commit());
    CrashImage(otherLive, otherCrash);
  }
  struct Case {
    const char* what;
    std::string file, wal;
    int level;
    bool walKept;  // the WAL belongs and is replayed
  };
  const Case cases[] = {
      {"the file's own WAL after a crash", crash, crash + "-wal", 80, true},
      {"the backup copied back beside a newer WAL", backup, crash + "-wal", 42, false},
      {"another save's WAL", crash, otherCrash + "-wal", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    for (auto& f : AsideFiles()) fs::remove(f, ec);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
    fs::copy_file(c.file, path_);
    fs::copy_file(c.wal, path_ + "-wal");
    std::string walBytes = FileBytes(path_ + "-wal");
    log_.clear();
    SaveStore s;
    ASSERT_TRUE(s.Open(path_));
    if (c.file == crash && !c.walKept) {
      // The crash image's file alone holds what was checkpointed before its WAL.
      EXPECT_LT(s.GetInt("Level", 1), 80);
      EXPECT_GT(s.GetInt("Level", 1), 42);
    } else {
      EXPECT_EQ(s.GetInt("Level", 1), c.level);
    }
    EXPECT_EQ(s.Told().empty(), c.walKept) << s.Told();
    std::vector<fs::path> aside = AsideFiles();
    if (c.walKept) {
      EXPECT_TRUE(aside.empty());
      EXPECT_TRUE(log_.empty());
    } else {
      ASSERT_EQ(aside.size(), 2u);  // the stray WAL, beside a copy of the file it was found with
      std::sort(aside.begin(), aside.end());
      EXPECT_EQ(FileBytes(aside[1].string()), walBytes);
      EXPECT_EQ(log_.size(), 1u);
    }
    // Either way the store saves on from there.
    s.SetInt("Level", 50);
    s.Close();
    ASSERT_TRUE(s.Open(path_));
    EXPECT_EQ(s.GetInt("Level", 1), 50);
  }
}

// Damage that SQLite still reads as data: the checksum row tells it apart. A file whose values are
// whole but which SQLite would only open read-only (a garbled format byte) is set aside and its
// values carried over.
TEST_F(StoreTest, ValuesThatDoNotMatchTheirChecksumAreDamage) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
    bool carriedOver;
  };
  const Case cases[] = {
      {"a value changed behind the store's back",
       [](const std::string& p) {
         RawSql(p, "UPDATE save_values SET value = 99 WHERE key = 'Level'");
       },
       false},
      {"a row gone",
       [](const std::string& p) { RawSql(p, "DELETE FROM save_values WHERE key = 'Money'"); },
       false},
      {"the file one byte short",
       [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 1); }, false},
      // SQLite calls these an error of the query, not of the file: the store would otherwise
      // play unsaved on every launch.
      {"the checksum table's schema garbled",
       [](const std::string& p) {
         std::string bytes = FileBytes(p);
         size_t at = bytes.find("base INTEGER");
         ASSERT_NE(at, std::string::npos);
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(static_cast<std::streamoff>(at));
         f.put('c');
       },
       false},
      {"the schema format number garbled",
       [](const std::string& p) {
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(47);
         f.put('\x84');
       },
       false},
      {"format byte 18 garbled",
       [](const std::string& p) {
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(18);
         f.put('\x07');
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    for (auto& f : AsideFiles()) fs::remove(f, ec);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
    {
      SaveStore s;
      ASSERT_TRUE(s.Open(path_));
      s.SetInt("Level", 42);
      s.SetInt("Money", 1234);
      // Enough values that the table's last page is not wholly zero, as a short file would make it.
      for (int i = 0; i < 200; ++i) s.SetString("Filler" + std::to_string(i), std::string(20, 'x'));
    }
    c.damage(path_);
    log_.clear();
    SaveStore s;
    ASSERT_TRUE(s.Open(path_));
    EXPECT_EQ(s.GetInt("Level", 1), c.carriedOver ? 42 : 1);
    EXPECT_EQ(s.GetInt("Money", 0), c.carriedOver ? 1234 : 0);
    EXPECT_EQ(AsideFiles().size(), 1u);
    EXPECT_FALSE(s.Told().empty());
    EXPECT_EQ(log_.size(), 1u);
    s.SetInt("Level", 43);
    s.Close();
    ASSERT_TRUE(s.Open(path_));
    EXPECT_EQ(s.GetInt("Level", 1), 43);
    EXPECT_TRUE(s.Told().empty());
  }
}

// A damaged save with nothing readable in it: the newest copy set aside earlier that still reads
// whole and matches its checksum is offered back; one without a checksum (or garbled) is not.
TEST_F(StoreTest, ASoundEarlierSetAsideCopyIsOfferedBack) {
  {
    SaveStore s;
    ASSERT_TRUE(s.Open(path_));
    s.SetInt("Level", 30);
  }
  fs::rename(path_, path_ + ".corrupt-20260101-000000");  // older, sound
  {
    SaveStore s;
    ASSERT_TRUE(s.Open(path_));
    s.SetInt("Level", 40);
  }
  fs::rename(path_, path_ + ".corrupt-20260201-000000");  // newer, sound
  RawSql(path_ + ".corrupt-20260301-000000",
         "CREATE TABLE save_values (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
         "WITHOUT ROWID; INSERT INTO save_values VALUES('Level', 'int', 99)");  // no checksum
  fs::last_write_time(path_ + ".corrupt-20260101-000000",
                      fs::file_time_type::clock::now() - std::chrono::hours(48));
  fs::last_write_time(path_ + ".corrupt-20260201-000000",
                      fs::file_time_type::clock::now() - std::chrono::hours(24));
  std::ofstream(path_, std::ios::binary) << "garbage, not a database at all";
  log_.clear();
  SaveStore s;
  ASSERT_TRUE(s.Open(path_));
  EXPECT_EQ(s.GetInt("Level", 1), 40);
  EXPECT_NE(s.Told().find("earlier copy"), std::string::npos) << s.Told();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("20260201"), std::string::npos) << log_[0];
  s.Close();
  ASSERT_TRUE(s.Open(path_));
  EXPECT_EQ(s.GetInt("Level", 1), 40);
}

// A full disk: every commit that would grow a file fails. The WAL stays small and is reused, so
// commits go on; when even that fails, the writes wait and go out with the next commit that works,
// and the notice is up while they wait.
TEST_F(StoreTest, AFullDiskLosesNothingThatCanBeWrittenLater) {
  FaultVfs faults;
  SaveStore s;
  ASSERT_TRUE(s.Open(path_));
  for (int i = 0; i < 4; ++i) {
    s.SetInt("Warm", i);
    ASSERT_TRUE(s.Commit());
  }
  faults.failGrow = SQLITE_FULL;
  for (int level = 1; level <= 300; ++level) {
    s.SetInt("Level", level);
    s.SetInt("Money", level * 10);
    ASSERT_TRUE(s.Commit()) << "level " << level << ": " << s.Notice();
  }
  EXPECT_TRUE(s.Notice().empty());

  faults.failWrites = SQLITE_FULL;  // not even the WAL's own space
  for (int level = 301; level <= 310; ++level) {
    s.SetInt("Level", level);
    EXPECT_FALSE(s.Commit());
  }
  s.SetBool("Sound", true);
  EXPECT_FALSE(s.Commit());
  EXPECT_FALSE(s.Notice().empty());
  EXPECT_TRUE(s.Unsaved());
  EXPECT_EQ(log_.size(), 1u);  // said once while it lasts

  faults.failWrites = 0;
  s.SetInt("Money", 4242);
  ASSERT_TRUE(s.Commit());
  EXPECT_TRUE(s.Notice().empty());
  EXPECT_FALSE(s.Unsaved());
  s.Close();
  EXPECT_FALSE(s.Unsaved());
  SaveStore again;
  ASSERT_TRUE(again.Open(path_));
  EXPECT_EQ(again.GetInt("Level", 1), 310);
  EXPECT_EQ(again.GetInt("Money", 0), 4242);
  EXPECT_TRUE(again.GetBool("Sound", false));
  std::error_code ec;
  EXPECT_LT(fs::file_size(path_ + "-wal", ec), 64u * 1024);
}

// What no file could take is reported: writes made while memory-only, or pending at Close.
TEST_F(StoreTest, WritesThatNoFileHoldsAreReportedAsUnsaved) {
  {
    FaultVfs faults;
    faults.failShm = SQLITE_IOERR_SHMOPEN;
    SaveStore s;
    EXPECT_FALSE(s.Open(path_));
    EXPECT_FALSE(s.Unsaved());  // nothing written yet
    s.SetInt("Level", 2);
    EXPECT_TRUE(s.Unsaved());
  }
  FaultVfs faults;
  SaveStore s;
  ASSERT_TRUE(s.Open(path_));
  faults.failWrites = SQLITE_IOERR_WRITE;
  s.SetInt("Level", 3);
  s.Close();
  EXPECT_TRUE(s.Unsaved());
}

}  // namespace
