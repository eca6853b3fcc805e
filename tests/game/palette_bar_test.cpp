// The colour palette bar: one button per level colour, selection and its looks, the first level's
// arrows and hints, and input that is ignored.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/presentation/TapReaction.h"
#include "engine/content/HookBinding.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "game/ui/UILayout.h"
#include "game/ui/UILayoutItem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class PaletteBarTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::SetHookInvoker(&engine::content::InvokeBoundCall);
    // The button template: two tinted images, the looks, an arrow; its click selects.
    button = templates.Create("ColourButton");
    auto* item = button->AddComponent<UILayoutItem>();
    for (const char* n : {"Swatch", "Rim"}) {
      SceneObject* o = templates.Create(n, &button->transform());
      item->renderList.push_back(o->AddComponent<engine::Image>());
    }
    item->backgroundSelected = templates.Create("Selected", &button->transform());
    item->backgroundSelected->SetActive(false);
    item->backgroundIdle = templates.Create("Idle", &button->transform());
    item->iconSelected = templates.Create("Tick", &button->transform());
    item->iconSelected->SetActive(false);
    SceneObject* arrow = templates.Create("Arrow", &button->transform());
    arrow->SetActive(false);
    auto* anim = arrow->AddComponent<engine::Animator>();
    engine::AnimState idle, fade;
    idle.name = "Idle";
    fade.name = "MP Fade-out";
    anim->states = {idle, fade};
    item->arrowAnimator = anim;
    engine::HookCall click;
    click.target = button;
    click.operation = "UILayoutItem.Select";
    button->AddComponent<engine::Button>()->onClick.calls.push_back(click);
  }

  // A scene with the board's managers, a bar, and `colours` level colours.
  void LoadBar(int colours, int level) {
    KIT::Data::Level = level;
    SceneObject* tmpl = button;
    Load([=](engine::Scene& s) {
      BoardOptions o;
      o.pieces = {{{0, 0, 0}, 0}};
      o.colours = colours;
      BuildBoard(s, o);
      SceneObject* bar = s.Create("Palette");
      auto* layout = bar->AddComponent<UILayout>();
      layout->layoutItemTemplate = tmpl;
      layout->layoutGroup = bar->AddComponent<engine::HorizontalLayoutGroup>();
      layout->layoutGroup->spacing = 7.0f;
    });
    Frame();  // the buttons' first frames
    bar = UILayout::Get;
  }
  UILayoutItem* Button(int i) { return bar->items[static_cast<size_t>(i)]; }
  static bool Selected(UILayoutItem* b) {
    return b->backgroundSelected->ActiveSelf() && b->iconSelected->ActiveSelf() &&
           !b->backgroundIdle->ActiveSelf();
  }
  static bool Idle(UILayoutItem* b) {
    return !b->backgroundSelected->ActiveSelf() && !b->iconSelected->ActiveSelf() &&
           b->backgroundIdle->ActiveSelf();
  }

  engine::Scene templates{"templates"};
  SceneObject* button = nullptr;
  UILayout* bar = nullptr;
};

TEST_F(PaletteBarTest, OneButtonPerColourInIndexOrderAndSpacingForFourOrMore) {
  for (int colours : {3, 4}) {
    SCOPED_TRACE(colours);
    ResetRecords();
    LoadBar(colours, 2);
    ASSERT_EQ(bar->items.size(), static_cast<size_t>(colours));
    EXPECT_EQ(bar->itemReference, bar->items.back());
    for (int i = 0; i < colours; ++i) {
      EXPECT_EQ(Button(i)->index, i);
      for (engine::Image* img : Button(i)->renderList)
        EXPECT_EQ(img->color, Colour(i)->PrimaryMaterial.color);
      EXPECT_EQ(Button(i)->GetTransform().Parent(), &bar->GetTransform());
      EXPECT_EQ(Button(i)->GetTransform().localScale, glm::vec3(1.0f));
      // The template's look until a first selection.
      EXPECT_TRUE(Idle(Button(i)));
    }
    EXPECT_EQ(bar->layoutGroup->spacing, colours > 3 ? 20.0f : 7.0f);
  }
}

