// Taps and the repaint wave: guards, the spread over a patch at the tops of the jumps, the reach of
// a repaint, interrupted jumps and the landing's completion test.
#include <gtest/gtest.h>

#include <map>

#include "board_fixture.h"
#include "game/presentation/TapReaction.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/board/Item.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class WaveTest : public GameTest {
 protected:
  // Five pieces in a line along x, 1 unit apart, all colour 0.
  BoardScene Line(float swapDistance) {
    Jump().swapDistance = swapDistance;
    BoardOptions o;
    for (int i = 0; i < 5; ++i) o.pieces.push_back({{static_cast<float>(i), 0, 0}, 0});
    o.recommendedMoves = 10;
    return LoadBoard(o);
  }
  static bool AtTop(const SceneObject* o) {
    const Item* it = o->GetComponent<Item>();
    return it->renderTranslation->Position() == it->jumpPosition;
  }
};

TEST_F(WaveTest, FiveInALineRepaintOneAfterAnotherAtTheTopsOfTheJumps) {
  Jump().minJumpDuration = 0.05f;
  Jump().maxJumpDuration = 0.2f;
  BoardScene b = Line(1.0f);
  PickColour(1);
  b.pieces[0]->GetComponent<Item>()->OnTap();
  EXPECT_EQ(ColourOf(b.pieces[0]), 1);
  EXPECT_EQ(ColourOf(b.pieces[1]), 0);

  std::map<int, int> repaintFrame;
  repaintFrame[0] = 0;
  for (int f = 1; f < 400 && repaintFrame.size() < 5; ++f) {
    Frame();
    for (int k = 1; k < 5; ++k) {
      if (repaintFrame.count(k) || ColourOf(b.pieces[static_cast<size_t>(k)]) != 1) continue;
      repaintFrame[k] = f;
      // The one before has just reached the top of its jump.
      EXPECT_TRUE(AtTop(b.pieces[static_cast<size_t>(k - 1)])) << "piece " << k;
    }
  }
  ASSERT_EQ(repaintFrame.size(), 5u);
  for (int k = 1; k < 5; ++k) EXPECT_GT(repaintFrame[k], repaintFrame[k - 1]);
  EXPECT_EQ(b.progress->moves, 1);
}

