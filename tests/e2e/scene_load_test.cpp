// The shipped game scene booted through the headless host: it loads with a level and its palette
// framed on a phone screen, and its content bindings carry a play from the first tap to the next
// level (score and analytics on the end window, the level state cleared before the reload), a lost
// level through the revive window both ways, the interstitial after the pacing interval, and the
// settings switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "TestPaths.h"
#include "JsonView.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/services/Audio.h"
#include "engine/services/Clock.h"
#include "engine/services/Services.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/InterfaceManager.h"
#include "game/ui/UILayout.h"
#include "game/ui/UILayoutItem.h"
#include "session/Session.h"
#include "board/solver/Solver.h"

using tintbox::session::Options;
using tintbox::session::Session;

namespace {

class GameScene : public ::testing::Test {
 protected:
  void TearDown() override {
    host.reset();
    engine::SaveStore::Get().Close();
    std::remove(save.c_str());
    std::remove((save + "-wal").c_str());
  }

  // Boots the shipped content from a fresh save and waits for the game scene's board.
  void Boot(int level = 0, bool debug = false) {
    save = std::string(TINTBOX_BINARY_DIR) + "/e2e-scene-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    std::remove(save.c_str());
    Options o;
    o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
    o.save = save;
    o.level = level;
    o.debug = debug;
    o.headless = true;
    host = std::make_unique<Session>(o);
    std::string err;
    ASSERT_TRUE(host->Boot(err)) << err;
    ASSERT_TRUE(host->RunUntil("scene_loaded", 5));
    WaitForBoard();
  }

  void WaitForBoard() {
    for (int i = 0;
         i < 120 && !(LevelBuilder::Get && UILayout::Get && !UILayout::Get->items.empty()); ++i)
      host->Step();
    ASSERT_NE(LevelBuilder::Get, nullptr);
    host->StepFrames(3);
  }

  int Loads() { return engine::Engine::Get().Scenes().LoadCount(); }
  // Steps until a scene load after the `before`-th, for at most `seconds` of frames.
  bool LoadedSince(int before, double seconds) {
    for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
      if (Loads() > before) return true;
      host->Step();
    }
    return false;
  }
  // Clicks a button that restarts the level and waits for the new board.
  void ClickAndReload(const std::string& path) {
    int before = Loads();
    Click(path);
    ASSERT_TRUE(LoadedSince(before, 5));
    WaitForBoard();
  }

  engine::SceneObject* Find(const std::string& path) {
    return engine::Engine::Get().ActiveScene().Find(path);
  }
  bool Shown(const std::string& path) {
    engine::SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }

  void Click(const std::string& path) {
    std::string err;
    ASSERT_TRUE(host->Click(path, err)) << err;
  }

  // Plays the solver's answer for the current board through the palette and the pieces.
  void SolveBoard() {
    tintbox::board::BoardModel model;
    std::string err;
    ASSERT_TRUE(tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, model, &err)) << err;
    auto solution = tintbox::solver::Solve(model);
    for (const auto& step : solution.sequence) {
      ASSERT_TRUE(host->Pick(step.colour, err)) << err;
      ASSERT_TRUE(host->TapPiece(step.piece, err)) << err;
      host->StepFrames(2);
      ASSERT_TRUE(host->RunUntil("idle", 30));
    }
    ASSERT_TRUE(LevelData::PuzzleCompleted);
  }

  // Holds on the board until every slot has its bottle and the level is over.
  void Organize() {
    std::string err;
    ASSERT_TRUE(host->RunUntil("can_organize", 5));
    ASSERT_TRUE(host->PressPiece(0, err)) << err;
    ASSERT_TRUE(host->RunUntil("level_complete", 60));
    host->Release();
    ASSERT_TRUE(host->RunUntil("game_over", 20));
  }

  // Spends the whole move budget on one corner piece, flipping it between the two colours the
  // board shows least, so the board stays unsolved.
  void SpendEveryMove() {
    std::map<int, int> counts;
    for (const auto& [key, config] : LevelData::Materials) counts[key] = 0;
    for (const auto& [id, item] : LevelData::Items) counts[item->MaterialIndex] += 1;
    std::vector<std::pair<int, int>> byCount;
    for (auto [colour, n] : counts) byCount.push_back({n, colour});
    std::sort(byCount.begin(), byCount.end());
    ASSERT_GE(byCount.size(), 3u);
    const int a = byCount[0].second, b = byCount[1].second;
    std::string err;
    for (int k = 0; k < 60 && !LevelData::IgnoreInput; ++k) {
      ASSERT_TRUE(host->Pick(k % 2 == 0 ? a : b, err)) << err;
      ASSERT_TRUE(host->TapPiece(0, err)) << err;
      host->StepFrames(2);
      ASSERT_TRUE(host->RunUntil("idle", 30));
    }
    ASSERT_FALSE(LevelData::PuzzleCompleted);
  }

  std::string save;
  std::unique_ptr<Session> host;
};

