// The colour palette bar: built once per level from the level's colours, one button per colour.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace engine {
class HorizontalLayoutGroup;
}
class UILayoutItem;

class UILayout : public engine::Behaviour<UILayout> {
 public:
  static constexpr const char* kTypeName = "UILayout";

  static inline UILayout* Get = nullptr;

  engine::SceneObject* layoutItemTemplate = nullptr;  // carries a UILayoutItem
  engine::HorizontalLayoutGroup* layoutGroup = nullptr;
  UILayoutItem* itemReference = nullptr;  // the button built last
  std::vector<UILayoutItem*> items;       // in colour index order

  // One button per entry of LevelData::Materials.
  void LoadLayout();
  // Every button but `caller` back to idle.
  void Focus(UILayoutItem* caller);

  void Awake() override;
  void OnDestroy() override;
};
