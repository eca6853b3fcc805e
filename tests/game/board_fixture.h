// Shared set-up of the game tests: scenes of the board built in code (pieces, builder, level flow,
// move budget, palette bar, cameras, hints), a camera that looks down on the board so that taps and
// holds go through the real pointer path, and helpers that step frames.
//
// Declarations only (the bodies are in board_fixture.cpp, compiled once into the game tests'
// fixture library): a test includes the game and engine headers of what it touches itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Animator;
class Engine;
class Scene;
class SceneObject;
class Transform;
namespace services {
class RecordingAnalytics;
class RecordingHaptics;
}  // namespace services
}  // namespace engine
class CameraManager;
class InstructionManager;
class ItemConfig;
class LevelBuilder;
class LevelManager;
class LevelProgress;
class MaterialConfig;

namespace boardtest {

using engine::SceneObject;
using engine::Transform;

// Six colours shared by every test; primary material names "Colour0" ... "Colour5".
const MaterialConfig* Colour(int i);

// The jump settings of the test pieces (tests change them before building a board).
ItemConfig& Jump();
void ResetJump();

// Puts every static record back to its process-start values, the authoring colour too.
void ResetRecords();

struct PieceDesc {
  glm::vec3 position{0.0f};
  int colour = 0;
  std::string name = "Item";
  bool clickable = true;
  bool swapOthers = true;
};

// A piece: the root carries Item and a unit collider; its child "Render" is the visual part.
SceneObject* MakePiece(engine::Scene& s, Transform* parent, const PieceDesc& d);

engine::Animator* MakeAnimator(engine::Scene& s, const std::string& name, Transform* parent,
                               std::vector<std::string> states, bool active = true);

// The scene objects of a board scene, found after it is loaded.
struct BoardScene {
  LevelBuilder* builder = nullptr;
  LevelManager* level = nullptr;
  LevelProgress* progress = nullptr;
  CameraManager* cameras = nullptr;
  InstructionManager* hints = nullptr;
  std::vector<SceneObject*> pieces;  // in creation (registration) order
};

struct BoardOptions {
  std::vector<PieceDesc> pieces;
  int colours = 2;  // the level's colours: Colour(0) ... Colour(colours - 1)
  int recommendedMoves = 4;
  float star3 = 0.5f, star2 = 0.25f, star1 = 0.0f;
  std::vector<glm::vec3> bottles;  // authored bottles, under the builder
  float organizationInterval = 0.3f;
  float organizationIntervalAcceleration = 0.05f;
  float organizationMinInterval = 0.1f;
  int boxes = 3;
};

// Managers under "Managers", the board under "Level/Grid", a downward camera at "Main Camera".
void BuildBoard(engine::Scene& s, const BoardOptions& opt);

// Pieces on a unit grid, listed column by column like Grid lays slots out: columns x = 0..cols-1,
// rows z = 0..rows-1; colour(col, row) gives each piece's colour.
std::vector<PieceDesc> GridPieces(int cols, int rows, std::function<int(int, int)> colour);

class GameTest : public ::testing::Test {
 protected:
  GameTest();
  ~GameTest() override;
  void SetUp() override;
  void TearDown() override;

  // Names of the haptic pulses since the last call.
  std::vector<std::string> Pulses();
  engine::services::RecordingHaptics* haptics = nullptr;
  engine::services::RecordingAnalytics* analytics = nullptr;

  // Loads a one-scene build list built by `build` and runs the first frame.
  void Load(std::function<void(engine::Scene&)> build, bool firstFrame = true);
  BoardScene LoadBoard(const BoardOptions& opt);

  void Frame(float dt = 1.0f / 60.0f);
  void Frames(int n, float dt = 1.0f / 60.0f);
  void Seconds(float s, float dt = 1.0f / 60.0f);
  // Steps frames until pred holds; false after `limit` seconds.
  bool Until(const std::function<bool()>& pred, float limit = 30.0f);

  glm::vec2 ScreenOf(const SceneObject* o);
  // A press and release on a piece through the pointer path (two frames).
  void Tap(const SceneObject* o);
  void Press(const SceneObject* o);
  void Release();
  void PickColour(int colour);
  static int ColourOf(const SceneObject* o);

 private:
  std::unique_ptr<engine::Engine> engine_;  // made with the fixture, before SetUp

 protected:
  engine::Engine& engine;
};

}  // namespace boardtest