// Where the head-up display and the palette bar leave room for the board, in screen pixels.
struct Clear {
  float bottom = 0, top = 0;
};
Clear BoardRoom() {
  auto rectOf = [](const char* path) {
    auto* o = engine::Engine::Get().ActiveScene().Find(path);
    return o->GetComponent<engine::RectTransform>()->ScreenRect();
  };
  return {rectOf("/Canvas/PaletteBar").Max().y, rectOf("/Canvas/HUD/TopBar").Min().y};
}

}  // namespace

TEST_F(GameScene, LoadsTheFirstLevelWithItsPaletteAndHint) {
  Boot();
  EXPECT_EQ(engine::Engine::Get().ActiveScene().Name(), "Game");
  EXPECT_EQ(KIT::Data::Level, 1);
  ASSERT_FALSE(LevelData::Items.Empty());
  // One palette button per level colour, tinted with it, in colour order.
  ASSERT_EQ(UILayout::Get->items.size(), LevelData::Materials.size());
  for (size_t i = 0; i < UILayout::Get->items.size(); ++i) {
    UILayoutItem* item = UILayout::Get->items[i];
    EXPECT_EQ(item->index, static_cast<int>(i));
    ASSERT_FALSE(item->renderList.empty());
    const MaterialConfig* m = LevelData::Materials.at(static_cast<int>(i));
    EXPECT_EQ(item->renderList[0]->color, m->PrimaryMaterial.color);
    EXPECT_TRUE(item->Object().ActiveInHierarchy());
  }
  // The first level teaches: the colour hint and the palette arrows are up.
  EXPECT_TRUE(Shown("/Canvas/Hints/SelectColor"));
  EXPECT_TRUE(Shown("/Canvas/PaletteBar/PaletteButton/ArrowHolder/Arrow"));
  EXPECT_EQ(Find("/Canvas/HUD/TopBar/LevelFrom/Number")->GetComponent<engine::Text>()->text, "1");
  testjson::View d = testjson::Hold(host->Dump());
  EXPECT_EQ(d["camera"], "Puzzle");
  EXPECT_EQ(d["blur"], false);
}

// A pick the palette takes sounds; one it drops (input ignored after the last move) is silent.
TEST_F(GameScene, OnlyAPickThePaletteTakesPlaysThePickSound) {
  Boot();
  auto& audio = engine::services::Install<engine::services::RecordingAudio>();
  auto picks = [&] {
    int n = 0;
    for (const auto& c : audio.Take()) n += c.op == "PlaySound" && c.sound == "pick";
    return n;
  };
  std::string err;
  ASSERT_TRUE(host->Pick(1, err)) << err;
  host->StepFrames(2);
  EXPECT_EQ(picks(), 1);
  LevelData::IgnoreInput = true;
  ASSERT_TRUE(host->Pick(0, err)) << err;
  host->StepFrames(2);
  EXPECT_EQ(LevelData::CurrentMaterialID, 1);
  EXPECT_EQ(picks(), 0);
}

// The frame-time readout is a developer's: off for players, on from the start under --debug.
TEST_F(GameScene, TheFrameTimeReadoutShowsOnlyForDevelopers) {
  Boot();
  EXPECT_FALSE(Shown("/Debug/FrameTime"));
  host.reset();
  Boot(0, true);
  EXPECT_TRUE(Shown("/Debug/FrameTime"));
}

