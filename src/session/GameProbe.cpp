// The session's view of the game: conditions, aim points and the game's part of the dump.
#include "session/GameProbe.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBlur.h"
#include "engine/render/CameraBrain.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/GameManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "engine/services/AdvertStandIn.h"
#include "game/ui/IncrementManager.h"
#include "game/ui/InterfaceManager.h"
#include "game/ui/ReviveController.h"
#include "game/ui/UILayout.h"
#include "game/ui/UILayoutItem.h"

namespace tintbox::session {

namespace {

bool Active(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

bool PiecesAtRest() {
  for (const auto& [id, item] : LevelData::Items) {
    if (!item || !item->renderTranslation) continue;
    glm::vec3 p = item->renderTranslation->Position();
    if (glm::length(p - item->initialPosition) > 1e-4f) return false;
  }
  return true;
}

}  // namespace

bool GameCondition(const std::string& name) {
  if (name == "puzzle_complete") return LevelData::PuzzleCompleted;
  if (name == "can_organize") return LevelData::CanOrganize;
  if (name == "level_complete") return LevelData::LevelCompleted;
  if (name == "game_over") return KIT::Data::GameOver;
  if (name == "revive_offered")
    return InterfaceManager::get && Active(InterfaceManager::get->reviveMediaWindow);
  if (name == "idle") {
    // Every piece back at rest and the settle countdown run out: the move has been counted.
    bool settled = !LevelManager::Get || LevelManager::Get->TimeSinceLastSwap <= 0.0f;
    return settled && PiecesAtRest();
  }
  return false;
}

engine::SceneObject* PieceObject(int index) {
  LevelBuilder* b = LevelBuilder::Get;
  if (!b || index < 0 || index >= static_cast<int>(b->items.size())) return nullptr;
  return b->items[static_cast<size_t>(index)];
}

engine::SceneObject* PaletteButton(int colour) {
  UILayout* bar = UILayout::Get;
  if (!bar) return nullptr;
  for (UILayoutItem* item : bar->items)
    if (item && item->index == colour) return &item->Object();
  return nullptr;
}

void ApplyLevelOverride(int level) { GameManager::commandLineLevel = level; }
void ApplyDebugOverride(bool debug) { GameManager::commandLineDebug = debug; }

void ResetGameRecords() {
  LevelData::Pattern = nullptr;
  LevelData::ClearLevelState();
  KIT::Data::Level = 0;
  KIT::Data::Money = KIT::Data::BestScore = 0;
  KIT::Data::Reset();
  GameManager::commandLineLevel = 0;
  GameManager::commandLineDebug = false;
}

void GameDump(nlohmann::json& d) {
  d["progress"] = {{"level", KIT::Data::Level},
                   {"score", KIT::Data::Score},
                   {"best_score", KIT::Data::BestScore},
                   {"money", KIT::Data::Money},
                   {"fake_money", KIT::Data::FakeMoney},
                   {"game_started", KIT::Data::GameStarted},
                   {"game_over", KIT::Data::GameOver},
                   {"game_win", KIT::Data::GameWin},
                   {"pattern_index", KIT::Data::PatternIndex},
                   {"next_pattern_index", KIT::Data::NextPatternIndex},
                   {"min_difficulty", KIT::Data::MinDifficulty},
                   {"max_difficulty", KIT::Data::MaxDifficulty},
                   {"sound", KIT::Settings::Sound},
                   {"haptic", KIT::Settings::Haptic}};
  d["level_state"] = {{"puzzle_completed", LevelData::PuzzleCompleted},
                      {"level_completed", LevelData::LevelCompleted},
                      {"color_selected", LevelData::ColorSelected},
                      {"current_material", LevelData::CurrentMaterialID},
                      {"stars", LevelData::Stars},
                      {"can_organize", LevelData::CanOrganize},
                      {"ignore_input", LevelData::IgnoreInput}};
  if (LevelProgress* p = LevelProgress::Get) {
    d["moves"] = p->moves;
    d["max_moves"] = p->maxMoves;
    float fill = p->fillImage ? p->fillImage->fillAmount : p->desiredFillAmount;
    d["bar_fill"] = std::round(fill * 10000.0f) / 10000.0f;
  } else {
    d["moves"] = nullptr;
    d["bar_fill"] = nullptr;
  }
  nlohmann::json pieces = nlohmann::json::array();
  if (LevelBuilder* b = LevelBuilder::Get) {
    for (engine::SceneObject* o : b->items) {
      Item* it = o ? o->GetComponent<Item>() : nullptr;
      pieces.push_back(it ? it->MaterialIndex : -1);
    }
    int slots = 0;
    for (engine::SceneObject* o : b->items)
      if (o && o->name.find("Item") != std::string::npos) ++slots;
    d["slots_left"] = slots;
    d["bottles_left"] = b->polishSet.size();
  }
  d["pieces"] = pieces;

  std::string live;
  bool blur = false;
  if (engine::Camera* cam = engine::Camera::Main()) {
    if (auto* brain = cam->Object().GetComponent<engine::CameraBrain>())
      live = brain->LiveCameraName();
    if (auto* b = cam->Object().GetComponent<engine::CameraBlur>()) blur = b->IsActiveAndEnabled();
  }
  d["camera"] = live;
  d["blur"] = blur;

  nlohmann::json ui;
  if (InterfaceManager* im = InterfaceManager::get) {
    ui["game_over_cup"] = Active(im->gameOverWindowCup);
    ui["game_over_reward"] = Active(im->gameOverWindowReward);
    ui["revive"] = Active(im->reviveMediaWindow);
    ui["boost"] = Active(im->boostWindow);
    ui["settings"] = im->settingsAnimator && im->settingsAnimator->GetBool("show");
    // The keyed objects (content opens its end windows through them): shown if any with the key is.
    nlohmann::json keyed = nlohmann::json::object();
    for (const CustomObject& c : im->customObject)
      keyed[c.Key] = (keyed.contains(c.Key) && keyed[c.Key].get<bool>()) || Active(c.Obj);
    ui["keyed"] = keyed;
    nlohmann::json money = nlohmann::json::array();
    for (engine::Text* t : im->moneyValueText)
      if (t) money.push_back(t->text);
    ui["money_texts"] = money;
  }
  for (auto& o : engine::Engine::Get().ActiveScene().Objects()) {
    if (auto* rc = o->GetComponent<ReviveController>(); rc && o->ActiveInHierarchy())
      ui["revive_count"] = rc->Count();
    if (auto* ad = o->GetComponent<engine::AdvertStandIn>(); ad && ad->IsShowing()) {
      ui["advert"] = ad->StateName();
      ui["advert_left"] = std::round(ad->TimeLeft() * 100.0f) / 100.0f;
    }
  }
  if (IncrementManager* inc = IncrementManager::get) {
    nlohmann::json ups = nlohmann::json::array();
    for (const IncrementData& rec : inc->data) {
      nlohmann::json u = {{"key", rec.Key}, {"value", rec.Value}, {"price", rec.Price}};
      if (IncrementButton* b = rec.Button) {
        u["shown"] = Active(b->OwnerPtr());
        if (b->valueText) u["value_text"] = b->valueText->text;
        if (b->priceText) u["price_text"] = b->priceText->text;
      }
      ups.push_back(u);
    }
    ui["upgrades"] = ups;
  }
  d["ui"] = ui;

  // Each hint's state: "hidden", "shown", "faded" ("none" without an animator); null without the
  // hints manager.
  if (InstructionManager* im = InstructionManager::Get) {
    using T = InstructionManager::Type;
    d["hints"] = {{"select_color", im->HintState(T::SelectColor)},
                  {"select_slot", im->HintState(T::SelectSlot)},
                  {"organize", im->HintState(T::Organize)}};
  } else {
    d["hints"] = nullptr;
  }
}

}  // namespace tintbox::session
