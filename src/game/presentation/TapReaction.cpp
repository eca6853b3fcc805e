// The wobble of a piece that takes no tap and the palette's nudge.
#include "game/presentation/TapReaction.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "game/board/Item.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/UILayout.h"

void TapReaction::Start() {
  if (target) restScale_ = target->localScale;
}

void TapReaction::OnTap() {
  if (KIT::Data::GameOver || LevelData::PuzzleCompleted) return;
  // Nothing happens until a colour is picked: show the palette as what comes first.
  if (!LevelData::ColorSelected && !LevelData::IgnoreInput && UILayout::Get)
    if (auto* bar = UILayout::Get->GetComponent<engine::Animator>(); bar && bar->HasState("Nudge"))
      bar->Play("Nudge");
  const Item* item = GetComponent<Item>();
  if (!item || item->clickable || !target) return;
  const std::string id = "Wobble-" + std::to_string(Object().Id());
  engine::Tweens::Kill(id);
  target->localScale = restScale_;
  engine::Tweens::ShakeScale(*target, wobbleDuration, wobbleStrength, wobbleVibrato).SetId(id);
}
