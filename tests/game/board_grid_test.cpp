// The authoring actions on a level template outside the game (Grid, EditorSwap, Save, Select) and
// the builder's run-time set-up (colours published, palette built, move budget configured).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "board_fixture.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/board/Polish.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

// A level template in a dormant scene: slot and border templates, a builder with a grid holder and
// authored bottles, as a designer sets it up before running Grid.
struct Authoring {
  explicit Authoring(float width, float height, int bottles = 6, float scale = 1.0f) {
    slot = scene.Create("Item");
    slot->transform().localScale = {scale, 1.0f, scale};
    MakeParts(slot);
    border = scene.Create("Border");
    MakeParts(border);
    level = scene.Create("Level");
    builder = level->AddComponent<LevelBuilder>();
    builder->itemTemplate = slot;
    builder->borderTemplate = border;
    builder->gridHolder = &scene.Create("Grid", &level->transform())->transform();
    builder->width = width;
    builder->height = height;
    for (int b = 0; b < bottles; ++b) {
      SceneObject* o = scene.Create("Bottle" + std::to_string(b), &level->transform());
      o->transform().localPosition = {static_cast<float>(b), 0.0f, -3.0f};
      o->AddComponent<Polish>()->materials = {Colour(0)->PrimaryMaterial};
    }
  }
  void MakeParts(SceneObject* o) {
    SceneObject* render = scene.Create("Render", &o->transform());
    auto* mesh = render->AddComponent<engine::MeshRenderer>();
    SceneObject* left = scene.Create("LeftEdge", &o->transform());
    left->SetActive(false);
    SceneObject* right = scene.Create("RightEdge", &o->transform());
    right->SetActive(false);
    auto* item = o->AddComponent<Item>();
    item->renderer = mesh;
    item->renderTranslation = &render->transform();
    item->translation = &o->transform();
    item->leftEdge = left;
    item->rightEdge = right;
  }
  static glm::vec3 Pos(SceneObject* o) { return o->transform().localPosition; }
  static bool Left(SceneObject* o) { return o->GetComponent<Item>()->leftEdge->ActiveSelf(); }
  static bool Right(SceneObject* o) { return o->GetComponent<Item>()->rightEdge->ActiveSelf(); }
  static float Yaw(SceneObject* o) {
    float y = o->transform().LocalEulerAngles().y;
    while (y > 180.5f) y -= 360.0f;
    while (y < -179.5f) y += 360.0f;
    return y;
  }

  engine::Scene scene{"authoring"};
  SceneObject* slot = nullptr;
  SceneObject* border = nullptr;
  SceneObject* level = nullptr;
  LevelBuilder* builder = nullptr;
};

class GridTest : public GameTest {};

