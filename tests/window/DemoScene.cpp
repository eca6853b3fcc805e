// The demo board and its two small components: a piece that repaints its patch when tapped, and
// a frame-time readout drawn with the immediate-mode GUI.
#include "DemoScene.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGUI.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tintbox::window {

namespace {

// Builds a playable board from engine components and repaints it as it is tapped. BuildDemoScene
// fills one BoardState with the palette, the grid size and every piece's colour, and the pieces
// and palette buttons share it through a shared_ptr, so it lives as long as one of them holds it.
// A click on a button stores the picked colour there; a later tap on a piece reads it and floods
// the patch. Colours are kept as indexes into the palette, so a test can ask for a piece's colour
// without reading pixels.
engine::Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          1.0f};
}

// Bright colours that stay apart for colour-blind players too.
const unsigned kPalette[] = {0xE8483B, 0x3DA5E0, 0xF2D13A, 0x16A37A, 0x9B59D0, 0xF08A24};

// Pieces and colours run in parallel: entry y * columns + x of both belongs to the slot at (x, y).
// Columns and rows count the border ring, and each colour is an index into the palette.
struct BoardState {
  std::vector<engine::Color> palette;
  int current = -1;  // picked palette colour, -1 before the first pick
  int columns = 0, rows = 0;
  std::vector<engine::SceneObject*> pieces;
  std::vector<int> colours;
};

class DemoPiece : public engine::Behaviour<DemoPiece> {
 public:
  static constexpr const char* kTypeName = "DemoPiece";
  std::shared_ptr<BoardState> board;
  int index = 0;

  // Stopping when the piece already has the picked colour is needed for the loop to end:
  // repainting marks a slot as done only if the new colour differs from the old one.
  void OnTap() override {
    BoardState& b = *board;
    if (b.current < 0 || b.colours[static_cast<size_t>(index)] == b.current) return;
    // The connected patch of the tapped colour takes the picked one.
    int from = b.colours[static_cast<size_t>(index)];
    // A list of slots still to visit takes the place of recursion, so a large patch does not
    // deepen the call stack.
    std::vector<int> stack = {index};
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      // A slot can be pushed by several neighbours. Once repainted it no longer matches, so
      // repeats are dropped here along with slots of other colours.
      if (b.colours[static_cast<size_t>(i)] != from) continue;
      b.colours[static_cast<size_t>(i)] = b.current;
      if (auto* r = b.pieces[static_cast<size_t>(i)]->GetComponent<engine::MeshRenderer>())
        r->SetMaterial({"demo", b.palette[static_cast<size_t>(b.current)]});
      // With 12 columns, index 29 is x = 5, y = 2, and its neighbours are 28, 30, 17 and 41.
      int x = i % b.columns, y = i / b.columns;
      // The edge checks also stop a patch from wrapping: without this one, index 12 at the start
      // of row 1 would reach 11, the far end of row 0.
      if (x > 0) stack.push_back(i - 1);
      if (x + 1 < b.columns) stack.push_back(i + 1);
      if (y > 0) stack.push_back(i - b.columns);
      if (y + 1 < b.rows) stack.push_back(i + b.columns);
    }
  }
};

class DemoReadout : public engine::Behaviour<DemoReadout> {
 public:
  static constexpr const char* kTypeName = "DemoReadout";
  float smoothed = 0.0f;
  // Moves a tenth of the way to the newest frame time, so one slow frame barely shows. From zero
  // with steady 16.7 ms frames it reads 1.7, then 3.2, and takes 22 frames to cover 90 percent.
  void Update(float) override { smoothed += (engine::Time::unscaledDeltaTime - smoothed) * 0.1f; }
  void OnGUI() override {
    int h = engine::Screen::height, w = engine::Screen::width;
    // Two percent of the screen height in whole pixels, so 1920 gives 38.
    int size = h * 2 / 100;
    char buf[64];
    // Before the first measured frame the average is zero, and the check shows 0 fps instead of
    // dividing by it.
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", smoothed * 1000.0f,
                  smoothed > 0.0f ? 1.0f / smoothed : 0.0f);
    engine::GUIStyle style;
    style.fontSize = size;
    style.textColor = engine::Color::White();
    engine::GUI::Label({0.0f, 0.0f, static_cast<float>(w), static_cast<float>(size)}, buf, style);
  }
};

// Adds the RectTransform itself, so call it once per object.
engine::RectTransform* Rect(engine::SceneObject* o, glm::vec2 anchorMin, glm::vec2 anchorMax,
                            glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

engine::Image* AddImage(engine::SceneObject* o, engine::Color c, engine::Image::Shape shape) {
  auto* img = o->AddComponent<engine::Image>();
  img->color = c;
  img->shape = shape;
  return img;
}

}  // namespace

