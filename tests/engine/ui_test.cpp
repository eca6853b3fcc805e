// Interface layout at several screen sizes, buttons, canvas groups, layout groups, and presses that
// reach (or do not reach) the colliders behind the interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct TapCounter : Behaviour<TapCounter> {
  static constexpr const char* kTypeName = "TapCounter";
  int taps = 0;
  void OnTap() override { ++taps; }
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Screen::width = 1080;
    Screen::height = 1920;
  }
  void TearDown() override {
    Input::Reset();
    Screen::width = 1080;
    Screen::height = 1920;
  }
  Scene& scene() { return engine.ActiveScene(); }
  SceneObject* MakeCanvas() {
    SceneObject* c = scene().Create("Canvas");
    c->AddComponent<Canvas>();
    c->AddComponent<RectTransform>();
    return c;
  }
  RectTransform* MakeRect(const std::string& name, SceneObject* parent, glm::vec2 aMin,
                          glm::vec2 aMax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    SceneObject* o = scene().Create(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  Button* MakeButton(SceneObject* canvas, int* clicks) {
    RectTransform* rt =
        MakeRect("Button", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    rt->Object().AddComponent<Image>();
    auto* b = rt->Object().AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // A camera at the origin looking along +Z at a tappable box.
  TapCounter* MakeBoxBehindCentre() {
    SceneObject* cam = scene().Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    SceneObject* box = scene().Create("Item");
    box->transform().localPosition = {0, 0, 10};
    box->AddComponent<BoxCollider>();
    return box->AddComponent<TapCounter>();
  }
  void Press(glm::vec2 p) {
    Input::FeedPress(p);
    engine.Frame(1.0f / 60.0f);
  }
  void Release(glm::vec2 p) {
    Input::FeedRelease(p);
    engine.Frame(1.0f / 60.0f);
  }
  void Tap(glm::vec2 p) {
    Press(p);
    Release(p);
  }
  Engine engine;
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

struct LayoutCase {
  int width, height;
  float match;
  Rect corner;   // top-right anchored 200 x 100 at (-20, -30)
  Rect stretch;  // bottom strip: anchors (0,0)-(1,0), size delta (-40, 150), at (0, 10)
};

TEST_F(UITest, AnchoredRectsFollowTheScreenSize) {
  const LayoutCase cases[] = {
      {1080, 1920, 0.0f, {860, 1790, 200, 100}, {20, 10, 1040, 150}},
      // Half as wide, matching width: everything halves; the canvas is 1080 x 2400 units tall.
      {540, 1200, 0.0f, {430, 1135, 100, 50}, {10, 5, 520, 75}},
      // Square screen matching height: 0.5625 pixels per unit, the canvas 1920 units wide.
      {1080,
       1080,
       1.0f,
       {1080 - 220 * 0.5625f, 1080 - 130 * 0.5625f, 112.5f, 56.25f},
       {20 * 0.5625f, 10 * 0.5625f, 1880 * 0.5625f, 150 * 0.5625f}},
  };
  SceneObject* canvas = MakeCanvas();
  RectTransform* corner =
      MakeRect("Corner", canvas, {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  RectTransform* strip = MakeRect("Strip", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 150});
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen::width = c.width;
    Screen::height = c.height;
    canvas->GetComponent<Canvas>()->matchWidthOrHeight = c.match;
    ui::UpdateLayout();
    ExpectRect(corner->ScreenRect(), c.corner.x, c.corner.y, c.corner.width, c.corner.height);
    ExpectRect(strip->ScreenRect(), c.stretch.x, c.stretch.y, c.stretch.width, c.stretch.height);
    // The anchored position is the designer's value at every size.
    EXPECT_EQ(corner->anchoredPosition, glm::vec2(-20, -30));
  }
}

TEST_F(UITest, MovesThroughTheTransformAreKeptAndAreScreenPixels) {
  SceneObject* canvas = MakeCanvas();
  Screen::width = 540;
  Screen::height = 960;  // half scale
  RectTransform* note =
      MakeRect("Note", canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
  ui::UpdateLayout();
  // World positions of interface elements are screen pixels.
  EXPECT_NEAR(note->GetTransform().Position().x, 50.0f, 1e-3f);
  EXPECT_NEAR(note->GetTransform().Position().y, 50.0f, 1e-3f);
  // A tween moving the note in world space: the next pass keeps the move.
  note->GetTransform().SetPosition({250.0f, 150.0f, 0.0f});
  ui::UpdateLayout();
  EXPECT_NEAR(note->ScreenRect().Center().x, 250.0f, 1e-3f);
  EXPECT_NEAR(note->ScreenRect().Center().y, 150.0f, 1e-3f);
  EXPECT_NEAR(note->anchoredPosition.x, 500.0f, 1e-2f);
  EXPECT_NEAR(note->anchoredPosition.y, 300.0f, 1e-2f);
  // Writing the anchored position also moves it.
  note->anchoredPosition = {0, 0};
  ui::UpdateLayout();
  EXPECT_NEAR(note->GetTransform().Position().x, 0.0f, 1e-3f);
  auto centre = ui::ScreenCenter(note->Object());
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 0.0f, 1e-3f);
  EXPECT_FALSE(ui::ScreenCenter(*scene().Create("NotUI")).has_value());
  // Moved through the transform and then placed by anchored position before the next pass: the
  // anchored position, written last, wins (a joystick stick snapping home after a drag).
  note->GetTransform().SetPosition({300.0f, 300.0f, 0.0f});
  note->anchoredPosition = {20, 40};
  ui::UpdateLayout();
  EXPECT_NEAR(note->ScreenRect().Center().x, 10.0f, 1e-3f);
  EXPECT_NEAR(note->ScreenRect().Center().y, 20.0f, 1e-3f);
}

// Hidden elements are left out of the pass: once shown, the next pass places them for the screen
// of the moment, keeping a move made to them while they were hidden.
TEST_F(UITest, AHiddenElementIsPlacedByThePassAfterItIsShown) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform* corner =
      MakeRect("Corner", &panel->Object(), {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  RectTransform* note =
      MakeRect("Note", &panel->Object(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
  ui::UpdateLayout();
  panel->Object().SetActive(false);
  Screen::width = 540;
  Screen::height = 960;
  ui::UpdateLayout();
  note->GetTransform().localPosition += glm::vec3(10, 0, 0);
  panel->Object().SetActive(true);
  ui::UpdateLayout();
  ExpectRect(corner->ScreenRect(), 430, 895, 100, 50);
  EXPECT_NEAR(note->anchoredPosition.x, 110.0f, 1e-3f);
  EXPECT_NEAR(note->ScreenRect().Center().x, 55.0f, 1e-3f);
}

// The pass keeps its walk of a canvas between frames: an element moved under another parent, or
// made after a pass, is placed by the next one all the same.
TEST_F(UITest, ThePassFollowsElementsMovedOrMadeBetweenPasses) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* left = MakeRect("Left", canvas, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
  RectTransform* right = MakeRect("Right", canvas, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  RectTransform* dot = MakeRect("Dot", &left->Object(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
  ui::UpdateLayout();
  ExpectRect(dot->ScreenRect(), 440, 1820, 100, 100);
  dot->GetTransform().SetParent(&right->GetTransform(), false);
  RectTransform* late =
      MakeRect("Late", &right->Object(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
  ui::UpdateLayout();
  ExpectRect(dot->ScreenRect(), 980, 1820, 100, 100);
  ExpectRect(late->ScreenRect(), 540, 0, 50, 50);
}

// A pass places again only the elements whose placement would come out differently: one whose
// own fields, Transform x and y, or parent rectangle changed. Each change is followed by a second
// pass, which must place nothing (a placement settles at once).
TEST_F(UITest, APassPlacesOnlyWhatAChangeReaches) {
  SceneObject* canvas = MakeCanvas();
  // Pivot at the corner: when the panel grows, its rectangle keeps its lower-left corner.
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  RectTransform* header =
      MakeRect("Header", &panel->Object(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
  RectTransform* title = MakeRect("Title", &header->Object(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {0, 0}, {400, 100});
  Text* caption = title->Object().AddComponent<Text>();
  RectTransform* badge =
      MakeRect("Badge", &title->Object(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40});
  RectTransform* row = MakeRect("Row", &panel->Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0, 0}, {600, 200});
  row->Object().AddComponent<HorizontalLayoutGroup>()->spacing = 20;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 3; ++i)
    kids.push_back(MakeRect("Kid" + std::to_string(i), &row->Object(), {0.5f, 0.5f}, {0.5f, 0.5f},
                            {0.5f, 0.5f}, {0, 0}, {100, 80}));
  RectTransform* corner =
      MakeRect("Corner", canvas, {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  RectTransform* icon =
      MakeRect("Icon", &corner->Object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Image* picture = icon->Object().AddComponent<Image>();
  SceneObject* holder = scene().Create("Holder", &canvas->transform());  // no RectTransform
  RectTransform* dot = MakeRect("Dot", holder, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});

  std::vector<RectTransform*> all = {panel, header, title, badge, row, corner, icon, dot};
  all.insert(all.end(), kids.begin(), kids.end());
  std::vector<std::uint64_t> before(all.size());
  auto placed = [&] {
    for (size_t i = 0; i < all.size(); ++i) before[i] = all[i]->TimesPlaced();
    ui::UpdateLayout();
    std::vector<std::string> names;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i]->TimesPlaced() != before[i]) names.push_back(all[i]->Object().name);
    return names;
  };
  EXPECT_EQ(placed().size(), all.size()) << "the first pass places every element";

  using Names = std::vector<std::string>;
  struct Change {
    const char* what;
    std::function<void()> apply;
    Names expected;
  };
  const Change changes[] = {
      {"nothing", [] {}, {}},
      {"a deep element's size", [&] { badge->sizeDelta.x = 60; }, {"Badge"}},
      {"a tween moving an element", [&] { title->GetTransform().localPosition.x += 5; }, {"Title"}},
      // The title is centred in the header, so it moves; its own rectangle does not change, so
      // its badge stays.
      {"a parent's size", [&] { header->sizeDelta.y = 300; }, {"Header", "Title"}},
      {"a text's content", [&] { caption->text = "a much longer caption"; }, {}},
      {"an image's look",
       [&] {
         picture->sprite = "star";
         picture->color = Color::Black();
       },
       {}},
      {"a group child's size", [&] { kids[1]->sizeDelta.x = 150; }, {"Kid0", "Kid1", "Kid2"}},
      {"a group child moved",
       [&] {
         kids[0]->GetTransform().localPosition = {999, 999, 0};
       },
       {"Kid0"}},
      // A plain object spans its parent seen from its own origin, so its elements are placed
      // again to stay where they were on the screen.
      {"a plain parent moved", [&] { holder->transform().localPosition.x += 10; }, {"Dot"}},
      // Taller: the canvas grows to 1080 x 2400 units. Elements placed in the canvas, the
      // stretched panel or the plain holder move; those in rectangles that kept their size stay.
      {"the screen's shape",
       [&] { Screen::height = 2400; },
       {"Panel", "Header", "Row", "Corner", "Dot"}},
      // Half the pixels, the same shape: the canvas keeps its size in units, only its scale moves.
      {"the screen's size",
       [&] {
         Screen::width = 540;
         Screen::height = 1200;
       },
       {}},
      {"a new parent",
       [&] { badge->GetTransform().SetParent(&corner->GetTransform(), false); },
       {"Badge"}},
      {"hidden and shown again",
       [&] {
         corner->Object().SetActive(false);
         ui::UpdateLayout();
         corner->Object().SetActive(true);
       },
       {}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_EQ(placed(), c.expected);
    EXPECT_EQ(placed(), Names{}) << "a second pass places nothing";
  }
  // Each field a placement reads, changed alone, places the element again; and undone, once more.
  for (glm::vec2 RectTransform::*field :
       {&RectTransform::anchorMin, &RectTransform::anchorMax, &RectTransform::pivot,
        &RectTransform::anchoredPosition, &RectTransform::sizeDelta}) {
    glm::vec2 was = icon->*field;
    (icon->*field).y += 0.25f;
    EXPECT_EQ(placed(), Names{"Icon"});
    icon->*field = was;
    EXPECT_EQ(placed(), Names{"Icon"});
  }
  // What was left alone is where placing everything would have put it.
  EXPECT_NEAR(title->anchoredPosition.x, 5.0f, 1e-4f);
  ExpectRect(title->ScreenRect(), 270 - 200 * 0.5f + 2.5f, 1200 - 150 * 0.5f - 50 * 0.5f, 200, 50);
  ExpectRect(kids[0]->ScreenRect(), (345 - 0) * 0.5f, 600 - 20, 50, 40);
  ExpectRect(kids[2]->ScreenRect(), (345 + 100 + 20 + 150 + 20) * 0.5f, 600 - 20, 50, 40);
  ExpectRect(corner->ScreenRect(), 540 - 110, 1200 - 65, 100, 50);
  ExpectRect(icon->ScreenRect(), 540 - 110, 1200 - 65, 100, 50);
  ExpectRect(badge->ScreenRect(), 540 - 10 - 30, 1200 - 15 - 20, 30, 20);
  ExpectRect(dot->ScreenRect(), 0, 0, 5, 5);
}

TEST_F(UITest, ButtonClicksOnPressAndReleaseOverItAndBlocksTheColliderBehind) {
  TapCounter* box = MakeBoxBehindCentre();
  SceneObject* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, &clicks);
  glm::vec2 centre = *ui::ScreenCenter(button->Object());
  EXPECT_NEAR(centre.x, 540.0f, 1e-3f);

  Press(centre);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(box->taps, 0) << "the press hit the interface";
  EXPECT_EQ(clicks, 0) << "a click waits for the release";
  Release(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());

  // Pressed on the button, released off it (and the other way round): no click.
  Press(centre);
  Release({10, 10});
  Press({10, 10});
  Release(centre);
  EXPECT_EQ(clicks, 1);

  // Not interactable: still blocks the press, never clicks, and is tinted as disabled.
  button->interactable = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->Tint(), button->disabledColor);
  EXPECT_EQ(box->taps, 0);
}

TEST_F(UITest, PressesMissingTheInterfaceReachColliders) {
  TapCounter* box = MakeBoxBehindCentre();
  SceneObject* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, &clicks);
  button->Object().GetComponent<RectTransform>()->anchoredPosition = {0, 600};  // off the box
  Tap({540, 960});
  EXPECT_EQ(box->taps, 1);
  EXPECT_EQ(clicks, 0);
  // A caption over the box is no raycast target unless asked.
  RectTransform* label = MakeRect("Label", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Text* text = label->Object().AddComponent<Text>();
  Tap({540, 960});
  EXPECT_EQ(box->taps, 2);
  text->raycastTarget = true;
  Tap({540, 960});
  EXPECT_EQ(box->taps, 2);
}

TEST_F(UITest, CanvasGroupFadesAndGatesItsBranch) {
  TapCounter* box = MakeBoxBehindCentre();
  SceneObject* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, &clicks);
  auto* group = canvas->AddComponent<CanvasGroup>();
  glm::vec2 centre = *ui::ScreenCenter(button->Object());

  group->alpha = 0.0f;
  auto items = ui::BuildDrawList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].color.a, 0.0f);
  Tap(centre);  // invisible, yet still in the way (alpha alone does not let presses through)
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box->taps, 0);

  group->alpha = 1.0f;
  group->interactable = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box->taps, 0);
  EXPECT_EQ(button->Tint(), button->disabledColor);

  group->interactable = true;
  group->blocksRaycasts = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box->taps, 1) << "the press passes through to the box";
  EXPECT_EQ(ui::Raycast(centre), nullptr);
}

// The layout and the draw list keep each element's components between frames: what is added
// after a frame must show in the next one.
TEST_F(UITest, ComponentsAddedOrClearedAfterAFrameShowInTheNext) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("Panel", canvas, glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f),
                               glm::vec2(100.0f, 100.0f), glm::vec2(50.0f, 50.0f));
  SceneObject& panel = rt->Object();
  ui::UpdateLayout();
  EXPECT_TRUE(ui::BuildDrawList().empty());

  auto* image = panel.AddComponent<Image>();
  panel.AddComponent<CanvasGroup>()->alpha = 0.5f;
  ui::UpdateLayout();
  std::vector<ui::DrawItem> items;
  ui::BuildDrawList(scene(), items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].image, image);
  EXPECT_EQ(items[0].color.a, 0.5f * image->color.a);

  auto* text = panel.AddComponent<Text>();
  ui::BuildDrawList(scene(), items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text, text);
}

TEST_F(UITest, TopMostElementTakesThePress) {
  SceneObject* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas, &clicks);
  glm::vec2 centre = *ui::ScreenCenter(button->Object());
  // A child image of the button: drawn later, hit first, and its button still clicks.
  RectTransform* icon =
      MakeRect("Icon", &button->Object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  icon->Object().AddComponent<Image>();
  EXPECT_EQ(ui::Raycast(centre), &icon->Object());
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  // A panel after the button in the hierarchy covers it.
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->Object().AddComponent<Image>();
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  panel->Object().SetActive(false);
  Tap(centre);
  EXPECT_EQ(clicks, 2);
  // A button with no image of its own is pressed through its rectangle.
  button->Object().GetComponent<Image>()->SetEnabled(false);
  icon->Object().SetActive(false);
  EXPECT_EQ(ui::Raycast(centre), &button->Object());
  EXPECT_TRUE(ui::BuildDrawList().empty()) << "nothing to draw";
  Tap(centre);
  EXPECT_EQ(clicks, 3);
  // A scaled-to-nothing button is not hit.
  button->GetTransform().localScale = glm::vec3(0.0f);
  EXPECT_EQ(ui::Raycast(centre), nullptr);
}

TEST_F(UITest, HorizontalLayoutSpacesActiveChildren) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* row =
      MakeRect("Row", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
  auto* group = row->Object().AddComponent<HorizontalLayoutGroup>();
  group->spacing = 20;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 4; ++i)
    kids.push_back(MakeRect("Button " + std::to_string(i), &row->Object(), {0.5f, 0.5f},
                            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 80}));
  kids[3]->Object().SetActive(false);
  ui::UpdateLayout();
  // Three active children, 100 wide, 20 apart: 340 in all, centred on the row at x 540.
  const float centres[] = {420, 540, 660};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(kids[i]->ScreenRect().Center().x, centres[i], 1e-3f) << i;
    EXPECT_NEAR(kids[i]->ScreenRect().Center().y, 960, 1e-3f) << i;
  }
  // Upper-left with padding; a move made to a driven child does not stick.
  group->childAlignment = TextAnchor::UpperLeft;
  group->padding.left = 10;
  group->padding.top = 5;
  kids[0]->GetTransform().localPosition = {999, 999, 0};
  ui::UpdateLayout();
  ExpectRect(kids[0]->ScreenRect(), 240 + 10, 1060 - 5 - 80, 100, 80);
  ExpectRect(kids[1]->ScreenRect(), 240 + 10 + 120, 1060 - 5 - 80, 100, 80);
}

