// The neighbour grid of the repaint wave answers exactly like the plain scan: the same pieces in
// the same order, also after the board or a piece has moved.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/board/Neighbours.h"
#include "engine/core/Engine.h"
#include "game/board/Item.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelProgress.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class NeighboursTest : public GameTest {
 protected:
  void TearDown() override {
    BoardNeighbours::SetIndexEnabled(true);
    GameTest::TearDown();
  }

  // A 12 x 12 board with jittered positions and three colours; some pieces do not pass on.
  BoardOptions Board() {
    engine::Random::Seed(99);
    BoardOptions o;
    o.colours = 3;
    o.recommendedMoves = 50;
    for (int x = 0; x < 12; ++x)
      for (int z = 0; z < 12; ++z) {
        PieceDesc d;
        d.position = {static_cast<float>(x) + engine::Random::Range(-0.04f, 0.04f), 0.0f,
                      static_cast<float>(z) + engine::Random::Range(-0.04f, 0.04f)};
        d.colour = engine::Random::Range(0, 3);
        d.swapOthers = engine::Random::Range(0, 10) != 0;
        o.pieces.push_back(d);
      }
    return o;
  }

  // Plays taps (with moves of the board and of a piece in between) and records every frame's
  // colours and jump heights.
  std::vector<std::vector<float>> Play(bool grid) {
    BoardNeighbours::SetIndexEnabled(grid);
    ResetRecords();
    Jump().swapDistance = 1.05f;
    Jump().minJumpDuration = 0.05f;
    Jump().maxJumpDuration = 0.15f;
    BoardScene b = LoadBoard(Board());
    engine::Random::Seed(5);
    std::vector<std::vector<float>> frames;
    auto record = [&] {
      std::vector<float> f;
      for (SceneObject* p : b.pieces) {
        f.push_back(static_cast<float>(ColourOf(p)));
        f.push_back(p->GetComponent<Item>()->renderTranslation->Position().y);
      }
      frames.push_back(f);
    };
    const int taps[][2] = {{70, 1}, {13, 2}, {140, 0}, {71, 2}, {5, 1}};
    for (int t = 0; t < 5; ++t) {
      if (t == 2) b.builder->gridHolder->localPosition += glm::vec3(0.3f, 0.0f, 0.0f);
      if (t == 3) b.pieces[72]->transform().localPosition = b.pieces[70]->transform().localPosition;
      LevelData::CurrentMaterialID = taps[t][1];
      LevelData::ColorSelected = true;
      const int before = b.progress->moves;
      b.pieces[static_cast<size_t>(taps[t][0])]->GetComponent<Item>()->OnTap();
      EXPECT_EQ(b.progress->moves, before + (t == 1 ? 0 : 1)) << t;
      for (int f = 0; f < 90; ++f) {
        Frame();
        record();
      }
    }
    return frames;
  }
};

TEST_F(NeighboursTest, TheGridRepaintsExactlyLikeThePlainScan) {
  const size_t indexedBefore = BoardNeighbours::IndexedSearches();
  auto withGrid = Play(true);
  EXPECT_GT(BoardNeighbours::IndexedSearches(), indexedBefore + 20);
  auto withScan = Play(false);
  ASSERT_EQ(withGrid.size(), withScan.size());
  for (size_t f = 0; f < withGrid.size(); ++f) ASSERT_EQ(withGrid[f], withScan[f]) << "frame " << f;
  // The taps did repaint patches.
  EXPECT_NE(withGrid.front(), withGrid.back());
}

}  // namespace