TEST_F(GridTest, AFourByThreeBoard) {
  Authoring a(4.0f, 3.0f);
  a.builder->Grid();
  const auto& items = a.builder->items;
  ASSERT_EQ(items.size(), 26u);
  // 12 slots, column by column, x increasing, each column z upward.
  const float xs[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
  for (int c = 0; c < 4; ++c)
    for (int z = 0; z < 3; ++z) {
      SceneObject* s = items[static_cast<size_t>(c * 3 + z)];
      EXPECT_NE(s->name.find("Item"), std::string::npos);
      EXPECT_EQ(Authoring::Pos(s), glm::vec3(xs[c], 1.0f, static_cast<float>(z)));
      EXPECT_EQ(s->transform().Parent(), a.builder->gridHolder);
    }
  // 8 row pieces, bottom then top for each x; the run's ends show their caps.
  for (int c = 0; c < 4; ++c) {
    SceneObject* bottom = items[static_cast<size_t>(12 + 2 * c)];
    SceneObject* top = items[static_cast<size_t>(13 + 2 * c)];
    EXPECT_NE(bottom->name.find("Border"), std::string::npos);
    EXPECT_EQ(Authoring::Pos(bottom), glm::vec3(xs[c], 1.0f, -1.0f));
    EXPECT_EQ(Authoring::Pos(top), glm::vec3(xs[c], 1.0f, 3.0f));
    EXPECT_NEAR(std::fabs(Authoring::Yaw(top)), 180.0f, 1e-3f);
    EXPECT_NEAR(Authoring::Yaw(bottom), 0.0f, 1e-3f);
    EXPECT_EQ(Authoring::Left(bottom), c == 0);
    EXPECT_EQ(Authoring::Right(bottom), c == 3);
    EXPECT_EQ(Authoring::Right(top), c == 0);
    EXPECT_EQ(Authoring::Left(top), c == 3);
  }
  // 6 column pieces, left then right for each z.
  for (int z = 0; z < 3; ++z) {
    SceneObject* left = items[static_cast<size_t>(20 + 2 * z)];
    SceneObject* right = items[static_cast<size_t>(21 + 2 * z)];
    EXPECT_EQ(Authoring::Pos(left), glm::vec3(-2.5f, 1.0f, static_cast<float>(z)));
    EXPECT_EQ(Authoring::Pos(right), glm::vec3(2.5f, 1.0f, static_cast<float>(z)));
    EXPECT_NEAR(Authoring::Yaw(left), 90.0f, 1e-3f);
    EXPECT_NEAR(Authoring::Yaw(right), -90.0f, 1e-3f);
    EXPECT_EQ(Authoring::Right(left), z == 0);
    EXPECT_EQ(Authoring::Left(left), z == 2);
    EXPECT_EQ(Authoring::Left(right), z == 0);
    EXPECT_EQ(Authoring::Right(right), z == 2);
  }
  // 12 slots and six authored bottles: six copies stacked on the last bottle.
  ASSERT_EQ(a.builder->polishSet.size(), 12u);
  for (size_t i = 6; i < 12; ++i) {
    EXPECT_EQ(a.builder->polishSet[i]->localPosition, a.builder->polishSet[5]->localPosition);
    EXPECT_EQ(a.builder->polishSet[i]->Parent(), a.builder->polishSet[5]->Parent());
  }
}

TEST_F(GridTest, NarrowAndFlatBoards) {
  {
    Authoring a(1.0f, 2.0f);
    a.builder->Grid();
    // One column at x = 0, then one bottom/top pair with both caps, then two side pairs.
    ASSERT_EQ(a.builder->items.size(), 2u + 2u + 4u);
    EXPECT_EQ(Authoring::Pos(a.builder->items[0]).x, 0.0f);
    for (size_t i = 2; i < 4; ++i) {
      EXPECT_TRUE(Authoring::Left(a.builder->items[i]));
      EXPECT_TRUE(Authoring::Right(a.builder->items[i]));
    }
  }
  {
    Authoring a(2.0f, 0.0f);
    a.builder->Grid();
    // No slots, no side columns; one bottom and one top row.
    ASSERT_EQ(a.builder->items.size(), 4u);
    for (SceneObject* o : a.builder->items) EXPECT_NE(o->name.find("Border"), std::string::npos);
  }
}

TEST_F(GridTest, BottleCopiesFillEverySlotAndGridIsRepeatable) {
  Authoring a(5.0f, 4.0f);
  a.builder->Grid();
  EXPECT_EQ(a.builder->polishSet.size(), 20u);
  const size_t objects = a.scene.Objects().size();
  a.builder->Grid();
  EXPECT_EQ(a.builder->polishSet.size(), 20u);
  EXPECT_EQ(a.builder->items.size(), 20u + 10u + 8u);
  // The first run's pieces and bottle copies are gone: the same number of objects stands.
  EXPECT_EQ(a.scene.Objects().size(), objects);

  Authoring small(3.0f, 2.0f);
  small.builder->Grid();
  EXPECT_EQ(small.builder->polishSet.size(), 6u);
}

TEST_F(GridTest, GridPaintsWithTheAuthoringColourAndSaveNumbersColoursByFirstAppearance) {
  Authoring a(2.0f, 2.0f);
  LevelBuilder::MaterialData pick{Colour(2)};
  pick.Select();
  EXPECT_EQ(LevelBuilder::CurrentMaterial, Colour(2));
  a.builder->Grid();
  for (SceneObject* o : a.builder->items) {
    Item* p = o->GetComponent<Item>();
    EXPECT_EQ(p->EditorMaterialReference, Colour(2));
    EXPECT_EQ(p->renderer->materials[0], Colour(2)->PrimaryMaterial);
    EXPECT_EQ(p->renderer->materials[1], Colour(2)->InnerMaterial);
  }
  // Slot 1 in colour 4; the last border piece in colour 5; a look-alike of colour 2 on slot 3.
  MaterialConfig twin = *Colour(2);
  twin.InnerMaterial.name = "Other";
  LevelBuilder::CurrentMaterial = Colour(4);
  a.builder->items[1]->GetComponent<Item>()->EditorSwap();
  LevelBuilder::CurrentMaterial = Colour(5);
  a.builder->items.back()->GetComponent<Item>()->EditorSwap();
  LevelBuilder::CurrentMaterial = &twin;
  a.builder->items[3]->GetComponent<Item>()->EditorSwap();
  a.builder->Save();

  ASSERT_EQ(a.builder->levelMaterials.size(), 3u);
  EXPECT_EQ(a.builder->levelMaterials[0], Colour(2));
  EXPECT_EQ(a.builder->levelMaterials[1], Colour(4));
  EXPECT_EQ(a.builder->levelMaterials[2], Colour(5));
  EXPECT_EQ(ColourOf(a.builder->items[0]), 0);
  EXPECT_EQ(ColourOf(a.builder->items[1]), 1);
  EXPECT_EQ(ColourOf(a.builder->items[3]), 0);
  EXPECT_EQ(ColourOf(a.builder->items.back()), 2);
}

TEST_F(GridTest, TheFirstFramePublishesTheColoursAndConfiguresTheBudget) {
  BoardOptions o;
  o.pieces = {{{0, 0, 0}, 0}};
  o.colours = 3;
  o.recommendedMoves = 10;
  o.star3 = 0.5f;
  BoardScene b = LoadBoard(o);
  ASSERT_EQ(LevelData::Materials.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LevelData::Materials.at(i), Colour(i));
  EXPECT_EQ(b.progress->maxMoves, 10);
  EXPECT_FLOAT_EQ(b.progress->widthPerMove, 0.05f);
  EXPECT_EQ(b.progress->fillImage->fillAmount, 1.0f);
}

TEST_F(GridTest, SizesThatMakeNoBoardLeaveTheOldOneInPlace) {
  Authoring a(2, 2);
  a.builder->Grid();
  const auto before = a.builder->items;
  ASSERT_FALSE(before.empty());
  const float inf = std::numeric_limits<float>::infinity();
  const float cases[][2] = {{1e9f, 3}, {inf, 3}, {3, std::nanf("")}, {-1, 3}, {3, 1e7f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c[0]) + " x " + std::to_string(c[1]));
    a.builder->width = c[0];
    a.builder->height = c[1];
    a.builder->Grid();  // returns at once instead of laying out pieces for ever
    EXPECT_EQ(a.builder->items, before);
  }
}

}  // namespace
