// The levels that bring a twist onto the board, played in the real game: each one's hint shows
// its line and goes at the first move; the game repaints exactly as the board model predicts,
// move by move, along the way the level stores as its proof (holes, pieces that cannot be tapped,
// pieces that keep a colour to themselves); a tap on an untappable piece spends nothing; and a
// novice plays the game the model predicts on a board whose repaints do not pass both ways; and the
// hint's bubble keeps clear of the board, its tray and the bottles on a phone's screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "JsonView.h"
#include "TestPaths.h"
#include "board/bots/Bots.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelProgress.h"
#include "game/board/LevelProof.h"
#include "game/presentation/TwistHint.h"
#include "game/progress/LevelData.h"
#include "headless/Headless.h"
#include "session/Session.h"
#include "shipped_game.h"

using tintbox::session::Options;
using tintbox::session::Session;

namespace {

std::vector<int> GameColours() {
  std::vector<int> colours;
  for (const engine::SceneObject* o : LevelBuilder::Get->items)
    colours.push_back(o->GetComponent<Item>()->MaterialIndex);
  return colours;
}

std::vector<int> ModelColours(const tintbox::board::BoardModel& model) {
  return std::vector<int>(model.Colours().begin(), model.Colours().end());
}

enum class Twist { Holes, Fixed, Still };

}  // namespace

TEST(Twists, EachTwistLevelShowsItsHintAndPlaysAsTheModelSays) {
  struct Case {
    int level;
    Twist twist;
    const char* hintWord;  // a word of its line
  } cases[] = {{16, Twist::Holes, "gaps"},
               {31, Twist::Fixed, "cannot be tapped"},
               {46, Twist::Still, "never pass"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Session host(ShippedGame("twist-" + std::to_string(c.level), c.level));
    std::string err;
    ASSERT_TRUE(host.Boot(err)) << err;
    ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
    ASSERT_TRUE(WaitForBoard(host));
    host.StepFrames(2);
    tintbox::board::BoardModel model;
    ASSERT_TRUE(tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, model, &err)) << err;

    // The twist is on the board.
    int slots = 0, untappable = 0, keeping = 0;
    for (const engine::SceneObject* o : LevelBuilder::Get->items) {
      if (o->name.find("Item") == std::string::npos) continue;
      ++slots;
      untappable += !o->GetComponent<Item>()->clickable;
      keeping += !o->GetComponent<Item>()->swapOthers;
    }
    const int cells =
        static_cast<int>(LevelBuilder::Get->width) * static_cast<int>(LevelBuilder::Get->height);
    EXPECT_EQ(slots < cells, c.twist == Twist::Holes) << slots << " slots of " << cells;
    EXPECT_EQ(untappable > 0, c.twist == Twist::Fixed);
    EXPECT_EQ(keeping > 0, c.twist == Twist::Still);

    // Its hint says so, until the first move.
    engine::SceneObject* hints = engine::Engine::Get().ActiveScene().Find("/Canvas/Hints");
    ASSERT_TRUE(hints);
    const TwistHint* hint = hints->GetComponent<TwistHint>();
    ASSERT_TRUE(hint && hint->text);
    EXPECT_STREQ(hint->State(), "shown");
    EXPECT_NE(hint->text->GetText().find(c.hintWord), std::string::npos) << hint->text->GetText();

    // A tap on a piece that cannot be tapped spends nothing and changes nothing.
    if (c.twist == Twist::Fixed) {
      for (int p = 0; p < model.PieceCount(); ++p) {
        const engine::SceneObject* o = LevelBuilder::Get->items[static_cast<std::size_t>(p)];
        if (o->name.find("Item") == std::string::npos || model.Clickable(p)) continue;
        ASSERT_TRUE(host.Pick((model.Colour(p) + 1) % model.PaletteSize(), err)) << err;
        ASSERT_TRUE(host.TapPiece(p, err)) << err;
        host.StepFrames(30);
        EXPECT_EQ(LevelProgress::Get->moves, 0);
        EXPECT_EQ(GameColours(), ModelColours(model));
        break;
      }
    }

    // The stored way, move by move: the game shows what the model predicts.
    const LevelProof* proof = LevelBuilder::Get->Object().GetComponent<LevelProof>();
    ASSERT_TRUE(proof);
    ASSERT_EQ(proof->solution.size(), 2u * static_cast<std::size_t>(proof->fewest));
    for (std::size_t i = 0; i < proof->solution.size(); i += 2) {
      const int piece = proof->solution[i], colour = proof->solution[i + 1];
      ASSERT_TRUE(host.Pick(colour, err)) << err;
      ASSERT_TRUE(host.TapPiece(piece, err)) << err;
      host.StepFrames(2);
      ASSERT_TRUE(host.RunUntil("idle", 30));
      model.ApplyInPlace(piece, colour);
      ASSERT_EQ(GameColours(), ModelColours(model)) << "after move " << i / 2 + 1;
      if (i == 0) {
        host.StepFrames(2);
        EXPECT_STREQ(hint->State(), "faded");
      }
    }
    EXPECT_TRUE(LevelData::PuzzleCompleted);
    EXPECT_EQ(LevelProgress::Get->moves, proof->fewest);
  }
}

