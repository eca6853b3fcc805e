// End-to-end play of the shipped content through the headless host: the solver's answers replayed
// as a player would give them, and thirty levels autoplayed from a fresh save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "JsonView.h"
#include "shipped_game.h"

#include "engine/store/SaveStore.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/presentation/SymbolMark.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "headless/Headless.h"
#include "session/GameProbe.h"
#include "session/Session.h"
#include "board/bots/Bots.h"
#include "board/solver/Solver.h"

using tintbox::session::Options;
using tintbox::session::Session;

// The board model and the game must agree: the solver's sequence, picked and tapped through the
// real input path, leaves every piece one colour after exactly that many moves.
TEST(EndToEnd, SolverSequencesSolveTheRealBoardsInExactlyTheirMoves) {
  for (int level : {1, 8, 18, 22, 28}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Session host(ShippedGame("solver", level));
    std::string err;
    ASSERT_TRUE(host.Boot(err)) << err;
    ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
    ASSERT_TRUE(WaitForBoard(host));
    tintbox::board::BoardModel model;
    ASSERT_TRUE(tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, model, &err)) << err;
    auto solution = tintbox::solver::Solve(model);
    ASSERT_TRUE(solution.proven);
    for (const auto& step : solution.sequence) {
      ASSERT_TRUE(host.Pick(step.colour, err)) << err;
      ASSERT_TRUE(host.TapPiece(step.piece, err)) << err;
      host.StepFrames(2);
      ASSERT_TRUE(host.RunUntil("idle", 30));
    }
    EXPECT_TRUE(LevelData::PuzzleCompleted);
    EXPECT_EQ(LevelProgress::Get->moves, solution.moves);
    int first = -1;
    for (const auto& [id, item] : LevelData::Items) {
      if (first < 0) first = item->MaterialIndex;
      EXPECT_EQ(item->MaterialIndex, first);
    }
  }
}

TEST(EndToEnd, ThirtyLevelsAutoplayedFromAFreshSaveAreAllWonWithinBudget) {
  Session host(ShippedGame("autoplay"));
  std::string err;
  ASSERT_TRUE(host.Boot(err)) << err;
  std::ostringstream out;
  EXPECT_EQ(tintbox::headless::RunAutoplay(host, 30, "optimal", 1, out), 0);
  std::istringstream lines(out.str());
  int levels = 0;
  for (std::string line; std::getline(lines, line);) {
    testjson::View j = testjson::Parse(line);
    if (j.contains("summary")) {
      EXPECT_EQ(j["won"], 30);
      continue;
    }
    ++levels;
    EXPECT_EQ(j["level"], levels);
    EXPECT_TRUE(j["win"].get<bool>()) << line;
    EXPECT_LE(j["moves"].get<int>(), j["recommended"].get<int>()) << line;
  }
  EXPECT_EQ(levels, 30);
  // Level 3, 6, ... 30 paid their bonuses: 45 + 135 ... as the bonus table says, 3378 in all.
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Money"), 3378);
  // The save holds the next level to play.
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Level"), 31);
  // Nothing read the records a dump reports, so none were kept: a long run holds nothing per
  // level.
  testjson::View d = testjson::Hold(host.Dump());
  for (const char* key : {"hooks", "haptics", "analytics", "saved_keys"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(d[key].is_array());
    EXPECT_EQ(d[key].size(), 0u);
  }
}

// A script's piece N is the level's N-th authored piece all level long: the organization phase
// takes pieces off the builder's list, never off the script's numbers or the dump's.
TEST(EndToEnd, PieceNumbersStayTheAuthoredOnesThroughTheOrganization) {
  Session host(ShippedGame("authored", 8));
  std::string err;
  ASSERT_TRUE(host.Boot(err)) << err;
  ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
  ASSERT_TRUE(WaitForBoard(host));
  const int count = static_cast<int>(LevelBuilder::Get->items.size());
  std::vector<engine::SceneObject*> authored;
  for (int i = 0; i < count; ++i) authored.push_back(tintbox::session::PieceObject(i));
  tintbox::board::BoardModel model;
  ASSERT_TRUE(tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, model, &err)) << err;
  for (const auto& step : tintbox::solver::Solve(model).sequence) {
    ASSERT_TRUE(host.Pick(step.colour, err)) << err;
    ASSERT_TRUE(host.TapPiece(step.piece, err)) << err;
    host.StepFrames(2);
    ASSERT_TRUE(host.RunUntil("idle", 30));
  }
  ASSERT_TRUE(host.RunUntil("can_organize", 10));
  ASSERT_TRUE(host.PressPiece(0, err)) << err;
  host.StepFrames(40);
  host.Release();
  ASSERT_LT(static_cast<int>(LevelBuilder::Get->items.size()), count - 1)
      << "the organization phase has taken the frame and a few slots off the builder's list";
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(tintbox::session::PieceObject(i), authored[static_cast<size_t>(i)]) << "piece " << i;
  EXPECT_EQ(tintbox::session::PieceObject(count), nullptr);
  testjson::View d = testjson::Hold(host.Dump());
  EXPECT_EQ(d["pieces"].size(), static_cast<size_t>(count));
  // The last authored piece (a border piece) is still there to be pressed.
  EXPECT_TRUE(host.PressPiece(count - 1, err)) << err;
  host.Release();
}