TEST_F(WaveTest, ReachOfARepaint) {
  struct Case {
    const char* name;
    float distance;
    std::vector<PieceDesc> pieces;
    std::vector<int> want;  // colours at rest after a tap on piece 0 with colour 1
  };
  const Case cases[] = {
      {"just short of the next piece",
       0.99f,
       {{{0, 0, 0}, 0}, {{1, 0, 0}, 0}, {{2, 0, 0}, 0}, {{3, 0, 0}, 0}, {{4, 0, 0}, 0}},
       {1, 0, 0, 0, 0}},
      {"not diagonally", 1.0f, {{{0, 0, 0}, 0}, {{1, 0, 1}, 0}}, {1, 0}},
      {"stops at another colour",
       1.0f,
       {{{0, 0, 0}, 0}, {{1, 0, 0}, 2}, {{2, 0, 0}, 0}},
       {1, 2, 0}},
      {"a piece that does not pass on still takes the colour",
       1.0f,
       {{{0, 0, 0}, 0}, {{1, 0, 0}, 0, "Item", true, false}, {{2, 0, 0}, 0}},
       {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRecords();
    ResetJump();
    Jump().swapDistance = c.distance;
    BoardOptions o;
    o.pieces = c.pieces;
    o.colours = 3;
    BoardScene b = LoadBoard(o);
    PickColour(1);
    b.pieces[0]->GetComponent<Item>()->OnTap();
    Seconds(2.0f);
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(ColourOf(b.pieces[i]), c.want[i]) << i;
  }
}

TEST_F(WaveTest, TapGuardsSpendNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int colour;  // piece colour (0) or the chosen one
  };
  const Case cases[] = {
      {"no colour chosen", [] { LevelData::ColorSelected = false; }, 1},
      {"input ignored", [] { LevelData::IgnoreInput = true; }, 1},
      {"same colour", [] {}, 0},
      {"lost level", [] { KIT::Data::GameOver = true; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRecords();
    BoardScene b = Line(1.0f);
    PickColour(c.colour);
    c.arrange();
    b.pieces[2]->GetComponent<Item>()->OnTap();
    Seconds(1.0f);
    EXPECT_EQ(b.progress->moves, 0);
    EXPECT_FALSE(KIT::Data::GameStarted);
    for (auto* p : b.pieces) EXPECT_EQ(ColourOf(p), 0);
    EXPECT_EQ(engine::Tweens::Count(), 0);
  }
}

TEST_F(WaveTest, ATapOnAPieceThatIsNotClickableIsIgnoredAndAWonLevelStillTakesTaps) {
  BoardOptions o;
  o.pieces = {{{0, 0, 0}, 0, "Border", false}, {{3, 0, 0}, 0}};
  BoardScene b = LoadBoard(o);
  PickColour(1);
  Item* frame = b.pieces[0]->GetComponent<Item>();
  auto* reaction = b.pieces[0]->AddComponent<TapReaction>();
  reaction->target = frame->renderTranslation;
  reaction->Start();
  const glm::vec3 rest = frame->renderTranslation->localScale;
  frame->OnTap();
  reaction->OnTap();
  EXPECT_EQ(ColourOf(b.pieces[0]), 0);
  EXPECT_EQ(b.progress->moves, 0);
  // The piece's tap reaction answers the press with a short wobble, which ends where it started.
  Frames(3);
  EXPECT_NE(frame->renderTranslation->localScale, rest);
  Seconds(0.5f);
  EXPECT_EQ(frame->renderTranslation->localScale, rest);
  KIT::Data::GameOver = true;
  KIT::Data::GameWin = true;
  b.pieces[1]->GetComponent<Item>()->OnTap();
  EXPECT_EQ(ColourOf(b.pieces[1]), 1);
}

TEST_F(WaveTest, SwapWithTheCurrentColourDoesNothing) {
  BoardScene b = Line(1.0f);
  Item* p = b.pieces[1]->GetComponent<Item>();
  p->materialIndexReference = 7;
  p->Swap(0, false);
  EXPECT_EQ(engine::Tweens::Count(), 0);
  EXPECT_EQ(p->materialIndexReference, 7);
}

TEST_F(WaveTest, ARepaintDuringTheRiseEndsWithTheSecondColourAndOneWholeJump) {
  BoardOptions o;
  o.pieces = {{{0, 0, 0}, 0}, {{1, 0, 0}, 0}};
  o.colours = 3;
  BoardScene b = LoadBoard(o);
  Item* p = b.pieces[0]->GetComponent<Item>();
  p->Swap(1, true);
  Frames(3);  // half-way up
  EXPECT_GT(p->renderTranslation->Position().y, p->initialPosition.y);
  p->Swap(2, true);
  // Back at rest, rising again; the first repaint never passes colour 1 on.
  EXPECT_EQ(engine::Tweens::Count(), 1);
  Seconds(1.0f);
  EXPECT_EQ(ColourOf(b.pieces[0]), 2);
  // The second repaint passed on from colour 1 (the colour just before it), which the neighbour
  // does not show.
  EXPECT_EQ(ColourOf(b.pieces[1]), 0);
  EXPECT_EQ(p->renderTranslation->Position(), p->initialPosition);
}

TEST_F(WaveTest, RepaintPaintsBothMaterialSlotsAndTheEdges) {
  BoardScene b = Line(0.5f);
  Item* p = b.pieces[0]->GetComponent<Item>();
  SceneObject* edge = b.pieces[0]->GetScene()->Create("Edge", &b.pieces[0]->transform());
  p->edgeRenderers.push_back(edge->AddComponent<engine::MeshRenderer>());
  LevelData::Materials[1] = Colour(1);
  p->Swap(1, false);
  ASSERT_EQ(p->renderer->materials.size(), 2u);
  EXPECT_EQ(p->renderer->materials[0], Colour(1)->PrimaryMaterial);
  EXPECT_EQ(p->renderer->materials[1], Colour(1)->InnerMaterial);
  EXPECT_EQ(p->edgeRenderers[0]->GetMaterial(), Colour(1)->PrimaryMaterial);
  EXPECT_EQ(p->materialsReference, p->renderer->materials);
}

TEST_F(WaveTest, ALandingThatSolvesTheBoardCompletesThePuzzleOnce) {
  BoardScene b = Line(1.0f);
  PickColour(1);
  b.pieces[0]->GetComponent<Item>()->OnTap();
  ASSERT_TRUE(Until([] { return LevelData::PuzzleCompleted; }, 5.0f));
  // Only the last landing finds one colour; it re-arms the settle countdown first.
  EXPECT_GT(b.level->TimeSinceLastSwap, 0.0f);
  EXPECT_TRUE(b.builder->IfLevelComplete());
}

// A colour picked while the solving wave still runs must not turn the first press of the
// organization phase into a move that repaints the finished board.
TEST_F(WaveTest, APressAfterTheSolveIsNotAMove) {
  BoardScene b = Line(1.0f);
  PickColour(1);
  b.pieces[0]->GetComponent<Item>()->OnTap();
  Frames(2);
  PickColour(0);  // mid-wave
  ASSERT_TRUE(Until([] { return LevelData::PuzzleCompleted; }, 5.0f));
  ASSERT_TRUE(Until([] { return LevelData::CanOrganize; }, 2.0f));
  Tap(b.pieces[2]);
  Seconds(1.0f);
  EXPECT_EQ(b.progress->moves, 1);
  EXPECT_EQ(LevelData::Stars, 3);
  for (auto* p : b.pieces) EXPECT_EQ(ColourOf(p), 1);
}

TEST_F(WaveTest, TheRealPointerPathTapsAPiece) {
  BoardScene b = Line(1.0f);
  PickColour(1);
  Tap(b.pieces[4]);
  EXPECT_EQ(ColourOf(b.pieces[4]), 1);
  EXPECT_EQ(b.progress->moves, 1);
}

TEST_F(WaveTest, APieceRegistersOnItsFirstFrameInOrderAndLeavesWhenDestroyed) {
  BoardScene b = Line(1.0f);
  ASSERT_EQ(LevelData::Items.Count(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(LevelData::Items.At(i).first, b.pieces[i]->Id());
    EXPECT_EQ(LevelData::Items.At(i).second, b.pieces[i]->GetComponent<Item>());
  }
  Item* p = b.pieces[0]->GetComponent<Item>();
  EXPECT_EQ(p->jumpPosition, p->initialPosition + glm::vec3(0, Jump().jumpHeight, 0));
  engine.DestroyImmediate(b.pieces[0]);
  EXPECT_EQ(LevelData::Items.Count(), 4u);
}

}  // namespace
