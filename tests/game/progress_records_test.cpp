// The progress record: reset, load with defaults for absent keys, save with the difficulty window,
// and the level state's clearing.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/progress/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class RecordsTest : public GameTest {
 protected:
  engine::SaveStore& Store() { return engine::SaveStore::Get(); }
};

TEST_F(RecordsTest, AFirstLaunchLoadsTheDefaults) {
  KIT::Data::Load();
  EXPECT_EQ(KIT::Data::Level, 1);
  EXPECT_EQ(KIT::Data::Money, 0);
  EXPECT_EQ(KIT::Data::PatternIndex, 0);
  EXPECT_EQ(KIT::Data::MaxDifficulty, 2);
  EXPECT_EQ(KIT::Data::MinDifficulty, 0);
  EXPECT_EQ(KIT::Data::BestScore, 0);
  EXPECT_TRUE(KIT::Settings::Sound);
  EXPECT_TRUE(KIT::Settings::Haptic);
  EXPECT_TRUE(Store().WrittenKeys().empty());
}

TEST_F(RecordsTest, LoadReadsEveryKey) {
  Store().SetInt("Level", 7);
  Store().SetInt("Money", 1234);
  Store().SetInt("PatternIndex", 3);
  Store().SetInt("MaxDifficulty", 5);
  Store().SetBool("Sound", false);
  Store().SetBool("Haptic", false);
  Store().SetInt("BestScore", 99);
  KIT::Data::Load();
  EXPECT_EQ(KIT::Data::Level, 7);
  EXPECT_EQ(KIT::Data::Money, 1234);
  EXPECT_EQ(KIT::Data::PatternIndex, 3);
  EXPECT_EQ(KIT::Data::MaxDifficulty, 5);
  EXPECT_EQ(KIT::Data::MinDifficulty, 3);
  EXPECT_FALSE(KIT::Settings::Sound);
  EXPECT_FALSE(KIT::Settings::Haptic);
  EXPECT_EQ(KIT::Data::BestScore, 99);
}