// The camera frames the widest shipped board between the top bar and the palette bar, bottles
// included, on a 9:16 screen and on a taller 9:19.5 one.
TEST_F(GameScene, TheWidestBoardFitsBetweenTheBars) {
  Boot(30);
  engine::Camera* cam = engine::Camera::Main();
  ASSERT_NE(cam, nullptr);
  for (int height : {1920, 2340}) {
    SCOPED_TRACE("1080 x " + std::to_string(height));
    engine::Screen::height = height;
    engine::ui::UpdateLayout();
    Clear room = BoardRoom();
    ASSERT_LT(room.bottom, room.top);
    auto inRoom = [&](const glm::vec3& world, float margin) {
      glm::vec3 s = cam->WorldToScreenPoint(world);
      return s.z > 0 && s.x > margin && s.x < engine::Screen::width - margin && s.y > room.bottom &&
             s.y < room.top;
    };
    for (engine::SceneObject* piece : LevelBuilder::Get->items)
      EXPECT_TRUE(inRoom(piece->transform().Position(), 40.0f)) << piece->Path();
    for (engine::Transform* bottle : LevelBuilder::Get->polishSet)
      EXPECT_TRUE(inRoom(bottle->Position(), 40.0f)) << bottle->Owner()->Path();
  }
  engine::Screen::height = 1920;
}

TEST_F(GameScene, AWonLevelScoresShowsTheEndWindowAndTheRestartClearsBeforeTheNextLevel) {
  Boot();
  host->Dump();  // forget the start-up's records
  SolveBoard();
  // Solving: 10 points for each of the board's 21 pieces, 50 for each of the 8 moves the bar still
  // had (2 of the 10 that 5 recommended moves give were spent), and 50 for each star still held.
  host->StepFrames(30);
  EXPECT_EQ(KIT::Data::Score, 210 + 400 + 150);
  // The line adds up to the score shown: the stars' points join it as bonuses.
  EXPECT_EQ(Find("/Canvas/EndWindow/Card/Breakdown")->GetComponent<engine::Text>()->text,
            "21 pieces +210, 8 moves to spare +400, bonuses +150");
  // The shake and the confetti come when the lid shuts, not before.
  bool shutAtShake = false;
  LevelManager* flow = LevelManager::Get;
  flow->ShakeEvent.Add(&shutAtShake, [&] {
    shutAtShake = true;
    for (engine::Transform* box : flow->boxes)
      shutAtShake = shutAtShake && std::abs(box->localPosition.z - flow->boxClosedPosition) < 1e-3f;
  });
  Organize();
  EXPECT_TRUE(shutAtShake);
  // Completing: 100 more, written on the end window and kept as the best score.
  EXPECT_EQ(KIT::Data::Score, 860);
  EXPECT_EQ(KIT::Data::BestScore, 860);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("BestScore"), 860);
  host->StepFrames(120);
  EXPECT_TRUE(Shown("/Canvas/EndWindow/Card"));
  EXPECT_TRUE(Shown("/Canvas/EndWindow/Card/WinTitle"));
  EXPECT_FALSE(Shown("/Canvas/EndWindow/Card/LoseTitle"));
  EXPECT_TRUE(Shown("/Canvas/EndWindow/Card/Stars/Star3/Gold"));
  EXPECT_EQ(Find("/Canvas/EndWindow/Card/Score/Value")->GetComponent<engine::Text>()->text, "860");
  EXPECT_EQ(Find("/Canvas/EndWindow/Card/Breakdown")->GetComponent<engine::Text>()->text,
            "21 pieces +210, 8 moves to spare +400, bonuses +250")
      << "the line on the end window adds up to its score";
  EXPECT_EQ(Find("/Canvas/HUD/TopBar/Best/Value")->GetComponent<engine::Text>()->text, "860")
      << "the screen after a win shows the best that includes it";
  testjson::View d = testjson::Hold(host->Dump());
  EXPECT_EQ(d["blur"], true);
  ASSERT_EQ(d["analytics"].size(), 2u);
  EXPECT_EQ(d["analytics"][0]["event"], "game_started");
  EXPECT_EQ(d["analytics"][1]["event"], "game_finished");
  EXPECT_EQ(d["analytics"][1]["complete"], true);
  EXPECT_EQ(d["analytics"][1]["score"], 860.0);

  ClickAndReload("/Canvas/EndWindow/Buttons/Next");
  EXPECT_EQ(KIT::Data::Level, 2);
  // The level state starts afresh: it was cleared before the reload, so only the new level's
  // pieces are registered and nothing of the solved board carries over.
  EXPECT_EQ(LevelData::Items.Count(), LevelBuilder::Get->items.size());
  EXPECT_FALSE(LevelData::PuzzleCompleted);
  EXPECT_FALSE(LevelData::LevelCompleted);
  EXPECT_FALSE(LevelData::CanOrganize);
  EXPECT_FALSE(LevelData::ColorSelected);
  EXPECT_EQ(LevelData::Stars, 3);
  EXPECT_EQ(UILayout::Get->items.size(), LevelData::Materials.size());
  EXPECT_EQ(KIT::Data::Score, 0);
  EXPECT_EQ(Find("/Canvas/HUD/TopBar/Best/Value")->GetComponent<engine::Text>()->text, "860");
}