// On the twist levels and on the tallest board (7 x 12, given a hint line for the test), on the
// smallest and the tallest phone screens: no piece's middle nor a bottle's lies under the bubble
// (before, it lay over the bottles and the tray's edge), and the bubble stays on the screen, off
// the palette bar.
TEST(Twists, TheHintBubbleKeepsClearOfTheBoardOnPhoneScreens) {
  for (int level : {16, 31, 46, 83}) {
    Session host(ShippedGame("twist-" + std::to_string(level), level));
    std::string err;
    ASSERT_TRUE(host.Boot(err)) << err;
    ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
    ASSERT_TRUE(WaitForBoard(host));
    engine::Scene& scene = engine::Engine::Get().ActiveScene();
    TwistHint* hint = scene.Find("/Canvas/Hints")->GetComponent<TwistHint>();
    ASSERT_TRUE(hint && hint->bubble);
    const engine::SceneObject* palette = scene.Find("/Canvas/PaletteBar");
    ASSERT_TRUE(palette);
    for (const glm::ivec2 size : {glm::ivec2(360, 640), glm::ivec2(412, 915)}) {
      SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(size.x) + "x" +
                   std::to_string(size.y));
      engine::Screen::width = size.x;
      engine::Screen::height = size.y;
      host.StepFrames(3);
      hint->Place();
      engine::ui::UpdateLayout();
      const engine::Rect b = hint->bubble->ScreenRect();
      const auto under = [&](glm::vec2 p) {
        return p.x >= b.x && p.x <= b.x + b.width && p.y >= b.y && p.y <= b.y + b.height;
      };
      for (int p = 0; p < static_cast<int>(LevelBuilder::Get->items.size()); ++p) {
        glm::vec2 at;
        ASSERT_TRUE(host.AimPiece(p, at, err)) << err;
        EXPECT_FALSE(under(at)) << "piece " << p;
      }
      int bottles = 0;
      for (const engine::Transform* t : LevelBuilder::Get->Object().transform().Children()) {
        if (t->Owner()->name != "Bottles") continue;
        for (const engine::Transform* bottle : t->Children()) {
          const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(bottle->Position());
          EXPECT_FALSE(under({s.x, s.y})) << bottle->Owner()->name;
          ++bottles;
        }
      }
      EXPECT_GT(bottles, 0);
      const engine::Rect bar = palette->GetComponent<engine::RectTransform>()->ScreenRect();
      EXPECT_GE(b.y, bar.y + bar.height);
      EXPECT_LE(b.y + b.height, static_cast<float>(size.y));
      EXPECT_GE(b.x, 0.0f);
      EXPECT_LE(b.x + b.width, static_cast<float>(size.x));
    }
  }
}

TEST(Twists, ANovicePlaysTheGameTheModelPredictsWherePiecesKeepTheirColour) {
  Session host(ShippedGame("twist-46", 46));
  std::string err;
  ASSERT_TRUE(host.Boot(err)) << err;
  ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
  ASSERT_TRUE(WaitForBoard(host));
  tintbox::board::BoardModel model;
  ASSERT_TRUE(tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, model, &err)) << err;
  ASSERT_FALSE(model.Symmetric());
  const tintbox::bots::Budget budget{
      LevelBuilder::Get->recommendedMoves, LevelProgress::Get->star1Position,
      LevelProgress::Get->star2Position, LevelProgress::Get->star3Position};
  const tintbox::bots::Outcome want =
      tintbox::bots::Play(model, tintbox::bots::Player::Novice, budget, 7);
  std::ostringstream out;
  tintbox::headless::RunAutoplay(host, 1, "novice", 7, out);
  testjson::View line = testjson::Parse(out.str().substr(0, out.str().find('\n')));
  EXPECT_EQ(line["win"].get<bool>(), want.won) << out.str();
  EXPECT_EQ(line["moves"].get<int>(), want.moves) << out.str();
  EXPECT_EQ(line["stars"].get<int>(), want.stars) << out.str();
}