TEST_F(UITest, EventTriggerReportsPressDragAndRelease) {
  SceneObject* canvas = MakeCanvas();
  RectTransform* area = MakeRect("Area", canvas, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  area->Object().AddComponent<Image>();
  auto* trigger = area->Object().AddComponent<EventTrigger>();
  std::vector<std::string> log;
  auto record = [&](EventHook& h, std::string name) {
    h.AddListener([&log, name] {
      glm::vec2 p = ui::CurrentPointerEvent().position;
      log.push_back(name + " " + std::to_string(static_cast<int>(p.x)));
    });
  };
  record(trigger->onPointerDown, "down");
  record(trigger->onBeginDrag, "begin");
  record(trigger->onDrag, "drag");
  record(trigger->onEndDrag, "end");
  record(trigger->onPointerUp, "up");
  record(trigger->onPointerClick, "click");

  Press({100, 100});
  Input::FeedMove({105, 100});  // within the threshold: no drag yet
  engine.Frame(1.0f / 60.0f);
  Input::FeedMove({200, 100});
  engine.Frame(1.0f / 60.0f);
  engine.Frame(1.0f / 60.0f);  // not moving: no drag call
  Input::FeedMove({300, 100});
  engine.Frame(1.0f / 60.0f);
  Release({300, 1500});  // released above the area
  EXPECT_EQ(log, (std::vector<std::string>{"down 100", "begin 200", "drag 200", "drag 300",
                                           "end 300", "up 300"}));
  log.clear();
  Tap({500, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"down 500", "up 500", "click 500"}));
}

}  // namespace
