// The session's view of the game: conditions, aim points and the game's part of the dump.
#include "session/GameProbe.h"

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBlur.h"
#include "engine/render/CameraBrain.h"
#include "engine/content/Content.h"
#include "engine/store/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProof.h"
#include "game/board/LevelProgress.h"
#include "game/presentation/HintState.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/GameManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/progress/RunOverrides.h"
#include "engine/services/AdvertStandIn.h"
#include "game/ui/EventManager.h"
#include "game/ui/HintButton.h"
#include "game/ui/IncrementManager.h"
#include "game/ui/InterfaceManager.h"
#include "game/presentation/SymbolMark.h"
#include "game/ui/ReviveController.h"
#include "game/ui/UILayout.h"
#include "game/ui/UILayoutItem.h"
#include "session/Session.h"

namespace tintbox::session {

using engine::content::Json;
using engine::content::Put;
using engine::content::ToJson;

namespace {

bool Active(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

// No piece is rising or falling: every jump has landed (its landing step has run). A piece a hair
// above its rest spot is still falling, so the test is on the jumps themselves, not on positions.
bool PiecesAtRest() {
  for (const auto& [id, item] : LevelData::Items) {
    if (!item) continue;
    const std::string n = std::to_string(item->id);
    if (engine::Tweens::IsTweening("JumpStart-" + n) || engine::Tweens::IsTweening("JumpEnd-" + n))
      return false;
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
  // These two let a script played in a window follow a real player's clicks: it waits on them
  // and dumps, and whoever drives the pointer reads the dump to know the click was taken.
  if (name == "color_selected") return LevelData::ColorSelected;
  if (name == "moved") return LevelProgress::Get && LevelProgress::Get->moves > 0;
  if (name == "idle") {
    // Every jump landed and the settle countdown run out: the move has been counted.
    bool settled = !LevelManager::Get || LevelManager::Get->TimeSinceLastSwap <= 0.0f;
    return settled && PiecesAtRest();
  }
  return false;
}

namespace {

// The pieces of the level in play as it authored them, by object id (ids are never reused): noted
// when a builder is first seen, before its organization phase takes pieces off its list.
struct AuthoredPieces {
  engine::ObjectId builder = 0;
  std::vector<engine::ObjectId> ids;
};

const AuthoredPieces& Authored() {
  static AuthoredPieces a;
  const LevelBuilder* b = LevelBuilder::Get;
  const engine::ObjectId id = b ? b->Object().Id() : 0;
  if (a.builder != id) {
    a.builder = id;
    a.ids.clear();
    if (b)
      for (const engine::SceneObject* o : b->items) a.ids.push_back(o ? o->Id() : 0);
  }
  return a;
}

}  // namespace

void TrackPieces() { Authored(); }

int AuthoredPieceCount() { return static_cast<int>(Authored().ids.size()); }

engine::SceneObject* PieceObject(int index) {
  const AuthoredPieces& a = Authored();
  if (index < 0 || index >= static_cast<int>(a.ids.size())) return nullptr;
  const engine::ObjectId id = a.ids[static_cast<size_t>(index)];
  return id ? engine::SceneObject::FindById(id) : nullptr;
}

engine::SceneObject* PaletteButton(int colour) {
  UILayout* bar = UILayout::Get;
  if (!bar) return nullptr;
  for (UILayoutItem* item : bar->items)
    if (item && item->index == colour) return &item->Object();
  return nullptr;
}

void GameLevelState(LevelState& out) {
  out = LevelState{};
  LevelBuilder* b = LevelBuilder::Get;
  out.ready =
      b && !LevelData::Materials.empty() && !LevelData::Items.Empty() && !KIT::Data::GameOver;
  out.level = KIT::Data::Level;
  out.recommendedMoves = b ? b->recommendedMoves : 0;
  out.solved = LevelData::PuzzleCompleted;
  out.inputBlocked = LevelData::IgnoreInput;
  out.colourPicked = LevelData::ColorSelected;
  out.over = KIT::Data::GameOver;
  out.won = KIT::Data::GameWin;
  out.stars = LevelData::Stars;
  out.money = KIT::Data::Money;
}

bool GameBoard(board::BoardModel& out, std::string& error) {
  if (!LevelBuilder::Get) {
    error = "no level is built";
    return false;
  }
  return board::BoardModelFromLevel(*LevelBuilder::Get, out, &error);
}

std::vector<int> GameStoredWay() {
  if (!LevelBuilder::Get) return {};
  const auto* proof = LevelBuilder::Get->GetComponent<LevelProof>();
  // A way as long as the proven fewest, or none: a longer one would not be the shortest.
  if (!proof || proof->fewest <= 0 ||
      proof->solution.size() != 2 * static_cast<std::size_t>(proof->fewest))
    return {};
  return proof->solution;
}

engine::SceneObject* RestartButton() {
  // The restart is the event hub's operation, named exactly: a button whose call only mentions a
  // restart (the interface's own "RestartScene", which skips the hub's hooks) is not the game's.
  static const std::string restart = std::string(EventManager::kTypeName) + ".RestartButtonClick";
  if (!engine::Engine::Exists()) return nullptr;
  for (auto& o : engine::Engine::Get().ActiveScene().Objects()) {
    if (!o->ActiveInHierarchy()) continue;
    auto* button = o->GetComponent<engine::Button>();
    if (!button || !button->interactable) continue;
    for (const auto& call : button->onClick.calls)
      if (call.operation == restart) return o.get();
  }
  return nullptr;
}

void PlayTemplateOnLoad(engine::SceneObject* level, const std::string& file, int& loads,
                        const std::function<void()>& left) {
  GameManager* gm = GameManager::get;
  if (!gm) return;
  if (++loads > 1) {
    if (left) left();
    return;
  }
  // The template takes the place of the one its file gives, or of level 2 (no tutorial, no cash
  // bonus) when the game's list does not name it.
  auto& content = engine::content::Content::Get();
  int index = -1;
  for (size_t i = 0; i < gm->levels.size(); ++i) {
    const std::string* f = gm->levels[i] ? content.FileOfTemplate(gm->levels[i]) : nullptr;
    if (f && *f == file) index = static_cast<int>(i);
  }
  if (index < 0) index = gm->levels.size() >= 2 ? 1 : 0;
  if (gm->levels.size() <= static_cast<size_t>(index))
    gm->levels.resize(static_cast<size_t>(index) + 1, nullptr);
  gm->levels[static_cast<size_t>(index)] = level;
  RunOverrides::level = index + 1;
}

engine::SceneObject* HintButtonObject() {
  return HintButton::Get ? &HintButton::Get->Object() : nullptr;
}

void ApplyLevelOverride(int level) { RunOverrides::level = level; }
void ApplyDebugOverride(bool debug) { RunOverrides::debug = debug; }

void GameDump(Json& d) {
  Json progress = Json::Object();
  Put(progress, "level", KIT::Data::Level);
  Put(progress, "score", KIT::Data::Score);
  Put(progress, "best_score", KIT::Data::BestScore);
  Put(progress, "money", KIT::Data::Money);
  Put(progress, "fake_money", KIT::Data::FakeMoney);
  Put(progress, "game_started", KIT::Data::GameStarted);
  Put(progress, "game_over", KIT::Data::GameOver);
  Put(progress, "game_win", KIT::Data::GameWin);
  Put(progress, "pattern_index", KIT::Data::PatternIndex);
  Put(progress, "next_pattern_index", KIT::Data::NextPatternIndex);
  Put(progress, "min_difficulty", KIT::Data::MinDifficulty);
  Put(progress, "max_difficulty", KIT::Data::MaxDifficulty);
  Put(progress, "sound", KIT::Settings::Sound);
  Put(progress, "haptic", KIT::Settings::Haptic);
  Put(progress, "color_blind", KIT::Settings::ColorBlind);
  Put(d, "progress", std::move(progress));
  Json level = Json::Object();
  Put(level, "puzzle_completed", LevelData::PuzzleCompleted);
  Put(level, "level_completed", LevelData::LevelCompleted);
  Put(level, "color_selected", LevelData::ColorSelected);
  Put(level, "current_material", LevelData::CurrentMaterialID);
  Put(level, "stars", LevelData::Stars);
  Put(level, "can_organize", LevelData::CanOrganize);
  Put(level, "ignore_input", LevelData::IgnoreInput);
  Put(d, "level_state", std::move(level));
  if (LevelProgress* p = LevelProgress::Get) {
    Put(d, "moves", p->moves);
    Put(d, "max_moves", p->maxMoves);
    float fill = p->fillImage ? p->fillImage->fillAmount : p->desiredFillAmount;
    Put(d, "bar_fill", std::round(fill * 10000.0f) / 10000.0f);
  } else {
    Put(d, "moves", nullptr);
    Put(d, "bar_fill", nullptr);
  }
  Json pieces = Json::Array();
  // The colour-blind marks as the pieces show them ("None" while the mode is off).
  Json symbols = Json::Array();
  if (LevelBuilder* b = LevelBuilder::Get) {
    for (int i = 0; i < AuthoredPieceCount(); ++i) {
      engine::SceneObject* o = PieceObject(i);
      Item* it = o ? o->GetComponent<Item>() : nullptr;
      pieces.Push(ToJson(it ? it->MaterialIndex : -1));
      const SymbolMark* mark = o ? o->GetComponent<SymbolMark>() : nullptr;
      symbols.Push(ToJson(engine::MeshSymbolName(mark ? mark->Shown() : engine::MeshSymbol::None)));
    }
    Put(d, "slots_left", b->SlotCount());
    Put(d, "bottles_left", b->polishSet.size());
  }
  Put(d, "pieces", std::move(pieces));
  Put(d, "symbols", std::move(symbols));

  std::string live;
  bool blur = false;
  if (engine::Camera* cam = engine::Camera::Main()) {
    if (auto* brain = cam->Object().GetComponent<engine::CameraBrain>())
      live = brain->LiveCameraName();
    if (auto* b = cam->Object().GetComponent<engine::CameraBlur>()) blur = b->IsActiveAndEnabled();
  }
  Put(d, "camera", live);
  Put(d, "blur", blur);

  Json ui = Json::Object();
  if (InterfaceManager* im = InterfaceManager::get) {
    Put(ui, "game_over_cup", Active(im->gameOverWindowCup));
    Put(ui, "game_over_reward", Active(im->gameOverWindowReward));
    Put(ui, "revive", Active(im->reviveMediaWindow));
    Put(ui, "boost", Active(im->boostWindow));
    Put(ui, "settings", im->settingsAnimator && im->settingsAnimator->GetBool("show"));
    // The keyed objects (content opens its end windows through them): shown if any with the key is.
    Json keyed = Json::Object();
    for (const CustomObject& c : im->customObject) {
      const Json* before = keyed.Find(c.Key);
      Put(keyed, c.Key, (before && before->AsBool()) || Active(c.Obj));
    }
    Put(ui, "keyed", std::move(keyed));
    Json money = Json::Array();
    for (engine::Text* t : im->moneyValueText)
      if (t) money.Push(ToJson(t->text));
    Put(ui, "money_texts", std::move(money));
  }
  for (auto& o : engine::Engine::Get().ActiveScene().Objects()) {
    if (auto* rc = o->GetComponent<ReviveController>(); rc && o->ActiveInHierarchy())
      Put(ui, "revive_count", rc->Count());
    if (auto* ad = o->GetComponent<engine::AdvertStandIn>(); ad && ad->IsShowing()) {
      Put(ui, "advert", ad->StateName());
      Put(ui, "advert_left", std::round(ad->TimeLeft() * 100.0f) / 100.0f);
    }
  }
  if (IncrementManager* inc = IncrementManager::get) {
    Json ups = Json::Array();
    for (const IncrementData& rec : inc->data) {
      Json u = Json::Object();
      Put(u, "key", rec.Key);
      Put(u, "value", rec.Value);
      Put(u, "price", rec.Price);
      if (IncrementButton* b = rec.Button) {
        Put(u, "shown", Active(b->OwnerPtr()));
        if (b->valueText) Put(u, "value_text", b->valueText->text);
        if (b->priceText) Put(u, "price_text", b->priceText->text);
      }
      ups.Push(std::move(u));
    }
    Put(ui, "upgrades", std::move(ups));
  }
  // An object without members, as before: null when there is no interface at all.
  if (ui.Size() > 0)
    Put(d, "ui", std::move(ui));
  else
    Put(d, "ui", nullptr);

  // The hint button: what a hint costs now, and the move it shows (null while none shows).
  if (const HintButton* h = HintButton::Get) {
    Json hint = Json::Object();
    Put(hint, "price", h->price);
    Put(hint, "free", h->Free());
    Put(hint, "available", h->Available());
    Put(hint, "waiting", h->Waiting());
    Put(hint, "thinking", h->Thinking());
    if (h->Shown()) {
      Json move = Json::Object();
      Put(move, "piece", h->HintPiece());
      Put(move, "colour", h->HintColour());
      Put(move, "pointing", h->PointsAtPiece() ? "piece" : "colour");
      Put(move, "proven", h->Proven());
      Put(hint, "move", std::move(move));
    } else {
      Put(hint, "move", nullptr);
    }
    Put(d, "hint", std::move(hint));
  } else {
    Put(d, "hint", nullptr);
  }

  // Each hint's state: "hidden", "shown", "faded" ("none" without an animator); null without the
  // hints manager.
  if (InstructionManager* im = InstructionManager::Get) {
    using T = InstructionManager::Type;
    Json hints = Json::Object();
    Put(hints, "select_color", HintState(*im, T::SelectColor));
    Put(hints, "select_slot", HintState(*im, T::SelectSlot));
    Put(hints, "organize", HintState(*im, T::Organize));
    Put(d, "hints", std::move(hints));
  } else {
    Put(d, "hints", nullptr);
  }
}

}  // namespace tintbox::session