// The greedy and novice bots play through the real input path the games the board model predicts:
// the same moves, the same end and the same stars as the move bar counts them (the report's
// figures rest on this).
TEST(EndToEnd, BotsPlayTheGamesTheBoardModelPredicts) {
  struct Case {
    const char* bot;
    int level;
    std::uint64_t seed;
  } cases[] = {{"greedy", 12, 1},
               {"novice", 12, 3},
               {"novice", 24, 5},
               {"greedy", 28, 1},
               // Its winning move repaints one piece, whose fall ends a hair above its rest spot a
               // frame before it lands: "idle" must wait for the landing.
               {"novice", 2, 777020}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bot) + " on level " + std::to_string(c.level));
    Options o = ShippedGame("bots", c.level);
    o.seed = c.seed;  // the game's draws too, as --seed gives them
    Session host(o);
    std::string err;
    ASSERT_TRUE(host.Boot(err)) << err;
    ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
    ASSERT_TRUE(WaitForBoard(host));
    tintbox::board::BoardModel model;
    ASSERT_TRUE(tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, model, &err)) << err;
    ASSERT_TRUE(LevelProgress::Get);
    const tintbox::bots::Budget budget{
        LevelBuilder::Get->recommendedMoves, LevelProgress::Get->star1Position,
        LevelProgress::Get->star2Position, LevelProgress::Get->star3Position};
    tintbox::bots::Player player;
    ASSERT_TRUE(tintbox::bots::ParsePlayer(c.bot, player));
    const tintbox::bots::Outcome want = tintbox::bots::Play(model, player, budget, c.seed);

    std::ostringstream out;
    EXPECT_EQ(tintbox::headless::RunAutoplay(host, 1, c.bot, c.seed, out), 0);
    testjson::View line = testjson::Parse(out.str().substr(0, out.str().find('\n')));
    EXPECT_EQ(line["bot"].get<std::string>(), c.bot);
    EXPECT_EQ(line["win"].get<bool>(), want.won) << out.str();
    EXPECT_EQ(line["moves"].get<int>(), want.moves) << out.str();
    EXPECT_EQ(line["stars"].get<int>(), want.stars) << out.str();
  }
}

// The colour-blind mode: off on a fresh save, switched on from the settings panel, every piece
// then shows its colour's symbol (the dump says which), and the next launch keeps it on.
TEST(EndToEnd, ColourBlindModeIsASettingThatShowsEachPiecesSymbolAndOutlivesARestart) {
  Options o = ShippedGame("colour-blind", 3);
  auto expectSymbols = [](testjson::View d, bool on) {
    ASSERT_TRUE(LevelBuilder::Get);
    const auto& items = LevelBuilder::Get->items;
    ASSERT_EQ(d["symbols"].size(), items.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item* it = items[i]->GetComponent<Item>();
      const MaterialConfig* c = LevelData::Materials.at(it->MaterialIndex);
      const std::string want = on ? engine::MeshSymbolName(c->Symbol) : "none";
      EXPECT_EQ(d["symbols"][i].get<std::string>(), want) << "piece " << i;
      seen.insert(want);
    }
    // One symbol per colour on the board, none missing.
    EXPECT_EQ(seen.size(), on ? LevelData::Materials.size() : 1u);
  };
  // Boots a session on the save and brings up the board.
  auto boot = [](Session& host) {
    std::string err;
    if (!host.Boot(err)) return ::testing::AssertionFailure() << err;
    if (!host.RunUntil("scene_loaded", 10) || !WaitForBoard(host))
      return ::testing::AssertionFailure() << "no board came up";
    host.StepFrames(2);
    return ::testing::AssertionSuccess();
  };
  {
    Session host(o);
    ASSERT_TRUE(boot(host));
    testjson::View d = testjson::Hold(host.Dump());
    EXPECT_FALSE(d["progress"]["color_blind"].get<bool>());
    expectSymbols(d, false);
    std::string err;
    ASSERT_TRUE(host.Click("/Canvas/HUD/TopBar/SettingsButton", err)) << err;
    host.StepSeconds(0.5);
    ASSERT_TRUE(host.Click("/Canvas/Settings/Panel/ColorBlind", err)) << err;
    host.StepFrames(2);
    d = testjson::Hold(host.Dump());
    EXPECT_TRUE(d["progress"]["color_blind"].get<bool>());
    expectSymbols(d, true);
    bool saved = false;
    for (testjson::View k : d["saved_keys"]) saved = saved || k.get<std::string>() == "ColorBlind";
    EXPECT_TRUE(saved);
    // The frame's pieces, turned to run along four sides, repeat their symbol along their length
    // and stand every copy the way up the slots' symbols stand.
    int frame = 0;
    for (engine::SceneObject* o : LevelBuilder::Get->items) {
      const SymbolMark* mark = o->GetComponent<SymbolMark>();
      if (!mark || !mark->upright) continue;
      ++frame;
      std::vector<const engine::MeshRenderer*> carriers{mark->mark};
      carriers.insert(carriers.end(), mark->repeats.begin(), mark->repeats.end());
      EXPECT_GE(carriers.size(), 2u) << o->name;
      for (const engine::MeshRenderer* r : carriers) {
        ASSERT_TRUE(r) << o->name;
        EXPECT_EQ(r->symbol, mark->Wanted()) << o->name;
        const glm::quat q = r->GetTransform().Rotation();
        EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-4f) << o->name << " is turned";
      }
    }
    EXPECT_GT(frame, 0) << "no upright marks on the frame";
  }
  Session again(o);  // the same save, a new launch
  ASSERT_TRUE(boot(again));
  testjson::View d = testjson::Hold(again.Dump());
  EXPECT_TRUE(d["progress"]["color_blind"].get<bool>());
  expectSymbols(d, true);
}
