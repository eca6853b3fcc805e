// Sums and products of saved values at the ends of the int range: they stop there, never wrap.
#include <climits>

#include "board_fixture.h"
#include "interface_fixture.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/progress/KIT.h"
#include "game/ui/CashManager.h"
#include "game/ui/InterfaceManager.h"

namespace {

class LimitsTest : public boardtest::GameTest {
 protected:
  engine::SaveStore& Store() { return engine::SaveStore::Get(); }
};

TEST_F(LimitsTest, SaveAtTheEndsOfTheRangeStopsThere) {
  struct Case {
    const char* name;
    int level, maxDifficulty;
    bool win;
    int wantLevelKey, wantMaxInMemory, wantMaxKey;
  };
  const Case cases[] = {
      {"a win at the last level", INT_MAX, 5, true, INT_MAX, 5, 5},
      {"a win on an even level at the top difficulty", INT_MAX - 1, INT_MAX, true, INT_MAX, INT_MAX,
       999},
      {"a loss at the bottom difficulty", 6, INT_MIN, false, 0, INT_MIN, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteAll();
    KIT::Data::Level = c.level;
    KIT::Data::NextPatternIndex = 0;
    KIT::Data::MaxDifficulty = c.maxDifficulty;
    KIT::Data::Save(c.win);
    if (c.wantLevelKey) {
      EXPECT_EQ(Store().GetInt("Level", 0), c.wantLevelKey);
    }
    EXPECT_EQ(KIT::Data::MaxDifficulty, c.wantMaxInMemory);
    EXPECT_EQ(Store().GetInt("MaxDifficulty", 0), c.wantMaxKey);
  }
}

TEST_F(LimitsTest, TheDifficultyWindowOfAnExtremeMaximumStaysInRange) {
  for (int stored : {INT_MIN, INT_MIN + 1, INT_MAX}) {
    SCOPED_TRACE(stored);
    Store().SetInt("MaxDifficulty", stored);
    KIT::Data::Load();
    EXPECT_GE(KIT::Data::MinDifficulty, 0);
    EXPECT_LE(KIT::Data::MinDifficulty, 999);
    if (KIT::Data::MaxDifficulty < 2) {
      EXPECT_EQ(KIT::Data::MinDifficulty, 0);
    }
  }
}

using uitest::InterfaceTest;

TEST_F(InterfaceTest, ABonusOnTopOfAFullPurseStopsAtTheLimit) {
  level = 3;
  Boot();
  KIT::Data::Money = INT_MAX - 10;
  ui()->SetBonus(15, 3);
  ui()->ProceedGameOver(true);
  EXPECT_EQ(KIT::Data::Money, INT_MAX);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Money", 0), INT_MAX);
  // A designer's huge bonus saturates as well.
  ui()->SetBonus(INT_MAX, 3);
  EXPECT_EQ(ui()->cashManager->Bonus(), INT_MAX);
}

TEST_F(InterfaceTest, TheLastLevelShowsNoNegativeNextLevel) {
  level = INT_MAX;
  Boot();
  EXPECT_EQ(TextAt("UI/LevelTo")->text, std::to_string(INT_MAX));
  KIT::Data::Score = INT_MAX - 1;
  ui()->AddScore(5, false);
  EXPECT_EQ(KIT::Data::Score, INT_MAX);
  ui()->AddMoney(INT_MIN, false);
  ui()->AddMoney(INT_MIN, false);
  EXPECT_EQ(KIT::Data::Money, INT_MIN);
}

}  // namespace
