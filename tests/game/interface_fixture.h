// A game scene built in code for the interface and economy tests: the interface manager with its
// hub, the ad pacing and the upgrade manager on one object, the texts, windows and icons they
// drive, and a cash reward standing inactive under the reward window. The scene is in the build
// list, so a restart really reloads it.
//
// Declarations only (the bodies are in interface_fixture.cpp, compiled once into the game tests'
// fixture library): a test includes the game and engine headers of what it touches itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
class Animator;
class Engine;
class EventHook;
class Scene;
class SceneObject;
class Text;
class Transform;
}  // namespace engine
class EventManager;
class InterfaceManager;
class MediaManager;

namespace uitest {

// Counts the raises of a hook through a code listener.
struct Counter {
  int n = 0;
  void Attach(engine::EventHook& hook);
};

engine::Text* AddText(engine::Scene& s, const std::string& name, engine::Transform* parent);
engine::Animator* AddAnimator(engine::Scene& s, const std::string& name, engine::Transform* parent,
                              std::vector<std::string> states);
engine::SceneObject* AddHidden(engine::Scene& s, const std::string& name,
                               engine::Transform* parent);

class InterfaceTest : public ::testing::Test {
 protected:
  InterfaceTest();
  ~InterfaceTest() override;

  // Extra scene content a test wants in every load (runs after the standard scene is built).
  std::function<void(engine::Scene&, engine::SceneObject* ui)> extra;
  // The level the progress record holds when a scene starts (a game manager would load it).
  int level = 1;
  // Runs on the first frame before the interface manager's (where the game manager loads).
  std::function<void()> onLoad;

  void SetUp() override;
  void TearDown() override;

  // Builds the scene and runs the first frame.
  void Boot();

  void Frame(int n = 1);
  void Seconds(float s);

  InterfaceManager* ui();
  EventManager* hub();
  MediaManager* media();
  engine::Scene& scene();
  engine::SceneObject* Find(const std::string& path);
  engine::Text* TextAt(const std::string& path);
  int Loads();

  std::unique_ptr<engine::Engine> engine_;

 private:
  void Build(engine::Scene& s);
};

}  // namespace uitest