TEST_F(PaletteBarTest, SelectingMakesOneButtonSelectedAndTheColourCurrent) {
  LoadBar(3, 2);
  KIT::Settings::Haptic = true;
  Button(1)->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(LevelData::CurrentMaterialID, 1);
  EXPECT_TRUE(LevelData::ColorSelected);
  EXPECT_TRUE(Selected(Button(1)));
  EXPECT_TRUE(Idle(Button(0)));
  Button(2)->Select();
  EXPECT_EQ(LevelData::CurrentMaterialID, 2);
  EXPECT_TRUE(Idle(Button(1)));
  EXPECT_TRUE(Selected(Button(2)));
  Button(2)->Select();
  EXPECT_EQ(LevelData::CurrentMaterialID, 2);
  EXPECT_TRUE(Selected(Button(2)));
  EXPECT_EQ(Pulses(), (std::vector<std::string>{"Selection", "Selection", "Selection"}));
  // Level 2: the hints and arrows are left alone.
  EXPECT_FALSE(InstructionManager::Get->instructionSlotTapAnimator->Object().ActiveSelf());
  for (UILayoutItem* b : bar->items) {
    EXPECT_FALSE(b->arrowAnimator->Object().ActiveSelf());
    EXPECT_NE(b->arrowAnimator->CurrentState(), "MP Fade-out");
  }
  EXPECT_EQ(LevelBuilder::CurrentMaterial, nullptr);
}

// While input is ignored (the last move spent) a press on a button changes nothing.
TEST_F(PaletteBarTest, WhileInputIsIgnoredASelectionChangesNothing) {
  for (bool* flag : {&LevelData::IgnoreInput}) {
    LoadBar(3, 2);
    KIT::Settings::Haptic = true;
    LevelData::ColorSelected = false;
    LevelData::CurrentMaterialID = 0;
    *flag = true;
    Button(1)->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(LevelData::ColorSelected);
    EXPECT_EQ(LevelData::CurrentMaterialID, 0);
    EXPECT_TRUE(Idle(Button(1)));
    EXPECT_TRUE(Pulses().empty());
    *flag = false;
  }
}

// A press on the board before any colour is picked points at the palette; once a colour is
// picked, presses no longer nudge it.
TEST_F(PaletteBarTest, APressBeforeAnyColourNudgesTheBar) {
  LoadBar(3, 2);
  auto* animator = bar->Object().AddComponent<engine::Animator>();
  engine::AnimState nudge;
  nudge.name = "Nudge";
  animator->states.push_back(nudge);
  Item* piece = LevelData::Items.At(0).second;
  auto* reaction = piece->Object().AddComponent<TapReaction>();
  // A press reaches every component of the piece, as the engine's tap does.
  auto press = [&] {
    piece->OnTap();
    reaction->OnTap();
  };
  press();
  EXPECT_EQ(animator->CurrentState(), "Nudge");
  EXPECT_EQ(LevelProgress::Get->moves, 0);
  engine::AnimState idle;
  idle.name = "Idle";
  animator->states.push_back(idle);
  animator->Play("Idle");
  Button(1)->Select();
  press();
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_EQ(LevelProgress::Get->moves, 1);
}

TEST_F(PaletteBarTest, OnTheFirstLevelTheFirstSelectionMovesTheHintsOn) {
  LoadBar(3, 1);
  for (UILayoutItem* b : bar->items) EXPECT_TRUE(b->arrowAnimator->Object().ActiveSelf());
  auto* hints = InstructionManager::Get;
  hints->Active(InstructionManager::Type::SelectColor, true);
  Button(0)->Select();
  EXPECT_EQ(hints->instructionSelectColorAnimator->CurrentState(), "MP Fade-out");
  EXPECT_TRUE(hints->instructionSlotTapAnimator->Object().ActiveSelf());
  for (UILayoutItem* b : bar->items) EXPECT_EQ(b->arrowAnimator->CurrentState(), "MP Fade-out");
}

}  // namespace
