// The hint button in the shipped game scene, pressed through the real pointer path: what it shows
// and costs, that following it wins in the fewest moves, that it waits for a wave to settle, that
// a search spread over frames shows nothing (and costs nothing) until it is done and starts again
// when the board changes under it, and that it is free after a loss to a player who cannot pay.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "JsonView.h"
#include "board/solver/Solver.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/board/LevelBuilder.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/HintButton.h"
#include "game/ui/SlotTapAim.h"
#include "session/Session.h"
#include "shipped_game.h"

using tintbox::session::Options;
using tintbox::session::Session;

namespace {

class HintPlay : public ::testing::Test {
 protected:
  void Boot(const char* saveName, int level) {
    options_ = ShippedGame(std::string("hint-") + saveName, level);
    Launch();
  }
  void Relaunch() {
    host_.reset();
    Launch();
  }
  void Launch() {
    host_ = std::make_unique<Session>(options_);
    std::string err;
    ASSERT_TRUE(host_->Boot(err)) << err;
    ASSERT_TRUE(host_->RunUntil("scene_loaded", 10));
    ASSERT_TRUE(WaitForBoard());
  }
  bool WaitForBoard() {
    for (int i = 0; i < 600; ++i) {
      if (host_->Level().ready) {
        host_->StepFrames(2);
        return true;
      }
      host_->Step();
    }
    return false;
  }
  testjson::View Dump() { return testjson::Hold(host_->Dump()); }
  void AskHint() {
    std::string err;
    ASSERT_TRUE(host_->AskHint(err)) << err;
    host_->StepFrames(2);
  }
  bool Raised(testjson::View d, const std::string& hook) {
    for (testjson::View h : d["hooks"])
      if (h.get<std::string>() == hook) return true;
    return false;
  }
  int Fewest() {
    tintbox::board::BoardModel board;
    std::string err;
    EXPECT_TRUE(host_->ReadBoard(board, err)) << err;
    return tintbox::solver::Solve(board).moves;
  }

