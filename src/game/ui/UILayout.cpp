// Building the palette bar and returning the other buttons to idle.
#include "game/ui/UILayout.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "game/board/MaterialConfig.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/UILayoutItem.h"

void UILayout::Awake() { Get = this; }

void UILayout::OnDestroy() {
  if (Get == this) Get = nullptr;
}

void UILayout::LoadLayout() {
  if (!layoutItemTemplate) return;
  for (int key = 0; key < static_cast<int>(LevelData::Materials.size()); ++key) {
    engine::SceneObject* button = engine::Instantiate(*layoutItemTemplate);
    if (!button) return;  // the template's file failed to load (logged); no palette to build
    itemReference = button->GetComponent<UILayoutItem>();
    auto found = LevelData::Materials.find(key);
    engine::Color color = found != LevelData::Materials.end() && found->second
                              ? found->second->PrimaryMaterial.color
                              : engine::Color::White();
    if (itemReference) itemReference->Init(color, key);
    button->transform().SetParent(&GetTransform(), true);
    button->transform().localScale = glm::vec3(1.0f);
    if (itemReference) items.push_back(itemReference);
  }
  if (items.size() > 3 && layoutGroup) layoutGroup->spacing = 20.0f;
}

void UILayout::Focus(UILayoutItem* caller) {
  for (UILayoutItem* item : items) {
    if (!item || item == caller) continue;
    item->SetIdle();
    if (KIT::Data::Level == 1) item->RemoveInstructionArrow();
  }
}