// Reads the shared board state, not the material, and so gives the index even if two palette
// colours were alike.
int DemoPieceColour(const engine::SceneObject& o) {
  auto* p = o.GetComponent<DemoPiece>();
  return p ? p->board->colours[static_cast<size_t>(p->index)] : -1;
}

DemoScene BuildDemoScene(engine::Scene& scene, const DemoOptions& opt) {
  DemoScene out;
  auto board = std::make_shared<BoardState>();
  // Held between 1 and 6, the size of kPalette: a request for 0 gives 1 and 9 gives 6. This keeps
  // the palette reads in bounds and the modulo by ncol below from dividing by zero.
  int ncol = std::max(1, std::min(opt.colours, static_cast<int>(std::size(kPalette))));
  for (int i = 0; i < ncol; ++i) board->palette.push_back(Hex(kPalette[i]));
  out.palette = board->palette;
  // One extra slot on each side for the border, so the default 10 by 12 becomes 12 by 14, or 168
  // pieces.
  board->columns = opt.columns + 2;
  board->rows = opt.rows + 2;
  out.gridColumns = board->columns;
  out.gridRows = board->rows;

  // Light and ground.
  engine::SceneObject* sun = scene.Create("Directional Light");
  sun->transform().localRotation = engine::EulerToQuat({55.0f, -30.0f, 0.0f});
  sun->AddComponent<engine::Light>();
  engine::SceneObject* ground = scene.Create("Ground");
  // A box one unit high centred at -0.3 ends at -0.8, so the ground lies 0.02 beneath it and the
  // two faces do not coincide.
  ground->transform().localPosition = {0.0f, -0.82f, 0.0f};
  ground->transform().localScale = {80.0f, 1.0f, 80.0f};
  ground->AddComponent<engine::MeshRenderer>()->mesh = "Plane";
  ground->GetComponent<engine::MeshRenderer>()->SetMaterial({"ground", Hex(0xF3E6D8)});

  // The box and the pieces in it: row 0 is nearest the camera.
  const float pitch = 1.06f;
  float bw = static_cast<float>(board->columns) * pitch,
        bd = static_cast<float>(board->rows) * pitch;
  engine::SceneObject* box = scene.Create("Box");
  box->transform().localPosition = {0.0f, -0.3f, 0.0f};
  box->transform().localScale = {bw + 0.5f, 1.0f, bd + 0.5f};
  auto* boxR = box->AddComponent<engine::MeshRenderer>();
  boxR->mesh = "Box";
  boxR->SetMaterial({"box", Hex(0xB8875B)});
  engine::SceneObject* grid = scene.Create("Grid");
  // Rows must stay the outer loop: the order of appending gives the index that OnTap splits back
  // into x and y.
  for (int y = 0; y < board->rows; ++y)
    for (int x = 0; x < board->columns; ++x) {
      bool border = x == 0 || y == 0 || x == board->columns - 1 || y == board->rows - 1;
      char name[48];
      std::snprintf(name, sizeof name, "%s %d-%d", border ? "Border" : "Item", x, y);
      engine::SceneObject* p = scene.Create(name, &grid->transform());
      // Centres the grid on the origin. With 12 columns bw is 12.72, so x runs from -5.83 for the
      // first column to 5.83 for the last.
      p->transform().localPosition = {(static_cast<float>(x) + 0.5f) * pitch - bw * 0.5f, 0.0f,
                                      (static_cast<float>(y) + 0.5f) * pitch - bd * 0.5f};
      p->transform().localScale = {0.96f, 0.5f, 0.96f};
      // Blocky patches, the same on every run.
      int c = ((x / 3) + (y / 3) * 2 + ((x * 7 + y * 3) % 5 == 0 ? 1 : 0)) % ncol;
      auto* r = p->AddComponent<engine::MeshRenderer>();
      r->mesh = "RoundedBox";
      r->materials = {{"demo", board->palette[static_cast<size_t>(c)]}};
      p->AddComponent<engine::BoxCollider>();
      auto* piece = p->AddComponent<DemoPiece>();
      piece->board = board;
      // Taken before the push, so it equals the place the piece is about to get in both lists.
      piece->index = static_cast<int>(board->pieces.size());
      board->pieces.push_back(p);
      board->colours.push_back(c);
    }
  out.pieces = board->pieces;

  // A camera high over the near edge, looking down at the board, far enough back for the whole
  // box to fit the portrait view's width.
  engine::SceneObject* camObj = scene.Create("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 50.0f;
  cam->backgroundColor = Hex(0xFCEFE3);
  float aspect = 9.0f / 16.0f;
  // Turns the vertical field of view into the horizontal half angle: tan 25 degrees is 0.466,
  // times 9/16 is 0.262, about 14.7 degrees. The aspect is fixed here and does not follow the
  // window.
  float halfH = std::atan(std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f) * aspect);
  // Half the board's width plus a margin of 1.2, seen under that angle. For 12 columns it is 7.56
  // / 0.262, about 28.8 units.
  float dist = (bw * 0.5f + 1.2f) / std::tan(halfH);
  const float tilt = 62.0f;
  float t = tilt * 3.14159265f / 180.0f;
  camObj->transform().localRotation = engine::EulerToQuat({tilt, 0.0f, 0.0f});
  // Steps back along the view direction from a point 0.6 nearer than the board's centre. At 28.8
  // units and 62 degrees that is about 25.4 up and 14.1 towards the near side.
  camObj->transform().localPosition = {0.0f, dist * std::sin(t), -dist * std::cos(t) - 0.6f};
  out.camera = camObj;

  // Without the UI the text, fill, star and button results stay empty, and as nothing can pick a
  // colour, taps change nothing.
  if (opt.withUI) {
    engine::SceneObject* canvasObj = scene.Create("Canvas");
    canvasObj->AddComponent<engine::Canvas>();
    canvasObj->AddComponent<engine::RectTransform>();
    engine::Transform* root = &canvasObj->transform();

    // Top: level label, then the move bar with its stars.
    engine::SceneObject* level = scene.Create("LevelText", root);
    Rect(level, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -90.0f}, {800.0f, 110.0f});
    auto* lt = level->AddComponent<engine::Text>();
    lt->text = "LEVEL 3";
    lt->fontSize = 84;
    lt->bold = true;
    lt->color = Hex(0x3A2E39);
    out.levelText = level;

    engine::SceneObject* bar = scene.Create("MoveBar", root);
    Rect(bar, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -230.0f}, {820.0f, 64.0f});
    AddImage(bar, Hex(0x5B4A5E), engine::Image::Shape::RoundedRect)->cornerRadius = 32.0f;
    engine::SceneObject* fill = scene.Create("Fill", &bar->transform());
    // Anchored to the whole bar with a negative size, which leaves 8 units free on each side; the
    // corner radius shrinks by the same 8, from 32 to 24.
    Rect(fill, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-16.0f, -16.0f});
    auto* fi = AddImage(fill, Hex(0x7BD66B), engine::Image::Shape::RoundedRect);
    fi->cornerRadius = 24.0f;
    fi->fillMethod = engine::Image::FillMethod::Horizontal;
    fi->fillAmount = 0.7f;
    out.progressFill = fill;
    const float starAt[3] = {0.33f, 0.66f, 0.97f};
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* s = scene.Create("Star", &bar->transform());
      // Both anchors sit at one fraction of the bar's width, so on 820 units the stars centre at
      // about 271, 541 and 795.
      Rect(s, {starAt[i], 0.5f}, {starAt[i], 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
      auto* si = AddImage(s, Hex(0xFFC93C), engine::Image::Shape::Sprite);
      si->sprite = "star";
      out.stars.push_back(s);
    }

    // Bottom: the palette bar, one round button per colour.
    engine::SceneObject* pal = scene.Create("PaletteBar", root);
    Rect(pal, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 70.0f}, {-120.0f, 210.0f});
    AddImage(pal, engine::Color{1.0f, 1.0f, 1.0f, 0.85f}, engine::Image::Shape::RoundedRect)
        ->cornerRadius = 60.0f;
    auto* row = pal->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 36.0f;
    for (int i = 0; i < ncol; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Colour %d", i);
      engine::SceneObject* b = scene.Create(name, &pal->transform());
      // Every button gets the same anchors and position; the row's layout group is what spreads
      // them out.
      Rect(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
      AddImage(b, board->palette[static_cast<size_t>(i)], engine::Image::Shape::Circle);
      auto* btn = b->AddComponent<engine::Button>();
      // Captures the shared pointer and the index by value, because the listener runs long after
      // this loop has ended. The index stays below ncol, so OnTap can use it on the palette
      // unchecked.
      btn->onClick.AddListener([board, i] { board->current = i; });
      out.paletteButtons.push_back(b);
    }
  }
  // Needs no canvas, since it draws in OnGUI, and so it works with the UI turned off.
  if (opt.frameReadout) scene.Create("FPS")->AddComponent<DemoReadout>();
  return out;
}

}  // namespace tintbox::window
