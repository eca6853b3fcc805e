// A palette button's tint, selection and looks.
#include "game/ui/UILayoutItem.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/presentation/Feedback.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/UILayout.h"

void UILayoutItem::Start() {
  if (KIT::Data::Level == 1 && arrowAnimator) arrowAnimator->Object().SetActive(true);
}

void UILayoutItem::Init(engine::Color color, int colourIndex) {
  for (engine::Image* image : renderList)
    if (image) image->color = color;
  index = colourIndex;
}

void UILayoutItem::Select() {
  if (LevelData::IgnoreInput) return;
  LevelData::CurrentMaterialID = index;
  LevelData::ColorSelected = true;
  Feedback::Tap();
  if (UILayout::Get) UILayout::Get->Focus(this);
  if (KIT::Data::Level == 1) {
    if (InstructionManager::Get) {
      InstructionManager::Get->Active(InstructionManager::Type::SelectColor, false);
      InstructionManager::Get->Active(InstructionManager::Type::SelectSlot, true);
    }
    RemoveInstructionArrow();
  }
  SetSelect();
}

void UILayoutItem::SetSelect() {
  if (backgroundSelected) backgroundSelected->SetActive(true);
  if (iconSelected) iconSelected->SetActive(true);
  if (backgroundIdle) backgroundIdle->SetActive(false);
}

void UILayoutItem::SetIdle() {
  if (backgroundIdle) backgroundIdle->SetActive(true);
  if (backgroundSelected) backgroundSelected->SetActive(false);
  if (iconSelected) iconSelected->SetActive(false);
}

void UILayoutItem::RemoveInstructionArrow() {
  if (arrowAnimator) arrowAnimator->Play("MP Fade-out");
}
