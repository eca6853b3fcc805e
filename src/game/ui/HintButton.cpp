// The hint: when it may be had and what it costs, the search, and the hand that shows it.
#include "game/ui/HintButton.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "board/solver/Solver.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/store/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/InterfaceManager.h"
#include "game/ui/UILayout.h"
#include "game/ui/UILayoutItem.h"

namespace {

// The bound table's size: 2^18 entries of 16 bytes, 4 MB at most on a phone (losing entries costs
// time only).
constexpr int kTableBits = 18;

}  // namespace

HintButton::SearchUnderWay::SearchUnderWay() = default;
HintButton::SearchUnderWay::SearchUnderWay(const SearchUnderWay&) {}
HintButton::SearchUnderWay& HintButton::SearchUnderWay::operator=(const SearchUnderWay&) {
  return *this;
}
HintButton::SearchUnderWay::~SearchUnderWay() = default;

void HintButton::Awake() {
  Get = this;
  lostLevel_ = std::max(engine::SaveStore::Get().GetInt(kLostLevelKey, 0), 0);
}

void HintButton::OnDestroy() {
  // A restart reloads the scene from the end window: the play that ended is still on the record.
  NoteOutcome();
  if (Get == this) Get = nullptr;
}

bool HintButton::InPlay() {
  return LevelBuilder::Get && !LevelData::Items.Empty() && !LevelData::PuzzleCompleted &&
         !KIT::Data::GameOver && !KIT::Data::PreGameOver && !LevelData::IgnoreInput;
}

bool HintButton::BoardReady() {
  if (!InPlay()) return false;
  // A wave still running would give the search a board half repainted.
  if (LevelManager::Get && LevelManager::Get->TimeSinceLastSwap > 0.0f) return false;
  // Every jump landed (a piece a hair above its rest spot is still falling).
  for (const auto& [id, item] : LevelData::Items) {
    if (!item) continue;
    const std::string n = std::to_string(item->id);
    if (engine::Tweens::IsTweening("JumpStart-" + n) || engine::Tweens::IsTweening("JumpEnd-" + n))
      return false;
  }
  return true;
}

std::vector<int> HintButton::Colours() {
  std::vector<int> out;
  if (!LevelBuilder::Get) return out;
  for (engine::SceneObject* o : LevelBuilder::Get->items) {
    const Item* it = o ? o->GetComponent<Item>() : nullptr;
    out.push_back(it ? it->MaterialIndex : -1);
  }
  return out;
}

bool HintButton::Free() const {
  return lostLevel_ != 0 && lostLevel_ == KIT::Data::Level && KIT::Data::Money < price;
}

bool HintButton::Available() const {
  return InPlay() && (Free() || KIT::Data::Money >= std::max(price, 0));
}

void HintButton::ShowHint() {
  if (!InPlay() || shown_ || pending_) return;
  if (!Available()) {
    engine::RaiseHook(*this, "OnHintRefused", OnHintRefused);
    return;
  }
  pending_ = true;
  if (BoardReady()) Begin();
}

void HintButton::Begin() {
  const std::vector<int> now = Colours();
  // The way found for an earlier hint still holds if the player followed it.
  for (size_t k = 0; k < planBoards_.size(); ++k) {
    if (planBoards_[k] == now) {
      pending_ = false;
      Show(k);
      return;
    }
  }
  SearchUnderWay& t = thinking_;
  if (!tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, t.board)) {
    pending_ = false;
    return;
  }
  tintbox::solver::SolveOptions options;
  // Where frames keep to no clock the nodes alone end the search; the limit is only never reached.
  options.timeLimitSeconds = keepToClock ? std::max(searchSeconds, 0.001f) : 1e9;
  options.maxNodes = static_cast<std::uint64_t>(std::max(searchNodes, 1));
  options.tableBits = kTableBits;
  t.search = std::make_unique<tintbox::solver::Search>(t.board, options);
  t.colours = now;
  t.frame = -1;
  Think();
}

void HintButton::Think() {
  SearchUnderWay& t = thinking_;
  if (!t.search || t.frame == engine::Time::frameCount) return;
  t.frame = engine::Time::frameCount;
  const auto slice = static_cast<std::uint64_t>(std::max(sliceNodes, 1));
  const bool done =
      keepToClock ? t.search->Run(slice, std::chrono::steady_clock::now() +
                                             std::chrono::microseconds(static_cast<long long>(
                                                 std::max(sliceMilliseconds, 0.1f) * 1000.0f)))
                  : t.search->Run(slice);
  if (!done) return;
  const tintbox::solver::Solution found = t.search->Result();
  tintbox::board::BoardModel board = std::move(t.board);
  StopThinking();
  pending_ = false;
  if (found.sequence.empty()) return;
  plan_.clear();
  planBoards_.clear();
  for (const tintbox::solver::Step& s : found.sequence) {
    planBoards_.emplace_back(board.Colours().begin(), board.Colours().end());
    plan_.emplace_back(s.piece, s.colour);
    board.ApplyInPlace(s.piece, s.colour);
  }
  planProven_ = found.proven;
  Show(0);
}

