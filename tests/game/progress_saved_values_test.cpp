// Progress loaded from a save file whose values have the wrong type or lie outside what the game
// can play from (a hand-edited or foreign save): each key falls back to its default or is brought
// into range, so no later launch is stuck on level 0 or a negative balance.
#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <string>

#include "board_fixture.h"
#include "game/ui/IncrementManager.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "game/progress/KIT.h"

namespace {

class SavedValuesTest : public boardtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    char tmpl[] = "/tmp/tintbox-saved-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    engine::SaveStore::Get().Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    GameTest::TearDown();
  }

  // A save file holding exactly these rows (SQL values), opened as the game's store.
  void OpenSaveWith(const std::string& rows) {
    std::string path = dir_ + "/save" + std::to_string(++files_) + ".db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE save_values (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
        "WITHOUT ROWID; INSERT INTO save_values VALUES " +
        rows;
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_TRUE(engine::SaveStore::Get().Open(path));
  }

  std::string dir_;
  int files_ = 0;
};

TEST_F(SavedValuesTest, MistypedAndOutOfRangeKeysLoadAsPlayableValues) {
  struct Case {
    const char* what;
    const char* rows;
    int level, money, maxDifficulty, bestScore, patternIndex;
    bool sound, haptic;
  };
  const Case cases[] = {
      {"every key stored as text",
       "('Level','string','5'), ('Money','string','9'), ('MaxDifficulty','string','7'),"
       "('Sound','string','0'), ('Haptic','string','no'), ('BestScore','string','3'),"
       "('PatternIndex','string','2')",
       1, 0, 2, 0, 0, true, true},
      {"numbers stored as floats, switches as ints",
       "('Level','float',4.0), ('MaxDifficulty','float',6.5), ('Sound','int',0),"
       "('Haptic','int',0)",
       1, 0, 2, 0, 0, true, true},
      {"a type tag that does not match its value",
       "('Level','int','12'), ('Money','int',2.5), ('Sound','bool','off')", 1, 0, 2, 0, 0, true,
       true},
      {"no level 0", "('Level','int',0)", 1, 0, 2, 0, 0, true, true},
      {"no negative level, money, score or pattern",
       "('Level','int',-4), ('Money','int',-50), ('BestScore','int',-1), ('PatternIndex','int',-3)",
       1, 0, 2, 0, 0, true, true},
      {"the ends of the int range",
       "('Level','int',2147483647), ('Money','int',2147483647), "
       "('MaxDifficulty','int',-2147483648),"
       "('BestScore','int',-2147483648)",
       INT_MAX, INT_MAX, 2, 0, 0, true, true},
      {"a difficulty past the window", "('MaxDifficulty','int',5000)", 1, 0, 999, 0, 0, true, true},
      {"a level past the int range is not read as a wrapped number", "('Level','int',4294967297)",
       1, 0, 2, 0, 0, true, true},
      {"good values load as they are",
       "('Level','int',12), ('Money','int',340), ('MaxDifficulty','int',5), ('Sound','bool',0),"
       "('Haptic','bool',1), ('BestScore','int',77), ('PatternIndex','int',4)",
       12, 340, 5, 77, 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenSaveWith(c.rows);
    KIT::Data::Load();
    EXPECT_EQ(KIT::Data::Level, c.level);
    EXPECT_EQ(KIT::Data::Money, c.money);
    EXPECT_EQ(KIT::Data::MaxDifficulty, c.maxDifficulty);
    EXPECT_EQ(KIT::Data::MinDifficulty, c.maxDifficulty - 2);
    EXPECT_EQ(KIT::Data::BestScore, c.bestScore);
    EXPECT_EQ(KIT::Data::PatternIndex, c.patternIndex);
    EXPECT_EQ(KIT::Settings::Sound, c.sound);
    EXPECT_EQ(KIT::Settings::Haptic, c.haptic);
  }
}

TEST_F(SavedValuesTest, UpgradesKeepTheirDesignerValuesForMistypedKeysAndNoNegativePrice) {
  OpenSaveWith(
      "('Speed_VALUE','string','fast'), ('Speed_PRICE','float',3.5),"
      "('Cash_VALUE','float',2.5), ('Cash_PRICE','int',-40)");
  IncrementManager manager;
  IncrementData speed, cash;
  speed.Key = "Speed";
  speed.Value = 1.5f;
  speed.Price = 100;
  cash.Key = "Cash";
  cash.Value = 1.0f;
  cash.Price = 50;
  manager.data = {speed, cash};
  manager.LoadData();
  EXPECT_EQ(manager.data[0].Value, 1.5f);
  EXPECT_EQ(manager.data[0].Price, 100);
  EXPECT_EQ(manager.data[1].Value, 2.5f);
  EXPECT_EQ(manager.data[1].Price, 0);
}

}  // namespace