TEST_F(RecordsTest, SaveStoresTheProgressAndMovesTheDifficultyWindowOnPatternLevels) {
  struct Case {
    const char* name;
    int level, nextPattern, maxDifficulty;
    bool win;
    int wantLevelKey;  // 0: not written
    int wantMaxInMemory, wantMaxKey;
    int wantPatternKey;  // -1: not written
  };
  const Case cases[] = {
      {"win on pattern level 4", 4, 1, 2, true, 5, 3, 3, 1},
      {"win on pattern level 5", 5, 2, 3, true, 6, 3, 3, 2},
      {"loss on a pattern level", 6, 0, 2, false, 0, 1, 2, 0},
      {"loss on a pre-made level", 2, -1, 4, false, 0, 4, 4, -1},
      {"win on a pre-made level", 2, -1, 4, true, 3, 4, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store().DeleteAll();
    KIT::Data::Level = c.level;
    KIT::Data::NextPatternIndex = c.nextPattern;
    KIT::Data::MaxDifficulty = c.maxDifficulty;
    KIT::Data::Save(c.win);
    if (c.wantLevelKey)
      EXPECT_EQ(Store().GetInt("Level", -1), c.wantLevelKey);
    else
      EXPECT_FALSE(Store().HasKey("Level"));
    EXPECT_EQ(KIT::Data::Level, c.level);
    EXPECT_EQ(KIT::Data::MaxDifficulty, c.wantMaxInMemory);
    EXPECT_EQ(Store().GetInt("MaxDifficulty", -1), c.wantMaxKey);
    if (c.wantPatternKey >= 0)
      EXPECT_EQ(Store().GetInt("PatternIndex", -1), c.wantPatternKey);
    else
      EXPECT_FALSE(Store().HasKey("PatternIndex"));
  }
}

TEST_F(RecordsTest, TheBestScoreNeverDecreasesAndMoneyIsStored) {
  KIT::Data::BestScore = 50;
  KIT::Data::Score = 20;
  KIT::Data::Money = 75;
  KIT::Data::NextPatternIndex = -1;
  KIT::Data::Save(false);
  EXPECT_EQ(Store().GetInt("BestScore", -1), 50);
  EXPECT_EQ(Store().GetInt("Money", -1), 75);
  KIT::Data::Score = 80;
  KIT::Data::Save(true);
  EXPECT_EQ(KIT::Data::BestScore, 80);
  EXPECT_EQ(Store().GetInt("BestScore", -1), 80);
}

TEST_F(RecordsTest, ResetClearsThePerRunFieldsOnly) {
  KIT::Data::Level = 9;
  KIT::Data::PatternIndex = 2;
  KIT::Data::MinDifficulty = 1;
  KIT::Data::MaxDifficulty = 3;
  KIT::Settings::Sound = true;
  KIT::Data::Score = KIT::Data::BestScore = KIT::Data::Money = KIT::Data::FakeMoney = 5;
  KIT::Data::GameStarted = KIT::Data::GameOver = KIT::Data::GameWin = true;
  KIT::Data::PreGameOver = KIT::Data::RewardReviveVideo = true;
  KIT::Data::Boost = 0.5f;
  KIT::Data::NextPatternIndex = 4;
  KIT::Data::Reset();
  EXPECT_EQ(KIT::Data::Level, 9);
  EXPECT_EQ(KIT::Data::PatternIndex, 2);
  EXPECT_EQ(KIT::Data::MinDifficulty, 1);
  EXPECT_EQ(KIT::Data::MaxDifficulty, 3);
  EXPECT_TRUE(KIT::Settings::Sound);
  EXPECT_EQ(KIT::Data::Score + KIT::Data::BestScore + KIT::Data::Money + KIT::Data::FakeMoney, 0);
  EXPECT_FALSE(KIT::Data::GameStarted || KIT::Data::GameOver || KIT::Data::GameWin ||
               KIT::Data::PreGameOver || KIT::Data::RewardReviveVideo);
  EXPECT_EQ(KIT::Data::Boost, 0.0f);
  EXPECT_EQ(KIT::Data::NextPatternIndex, -1);
}

TEST_F(RecordsTest, ClearLevelDataKeepsThePattern) {
  Pattern p;
  LevelData::Pattern = &p;
  LevelData::Materials[0] = Colour(0);
  LevelData::CurrentMaterialID = 2;
  LevelData::PuzzleCompleted = LevelData::LevelCompleted = LevelData::ColorSelected = true;
  LevelData::CanOrganize = LevelData::IgnoreInput = true;
  LevelData::Stars = 1;
  Load([](engine::Scene& s) {
    BoardOptions o;
    o.pieces = {{{0, 0, 0}, 0}};
    BuildBoard(s, o);
    s.Create("Game")->AddComponent<GameManager>();
  });
  // The game manager's first frame found no template: nothing was instantiated.
  ASSERT_NE(GameManager::get, nullptr);
  GameManager::get->ClearLevelData();
  EXPECT_TRUE(LevelData::Items.Empty());
  EXPECT_TRUE(LevelData::Materials.empty());
  EXPECT_EQ(LevelData::CurrentMaterialID, 0);
  EXPECT_FALSE(LevelData::PuzzleCompleted || LevelData::LevelCompleted ||
               LevelData::ColorSelected || LevelData::CanOrganize || LevelData::IgnoreInput);
  EXPECT_EQ(LevelData::Stars, 3);
  EXPECT_EQ(LevelData::Pattern, &p);
  LevelData::Pattern = nullptr;
}

}  // namespace

namespace {

TEST(OrderedMapTest, KeepsRegistrationOrderThroughRemovals) {
  OrderedMap<int, int> m;
  for (int k = 1; k <= 5; ++k) m.Add(k, k * 10);
  EXPECT_TRUE(m.Remove(2));
  EXPECT_TRUE(m.Remove(4));
  EXPECT_FALSE(m.Remove(4));
  m.Add(6, 60);
  m.Add(2, 21);
  m.Add(3, 31);  // an existing key keeps its place
  std::vector<int> keys, values;
  for (const auto& [k, v] : m) {
    keys.push_back(k);
    values.push_back(v);
  }
  EXPECT_EQ(keys, (std::vector<int>{1, 3, 5, 6, 2}));
  EXPECT_EQ(values, (std::vector<int>{10, 31, 50, 60, 21}));
  EXPECT_EQ(m.Count(), 5u);
  EXPECT_EQ(m.IndexOf(6), 3);
  EXPECT_EQ(*m.Find(5), 50);
  EXPECT_EQ(m.Find(4), nullptr);
  EXPECT_EQ(m.At(4).first, 2);
}

}  // namespace
