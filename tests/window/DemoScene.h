// A small scene built in code for the renderer tests: a board of coloured pieces in a box, a
// palette bar, a bar with stars and a text label, playable with the mouse (pick a colour, tap a
// piece: its patch of one colour takes the new colour). The tests draw it and know where
// everything stands. It uses engine components only, so it runs without the game's content.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace tintbox::window {

struct DemoOptions {
  int columns = 10;  // slots; a border ring of pieces frames them
  int rows = 12;
  int colours = 4;
  bool withUI = true;
  bool frameReadout = true;  // an immediate-mode frame-time label in the top-left corner
};

struct DemoScene {
  std::vector<engine::SceneObject*> pieces;  // row by row from the camera's near side, border too
  int gridColumns = 0, gridRows = 0;         // pieces per row and per column (border included)
  std::vector<engine::SceneObject*> paletteButtons;
  std::vector<engine::Color> palette;
  engine::SceneObject* levelText = nullptr;
  engine::SceneObject* progressFill = nullptr;
  std::vector<engine::SceneObject*> stars;
  engine::SceneObject* camera = nullptr;
};

// Fills `scene` (the live one, so the objects wake at once). Objects and components are owned by
// the scene.
DemoScene BuildDemoScene(engine::Scene& scene, const DemoOptions& options = {});

// The colour index a demo piece shows (-1 when `o` is not a piece).
int DemoPieceColour(const engine::SceneObject& o);

}  // namespace tintbox::window