void HintButton::StopThinking() {
  thinking_.search.reset();
  thinking_.colours.clear();
  if (glow) glow->localScale = glm::vec3(1.0f);
}

bool HintButton::Show(size_t step) {
  // Paid once the hint is sure to show; the balance is stored at once, as a purchase's is, so a
  // restart does not hand the money back.
  if (!Free()) {
    const int cost = std::max(price, 0);
    if (KIT::Data::Money < cost) return false;
    if (InterfaceManager::get)
      InterfaceManager::get->AddMoney(-cost, true);
    else
      KIT::Data::Money -= cost;
    engine::SaveStore::Get().SetInt(SaveKeys::kMoney, KIT::Data::Money);
  }
  piece_ = plan_[step].first;
  colour_ = plan_[step].second;
  proven_ = planProven_;
  shownFor_ = Colours();
  shown_ = true;
  snap_ = true;
  engine::RaiseHook(*this, "OnHintShown", OnHintShown);
  return true;
}

void HintButton::Hide() {
  shown_ = false;
  piece_ = colour_ = -1;
  atPiece_ = false;
  if (pointer) pointer->Object().SetActive(false);
}

void HintButton::NoteOutcome() {
  if (!KIT::Data::GameOver || KIT::Data::Level <= 0) return;
  const int lost = KIT::Data::GameWin ? 0 : KIT::Data::Level;
  if (lost == lostLevel_) return;
  lostLevel_ = lost;
  engine::SaveStore::Get().SetInt(kLostLevelKey, lost);
}

bool HintButton::Target(glm::vec2& out) const {
  if (!atPiece_) {
    if (!UILayout::Get) return false;
    for (UILayoutItem* b : UILayout::Get->items) {
      if (!b || b->index != colour_) continue;
      const auto c = engine::ui::ScreenCenter(b->Object());
      if (!c) return false;
      out = *c;
      return true;
    }
    return false;
  }
  const auto& items = LevelBuilder::Get->items;
  if (piece_ < 0 || piece_ >= static_cast<int>(items.size()) || !items[piece_]) return false;
  engine::SceneObject* piece = items[static_cast<size_t>(piece_)];
  const engine::Camera* cam = engine::Camera::Main();
  if (!cam) return false;
  // Where a tap lands: the middle of the piece's collider, as the player's finger aims.
  glm::vec3 world = piece->transform().Position();
  if (const auto* box = piece->GetComponent<engine::BoxCollider>())
    world = piece->transform().TransformPoint(box->center);
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  if (s.z <= 0.0f) return false;
  out = {s.x, s.y};
  return true;
}

void HintButton::Refresh() {
  const bool free = Free();
  if (priceText) priceText->text = free ? freeText : std::to_string(std::max(price, 0));
  if (!look) return;
  // Once the board is solved or the play is over there is nothing left to hint: the button goes
  // with the palette bar.
  const bool gone = LevelData::PuzzleCompleted || KIT::Data::GameOver;
  look->alpha = gone ? 0.0f : Available() && !shown_ ? 1.0f : unavailableAlpha;
  look->blocksRaycasts = !gone;
}

void HintButton::Update(float dt) {
  NoteOutcome();
  if (pending_) {
    if (!InPlay()) {
      pending_ = false;
      StopThinking();
    } else {
      // A search for a board that is no longer there is dropped; the hint starts again on the
      // board the pieces come to rest on.
      if (Thinking() && (!BoardReady() || Colours() != thinking_.colours)) StopThinking();
      if (Thinking())
        Think();
      else if (BoardReady())
        Begin();
    }
  }
  if (Thinking() && glow) {
    const float s = 1.0f + glowPulse * std::sin(static_cast<float>(engine::Time::unscaledTime) *
                                                6.2831853f * 1.5f);
    glow->localScale = glm::vec3(s, s, 1.0f);
  }
  // Any repaint, a solved board or the end of the play takes the hint away.
  if (shown_ && (!InPlay() || Colours() != shownFor_)) Hide();
  if (shown_) {
    atPiece_ = LevelData::ColorSelected && LevelData::CurrentMaterialID == colour_;
    glm::vec2 target;
    if (!pointer || !Target(target)) {
      if (pointer) pointer->Object().SetActive(false);
    } else {
      engine::Transform& hand = *pointer;
      const float turn = atPiece_ ? 0.0f : paletteTurn;
      hand.localRotation = engine::EulerToQuat({0.0f, 0.0f, turn});
      const glm::vec3 at(target, hand.Position().z);
      if (snap_ || !hand.Object().ActiveSelf()) {
        hand.SetPosition(at);
      } else {
        const float k = std::clamp(glide * dt, 0.0f, 1.0f);
        hand.SetPosition(hand.Position() + (at - hand.Position()) * k);
      }
      snap_ = false;
      hand.Object().SetActive(true);
    }
  }
  Refresh();
}