  Options options_;
  std::unique_ptr<Session> host_;
};

// Colour first, then the piece; paid once per hint and never a move; followed hint by hint it
// wins the level in the fewest moves there are.
TEST_F(HintPlay, FollowedHintsWinInTheFewestMovesAndEachCostsThePrice) {
  Boot("follow", 14);
  const int fewest = Fewest();
  ASSERT_GT(fewest, 1);
  KIT::Data::Money = 1000;
  testjson::View d = Dump();
  const int price = d["hint"]["price"].get<int>();
  ASSERT_GT(price, 0);
  EXPECT_TRUE(d["hint"]["move"].is_null());

  for (int move = 0; move < fewest; ++move) {
    AskHint();
    d = Dump();
    ASSERT_FALSE(d["hint"]["move"].is_null()) << "move " << move;
    const int piece = d["hint"]["move"]["piece"].get<int>();
    const int colour = d["hint"]["move"]["colour"].get<int>();
    EXPECT_TRUE(d["hint"]["move"]["proven"].get<bool>());
    EXPECT_EQ(d["progress"]["money"].get<int>(), 1000 - (move + 1) * price);
    EXPECT_EQ(d["moves"].get<int>(), move) << "a hint spends no move";
    if (move == 0) {
      // The balance that paid is on the save at once.
      bool saved = false;
      for (testjson::View k : d["saved_keys"]) saved = saved || k.get<std::string>() == "Money";
      EXPECT_TRUE(saved);
    }
    const bool picked = d["level_state"]["color_selected"].get<bool>() &&
                        d["level_state"]["current_material"].get<int>() == colour;
    EXPECT_EQ(d["hint"]["move"]["pointing"].get<std::string>(), picked ? "piece" : "colour");
    // Asking again while it shows costs nothing.
    AskHint();
    EXPECT_EQ(Dump()["progress"]["money"].get<int>(), 1000 - (move + 1) * price);

    std::string err;
    ASSERT_TRUE(host_->Pick(colour, err)) << err;
    host_->StepFrames(2);
    EXPECT_EQ(Dump()["hint"]["move"]["pointing"].get<std::string>(), "piece");
    ASSERT_TRUE(host_->TapPiece(piece, err)) << err;
    host_->StepFrames(2);
    EXPECT_TRUE(Dump()["hint"]["move"].is_null()) << "the tap takes the hint away";
    ASSERT_TRUE(host_->RunUntil("idle", 10));
  }
  EXPECT_TRUE(host_->RunUntil("puzzle_complete", 5));
  d = Dump();
  EXPECT_EQ(d["moves"].get<int>(), fewest);
  // Nothing is left to hint: the button goes with the palette bar and lets presses through.
  host_->StepFrames(1);
  ASSERT_TRUE(HintButton::Get && HintButton::Get->look);
  EXPECT_EQ(HintButton::Get->look->alpha, 0.0f);
  EXPECT_FALSE(HintButton::Get->look->blocksRaycasts);
}

// Level 1's tap hint stands on a piece the picked colour repaints, whichever colour is picked, and
// a tap there is a move.
TEST_F(HintPlay, TheFirstLevelsTapHintPointsAtAPieceThePickedColourChanges) {
  Boot("aim", 1);
  std::vector<int> pieces;
  for (testjson::View p : Dump()["pieces"]) pieces.push_back(p.get<int>());
  const std::set<int> colours(pieces.begin(), pieces.end());
  ASSERT_GT(colours.size(), 1u);
  engine::SceneObject* aimObject =
      engine::Engine::Get().ActiveScene().Find("Canvas/Hints/SlotTap/Aim");
  ASSERT_TRUE(aimObject);
  const SlotTapAim* aim = aimObject->GetComponent<SlotTapAim>();
  ASSERT_TRUE(aim);
  std::string err;
  for (int colour : colours) {
    ASSERT_TRUE(host_->Pick(colour, err)) << err;
    host_->StepFrames(2);
    testjson::View d = Dump();
    EXPECT_EQ(d["hints"]["select_slot"].get<std::string>(), "shown");
    const int piece = aim->Piece();
    ASSERT_GE(piece, 0) << "colour " << colour;
    EXPECT_NE(pieces[static_cast<size_t>(piece)], colour);
    const auto at = engine::ui::ScreenCenter(*aimObject);
    const auto target = SlotTapAim::PieceOnScreen(piece);
    ASSERT_TRUE(at && target);
    EXPECT_LT(glm::length(*at - *target), 1.0f) << "colour " << colour;
  }
  ASSERT_TRUE(host_->TapPiece(aim->Piece(), err)) << err;
  host_->StepFrames(2);
  EXPECT_EQ(Dump()["moves"].get<int>(), 1);
}

// A thumb's target on the smallest phone the game lays out for (44 points across at 360 wide),
// whole on the screen.
TEST_F(HintPlay, TheButtonIsAThumbWideOnASmallPhone) {
  Boot("size", 14);
  ASSERT_TRUE(HintButton::Get);
  const int width = engine::Screen::width, height = engine::Screen::height;
  engine::Screen::width = 360;
  engine::Screen::height = 640;
  engine::ui::UpdateLayout();
  const auto* rect = HintButton::Get->Object().GetComponent<engine::RectTransform>();
  ASSERT_TRUE(rect);
  const engine::Rect r = rect->ScreenRect();
  engine::Screen::width = width;
  engine::Screen::height = height;
  EXPECT_GE(r.width, 44.0f);
  EXPECT_GE(r.height, 44.0f);
  EXPECT_GE(r.x, 0.0f);
  EXPECT_GE(r.y, 0.0f);
  EXPECT_LE(r.x + r.width, 360.0f);
  EXPECT_LE(r.y + r.height, 640.0f);
}

// Asked while a wave still runs, the hint comes once the pieces rest, for the board as it then
// stands.
TEST_F(HintPlay, WaitsForTheWaveAndHintsTheBoardItLeaves) {
  Boot("wave", 14);
  KIT::Data::Money = 100;
  std::string err;
  ASSERT_TRUE(host_->Pick(1, err)) << err;
  ASSERT_TRUE(host_->TapPiece(0, err)) << err;
  AskHint();
  testjson::View d = Dump();
  EXPECT_TRUE(d["hint"]["waiting"].get<bool>());
  EXPECT_TRUE(d["hint"]["move"].is_null());
  EXPECT_EQ(d["progress"]["money"].get<int>(), 100) << "nothing paid before it shows";
  ASSERT_TRUE(host_->RunUntil("idle", 10));
  host_->StepFrames(1);
  d = Dump();
  ASSERT_FALSE(d["hint"]["move"].is_null());
  // Its move starts a shortest way from the board after the wave.
  tintbox::board::BoardModel board;
  ASSERT_TRUE(host_->ReadBoard(board, err)) << err;
  const int fewest = tintbox::solver::Solve(board).moves;
  board.ApplyInPlace(d["hint"]["move"]["piece"].get<int>(), d["hint"]["move"]["colour"].get<int>());
  EXPECT_EQ(tintbox::solver::Solve(board).moves, fewest - 1);
}

// With a small share per frame, level 151's search (some 1,200 nodes) spans many frames: it
// thinks, shows no hand and takes no money until the move is known, then shows the first move of a
// shortest way, on the same frame with the same move in every run.
TEST_F(HintPlay, ASearchOverManyFramesShowsNothingUntilDoneAndRepeatsExactly) {
  struct Run {
    int frames = 0, piece = -1, colour = -1;
  };
  const auto play = [&](const char* save) {
    Run run;
    Boot(save, 151);
    KIT::Data::Money = 100;
    HintButton::Get->sliceNodes = 20;
    AskHint();
    testjson::View d = Dump();
    EXPECT_TRUE(d["hint"]["thinking"].get<bool>());
    EXPECT_TRUE(d["hint"]["move"].is_null());
    EXPECT_EQ(d["progress"]["money"].get<int>(), 100) << "nothing paid before it shows";
    for (; run.frames < 600 && Dump()["hint"]["move"].is_null(); ++run.frames) host_->Step();
    d = Dump();
    EXPECT_FALSE(d["hint"]["thinking"].get<bool>());
    if (d["hint"]["move"].is_null()) return run;
    EXPECT_TRUE(d["hint"]["move"]["proven"].get<bool>());
    EXPECT_EQ(d["progress"]["money"].get<int>(), 100 - d["hint"]["price"].get<int>());
    run.piece = d["hint"]["move"]["piece"].get<int>();
    run.colour = d["hint"]["move"]["colour"].get<int>();
    return run;
  };
  const Run a = play("slices-a");
  ASSERT_GT(a.frames, 5) << "the search was spread over frames";
  ASSERT_GE(a.piece, 0);
  tintbox::board::BoardModel board;
  std::string err;
  ASSERT_TRUE(host_->ReadBoard(board, err)) << err;
  const int fewest = tintbox::solver::Solve(board).moves;
  board.ApplyInPlace(a.piece, a.colour);
  EXPECT_EQ(tintbox::solver::Solve(board).moves, fewest - 1);
  const Run b = play("slices-b");
  EXPECT_EQ(b.frames, a.frames);
  EXPECT_EQ(b.piece, a.piece);
  EXPECT_EQ(b.colour, a.colour);
}

// A tap while the search thinks drops it: the hint comes for the board the pieces rest on after
// the move, paid once.
TEST_F(HintPlay, ATapWhileItThinksStartsTheSearchAgainOnTheNewBoard) {
  Boot("retap", 151);
  KIT::Data::Money = 100;
  HintButton::Get->sliceNodes = 20;
  AskHint();
  ASSERT_TRUE(Dump()["hint"]["thinking"].get<bool>());
  std::string err;
  ASSERT_TRUE(host_->Pick(1, err)) << err;
  ASSERT_TRUE(host_->TapPiece(0, err)) << err;
  host_->StepFrames(1);
  testjson::View d = Dump();
  EXPECT_EQ(d["moves"].get<int>(), 1);
  EXPECT_FALSE(d["hint"]["thinking"].get<bool>()) << "the wave took the board it searched";
  EXPECT_TRUE(d["hint"]["waiting"].get<bool>());
  ASSERT_TRUE(host_->RunUntil("idle", 10));
  for (int i = 0; i < 600 && Dump()["hint"]["move"].is_null(); ++i) host_->Step();
  d = Dump();
  ASSERT_FALSE(d["hint"]["move"].is_null());
  EXPECT_EQ(d["progress"]["money"].get<int>(), 100 - d["hint"]["price"].get<int>());
  tintbox::board::BoardModel board;
  ASSERT_TRUE(host_->ReadBoard(board, err)) << err;
  const int fewest = tintbox::solver::Solve(board).moves;
  board.ApplyInPlace(d["hint"]["move"]["piece"].get<int>(), d["hint"]["move"]["colour"].get<int>());
  EXPECT_EQ(tintbox::solver::Solve(board).moves, fewest - 1);
}

// Without the money a hint is refused (the money counter's shake), until the level was lost: then
// the next attempt's hints are free to a player who still cannot pay, and paid again by one who
// can.
TEST_F(HintPlay, RefusedWithoutMoneyAndFreeAfterALossToAPlayerWhoCannotPay) {
  Boot("loss", 5);
  KIT::Data::Money = 5;
  AskHint();
  testjson::View d = Dump();
  EXPECT_TRUE(d["hint"]["move"].is_null());
  EXPECT_FALSE(d["hint"]["free"].get<bool>());
  EXPECT_TRUE(Raised(d, "HintButton.OnHintRefused"));
  EXPECT_EQ(d["progress"]["money"].get<int>(), 5);

  // Lose: spend the budget on taps that solve nothing, then let the revive offer run out.
  std::string err;
  for (int move = 0; move < 40 && !host_->Condition("revive_offered") && !KIT::Data::GameOver;
       ++move) {
    ASSERT_TRUE(host_->Pick(move % 2, err)) << err;
    ASSERT_TRUE(host_->TapPiece(0, err)) << err;
    ASSERT_TRUE(host_->RunUntil("idle", 10));
    host_->StepSeconds(1);
  }
  ASSERT_TRUE(host_->RunUntil("game_over", 60));
  ASSERT_FALSE(KIT::Data::GameWin);
  ASSERT_TRUE(host_->Restart(30, err)) << err;
  ASSERT_TRUE(host_->RunUntil("scene_loaded", 10));
  ASSERT_TRUE(WaitForBoard());
  ASSERT_EQ(KIT::Data::Level, 5);

  KIT::Data::Money = 5;
  d = Dump();
  EXPECT_TRUE(d["hint"]["free"].get<bool>());
  // So it is after a relaunch on the same save.
  Relaunch();
  KIT::Data::Money = 5;
  EXPECT_TRUE(Dump()["hint"]["free"].get<bool>());
  AskHint();
  d = Dump();
  EXPECT_FALSE(d["hint"]["move"].is_null());
  EXPECT_EQ(d["progress"]["money"].get<int>(), 5);

  // One who can pay, pays.
  ASSERT_TRUE(host_->Pick(d["hint"]["move"]["colour"].get<int>(), err)) << err;
  ASSERT_TRUE(host_->TapPiece(d["hint"]["move"]["piece"].get<int>(), err)) << err;
  ASSERT_TRUE(host_->RunUntil("idle", 10));
  KIT::Data::Money = 500;
  EXPECT_FALSE(Dump()["hint"]["free"].get<bool>());
  AskHint();
  d = Dump();
  EXPECT_FALSE(d["hint"]["move"].is_null());
  EXPECT_EQ(d["progress"]["money"].get<int>(), 500 - d["hint"]["price"].get<int>());
}

}  // namespace