TEST_F(GameScene, ARevivedLevelGoesOnWithItsLastStarAndADeclinedOneEndsLost) {
  Boot(30);
  SpendEveryMove();
  ASSERT_TRUE(host->RunUntil("revive_offered", 5));
  host->StepFrames(30);
  // Watching the rewarded video gives the level more moves.
  Click("/Canvas/ReviveWindow/Card/Continue");
  EXPECT_TRUE(Shown("/Canvas/Adverts/Rewarded"));
  host->StepFrames(60 * 3 + 10);
  EXPECT_FALSE(Shown("/Canvas/Adverts/Rewarded"));
  EXPECT_FALSE(Shown("/Canvas/ReviveWindow"));
  EXPECT_FALSE(KIT::Data::GameOver);
  EXPECT_FALSE(LevelData::IgnoreInput);
  EXPECT_EQ(testjson::Hold(host->Dump())["blur"], false)
      << "the extra moves are played on a clear board";
  EXPECT_EQ(LevelData::Stars, 1);
  EXPECT_FALSE(LevelProgress::Get->star1Disabled);

  // Spent again: the offer is made once per scene load, so this time the level is lost.
  SpendEveryMove();
  ASSERT_TRUE(host->RunUntil("game_over", 5));
  EXPECT_FALSE(KIT::Data::GameWin);
  host->StepFrames(90);
  EXPECT_TRUE(Shown("/Canvas/EndWindow/Card/LoseTitle"));

  // A fresh load of the same level: skipping the offer ends it lost at once.
  ClickAndReload("/Canvas/EndWindow/Buttons/Next");
  EXPECT_EQ(KIT::Data::Level, 30);
  SpendEveryMove();
  ASSERT_TRUE(host->RunUntil("revive_offered", 5));
  host->StepFrames(60 * 3);  // the skip button shows late in the countdown
  Click("/Canvas/ReviveWindow/Card/Skip");
  EXPECT_TRUE(KIT::Data::GameOver);
  EXPECT_FALSE(Shown("/Canvas/ReviveWindow"));
  host->StepFrames(90);
  EXPECT_TRUE(Shown("/Canvas/EndWindow/Card/LoseTitle"));
}

TEST_F(GameScene, AnInterstitialRunsAtARestartOnceThePacingIntervalHasPassed) {
  Boot();
  auto& clock = engine::services::Install<engine::services::FakeClock>(1.7e9);
  // The first restart only starts the pacing clock.
  ClickAndReload("/Canvas/HUD/TopBar/RestartButton");
  clock.Advance(91);
  int before = Loads();
  Click("/Canvas/HUD/TopBar/RestartButton");
  EXPECT_TRUE(Shown("/Canvas/Adverts/Interstitial"));
  EXPECT_FALSE(LoadedSince(before, 1));  // the card shows for its time, then the reload
  ASSERT_TRUE(LoadedSince(before, 5));
  EXPECT_EQ(engine::SaveStore::Get().GetInt("LastInterstitial"), 1700000091);
}

