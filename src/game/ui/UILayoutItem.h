// One button of the colour palette bar: tinted with its colour, it makes that colour current when
// clicked, shows a selected or idle look, and carries the first level's tutorial arrow.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

class UILayoutItem : public engine::Behaviour<UILayoutItem> {
 public:
  static constexpr const char* kTypeName = "UILayoutItem";

  std::vector<engine::Image*> renderList;  // images tinted with the button's colour
  engine::SceneObject* backgroundSelected = nullptr;
  engine::SceneObject* backgroundIdle = nullptr;
  engine::SceneObject* iconSelected = nullptr;
  engine::Animator* arrowAnimator = nullptr;  // state "MP Fade-out" hides the tutorial arrow
  int index = 0;                              // colour index: a key of LevelData::Materials

  void Init(engine::Color color, int index);
  // The button's click (bound in the template).
  void Select();
  void SetSelect();
  void SetIdle();
  void RemoveInstructionArrow();

  void Start() override;
};
