// Component, record, asset and enum types the content tests register: one field of every kind the
// registry supports, and a target whose operations hooks call. Their registration is compiled once
// (TestTypes.cpp, in the content tests' fixture library).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "engine/content/Content.h"
#include "engine/core/Color.h"
#include "engine/core/EventHook.h"
#include "engine/tween/Ease.h"

namespace ctest {

using namespace engine;

enum class Mood { Calm, Busy, Lost };

struct Paint {  // asset
  Color color;
  float gloss = 0.0f;
  const Paint* fallback = nullptr;
};

struct Pick {  // record
  std::string key;
  int count = 0;
  SceneObject* object = nullptr;
  SceneObject* prefab = nullptr;
};

struct Target : Behaviour<Target> {
  static constexpr const char* kTypeName = "Target";
  std::vector<std::string> calls;
  int value = 0;
  void Ping() { calls.push_back("Ping"); }
  void SetInt(int v) { calls.push_back("SetInt " + std::to_string(v)); }
  void SetFloat(float v) { calls.push_back("SetFloat " + std::to_string(v)); }
  void SetFlag(bool v) { calls.push_back(std::string("SetFlag ") + (v ? "true" : "false")); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  void Pair(int a, const std::string& b) { calls.push_back("Pair " + std::to_string(a) + " " + b); }
};

struct Holder : Behaviour<Holder> {
  static constexpr const char* kTypeName = "Holder";
  static constexpr int kExecutionOrder = -5;
  int count = 0;
  float speed = 1.0f;
  bool on = false;
  std::string label;
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 box{0.0f};
  glm::ivec2 cell{0};
  glm::quat turn{1, 0, 0, 0};
  Color tint;
  Ease ease = Ease::OutQuad;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::array<float, 3> weights{};
  std::vector<bool> flags;
  std::vector<glm::vec3> points;
  SceneObject* other = nullptr;
  SceneObject* prefab = nullptr;
  Transform* anchor = nullptr;
  Target* target = nullptr;
  const Paint* paint = nullptr;
  Pick pick;
  std::vector<Pick> picks;
  std::vector<Target*> targets;
  EventHook onFire;
};

// Registers the types above (TestTypes.cpp).
void RegisterTestTypes();

// The checked-in test content folder of these tests.
inline std::string LoaderRoot() { return std::string(TINTBOX_TEST_CONTENT) + "/loader"; }

}  // namespace ctest