TEST_F(GameScene, TheSettingsPanelSwitchesSoundAndVibrationAndKeepsThem) {
  Boot();
  Click("/Canvas/HUD/TopBar/SettingsButton");
  host->StepFrames(20);
  ASSERT_TRUE(Shown("/Canvas/Settings/Panel"));
  Click("/Canvas/Settings/Panel/Sound");
  Click("/Canvas/Settings/Panel/Haptics");
  EXPECT_FALSE(KIT::Settings::Sound);
  EXPECT_FALSE(KIT::Settings::Haptic);
  EXPECT_TRUE(Shown("/Canvas/Settings/Panel/Sound/Off"));
  EXPECT_FALSE(Shown("/Canvas/Settings/Panel/Sound/On"));
  EXPECT_FALSE(Shown("/Canvas/Settings/Panel/Haptics/Phone/LineLeft"));
  // The vibration switch says its state in a word too, as the others do.
  EXPECT_TRUE(Shown("/Canvas/Settings/Panel/Haptics/Phone/OffWord"));
  EXPECT_FALSE(Shown("/Canvas/Settings/Panel/Haptics/Phone/LineRight/OnWord"));
  Click("/Canvas/Settings/Panel/Haptics");
  EXPECT_TRUE(Shown("/Canvas/Settings/Panel/Haptics/Phone/LineRight/OnWord"));
  Click("/Canvas/Settings/Panel/Haptics");
  EXPECT_FALSE(KIT::Settings::Haptic);
  // The privacy note opens from the panel and closes again.
  Click("/Canvas/Settings/Panel/Privacy");
  host->StepFrames(20);
  ASSERT_TRUE(Shown("/Canvas/Privacy/Card"));
  Click("/Canvas/Privacy/Card/Ok");
  EXPECT_FALSE(Shown("/Canvas/Privacy"));
  // The frame-time readout is for developers, not a player's setting.
  EXPECT_EQ(Find("/Canvas/Settings/Panel/FrameTime"), nullptr);
  EXPECT_FALSE(Shown("/Debug/FrameTime"));
  // While the panel is open a press around it (on the palette, on the board) closes the panel
  // and reaches nothing behind it.
  std::string err;
  ASSERT_TRUE(host->Pick(0, err)) << err;
  host->StepFrames(20);
  EXPECT_FALSE(LevelData::ColorSelected);
  EXPECT_FALSE(Shown("/Canvas/Settings/Panel"));
  Click("/Canvas/HUD/TopBar/SettingsButton");
  host->StepFrames(20);
  ASSERT_TRUE(Shown("/Canvas/Settings/Panel"));
  KIT::Settings::Haptic = true;
  host->Dump();  // forget the pulses so far
  LevelData::ColorSelected = true;
  LevelData::CurrentMaterialID = LevelData::Items.At(0).second->MaterialIndex == 0 ? 1 : 0;
  ASSERT_TRUE(host->TapPiece(0, err)) << err;
  host->StepFrames(60);
  EXPECT_EQ(LevelProgress::Get->moves, 0);
  EXPECT_FALSE(KIT::Data::GameStarted);
  EXPECT_EQ(testjson::Hold(host->Dump())["haptics"].size(), 0u) << "not even the tap's pulse";
  EXPECT_FALSE(Shown("/Canvas/Settings/Panel"));
  KIT::Settings::Haptic = false;

  ClickAndReload("/Canvas/HUD/TopBar/RestartButton");
  EXPECT_FALSE(KIT::Settings::Sound);
  EXPECT_FALSE(KIT::Settings::Haptic);
  EXPECT_TRUE(Shown("/Canvas/Settings/Panel/Sound/Off") ||
              !Find("/Canvas/Settings/Panel")->ActiveSelf());
  EXPECT_FALSE(Find("/Canvas/Settings/Panel/Haptics/Phone/LineLeft")->ActiveSelf());
}
