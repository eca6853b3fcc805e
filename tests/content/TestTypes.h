// Component, record, asset and enum types the content tests register: one field of every kind the
// registry supports, and a target whose operations hooks call.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "engine/content/Content.h"
#include "engine/content/Registry.h"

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

inline void RegisterTestTypes() {
  auto& r = content::Registry::Get();
  r.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}, {"Lost", Mood::Lost}});
  r.Asset<Paint>("Paint")
      .Field("color", &Paint::color)
      .Field("gloss", &Paint::gloss)
      .Field("fallback", &Paint::fallback);
  r.Record<Pick>("Pick")
      .Field("key", &Pick::key)
      .Field("count", &Pick::count)
      .Field("object", &Pick::object)
      .Field("prefab", &Pick::prefab);
  r.Component<Target>("Target")
      .Field("value", &Target::value)
      .Op("Ping", &Target::Ping)
      .Op("SetInt", &Target::SetInt)
      .Op("SetFloat", &Target::SetFloat)
      .Op("SetFlag", &Target::SetFlag)
      .Op("Say", &Target::Say)
      .Op("Pair", &Target::Pair);
  r.Component<Holder>("Holder")
      .Field("count", &Holder::count)
      .Field("speed", &Holder::speed)
      .Field("on", &Holder::on)
      .Field("label", &Holder::label)
      .Field("size", &Holder::size)
      .Field("offset", &Holder::offset)
      .Field("box", &Holder::box)
      .Field("cell", &Holder::cell)
      .Field("turn", &Holder::turn)
      .Field("tint", &Holder::tint)
      .Field("ease", &Holder::ease)
      .Field("mood", &Holder::mood)
      .Field("numbers", &Holder::numbers)
      .Field("weights", &Holder::weights)
      .Field("flags", &Holder::flags)
      .Field("points", &Holder::points)
      .Field("other", &Holder::other)
      .Field("prefab", &Holder::prefab)
      .Field("anchor", &Holder::anchor)
      .Field("target", &Holder::target)
      .Field("paint", &Holder::paint)
      .Field("pick", &Holder::pick)
      .Field("picks", &Holder::picks)
      .Field("targets", &Holder::targets)
      .Field("onFire", &Holder::onFire);
}

// The checked-in test content folder of these tests.
inline std::string LoaderRoot() { return std::string(TINTBOX_TEST_CONTENT) + "/loader"; }

}  // namespace ctest
