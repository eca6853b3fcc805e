// A directional light shining along its transform's Forward(), plus the scene's ambient colour.
// The renderer uses the first enabled light; without one it lights from above-front with white.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"

namespace engine {

class Light : public Behaviour<Light> {
 public:
  static constexpr const char* kTypeName = "Light";
  ListSlot listSlot;  // its place among the enabled ones

  Color color = Color::White();
  float intensity = 1.0f;
  Color ambient{0.45f, 0.45f, 0.5f, 1.0f};

  // The enabled lights of the live scene, in enable order.
  static const std::vector<Light*>& All();
  static Light* Main() { return All().empty() ? nullptr : All().front(); }

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
};

}  // namespace engine
