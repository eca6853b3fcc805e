// Showing a level's twist hint, keeping its bubble clear of the board, and fading it at the first
// move.
#include "game/presentation/TwistHint.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/LevelBuilder.h"
#include "game/progress/KIT.h"

namespace {
constexpr const char* kFadeOut = "MP Fade-out";

// The screen rows (pixels, origin at the bottom) that the level's pieces, tray and bottles cover,
// from their boxes' corners (meshes are unit-sized, colliders have their own box). Objects wholly
// off the screen's sides (the lid waiting beside the box) do not count. False when nothing shows.
bool BoardRows(float& bottom, float& top) {
  const engine::Camera* cam = engine::Camera::Main();
  if (!cam || !LevelBuilder::Get) return false;
  bottom = std::numeric_limits<float>::max();
  top = std::numeric_limits<float>::lowest();
  const auto add = [&](const engine::Transform& t, glm::vec3 center, glm::vec3 size) {
    float lo = bottom, hi = top, left = std::numeric_limits<float>::max(),
          right = std::numeric_limits<float>::lowest();
    const glm::mat4& world = t.WorldMatrix();
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner =
          center + 0.5f * size * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
      const glm::vec3 s = cam->WorldToScreenPoint(glm::vec3(world * glm::vec4(corner, 1.0f)));
      if (s.z <= 0.0f) return;  // behind the camera
      lo = std::min(lo, s.y);
      hi = std::max(hi, s.y);
      left = std::min(left, s.x);
      right = std::max(right, s.x);
    }
    if (right < 0.0f || left > static_cast<float>(engine::Screen::width)) return;
    bottom = lo;
    top = hi;
  };
  const engine::SceneObject& level = LevelBuilder::Get->Object();
  for (const engine::MeshRenderer* r : level.GetComponentsInChildren<engine::MeshRenderer>())
    if (r->enabled()) add(r->Object().transform(), glm::vec3(0.0f), glm::vec3(1.0f));
  for (const engine::BoxCollider* b : level.GetComponentsInChildren<engine::BoxCollider>())
    add(b->Object().transform(), b->center, b->size);
  return bottom <= top;
}

}  // namespace

const TwistHint::Entry* TwistHint::EntryFor(int level) const {
  for (const Entry& e : hints)
    if (e.Level == level) return &e;
  return nullptr;
}

const char* TwistHint::State() const {
  if (!animator) return "none";
  if (!animator->Object().ActiveSelf()) return "hidden";
  return faded_ ? "faded" : "shown";
}

void TwistHint::Update(float) {
  // The level is known once the game manager has loaded the progress (its first frame comes after
  // this one's), so the hint is looked up on the first update.
  if (!checked_) {
    checked_ = true;
    const Entry* entry = EntryFor(KIT::Data::Level);
    if (entry && animator) {
      if (text) text->SetText(entry->Text);
      animator->Object().SetActive(true);
      shown_ = true;
    }
  }
  // The camera and the screen may still move while it shows (a window resized, the board framed).
  if (shown_ && !faded_) Place();
  // The first move of the level has been made: the player has seen the board move.
  if (shown_ && !faded_ && KIT::Data::GameStarted) {
    faded_ = true;
    animator->Play(kFadeOut);
  }
}

void TwistHint::Place() {
  if (!bubble) return;
  const auto* canvas = bubble->Object().GetComponentInParent<engine::Canvas>();
  const auto* parent = bubble->Object().transform().Parent();
  const auto* area = parent ? parent->Object().GetComponent<engine::RectTransform>() : nullptr;
  float boardBottom = 0.0f, boardTop = 0.0f;
  if (!canvas || !area || !BoardRows(boardBottom, boardTop)) return;
  engine::ui::UpdateLayout();
  const float scale = canvas->ScaleFactor();
  const float gap = margin * scale;
  const engine::Rect screen = area->ScreenRect();
  const float low = floor ? floor->ScreenRect().y + floor->ScreenRect().height : screen.y;
  const float high = ceiling ? ceiling->ScreenRect().y : screen.y + screen.height;
  // The two rooms, as [from, to] in screen rows.
  const float belowFrom = low + gap, belowTo = boardBottom - gap;
  const float aboveFrom = boardTop + gap, aboveTo = high - gap;
  const float height = bubble->sizeDelta.y * scale;
  const float least = std::clamp(smallest, 0.1f, 1.0f);
  float fit = std::clamp((belowTo - belowFrom) / height, least, 1.0f);
  float middle = (belowFrom + belowTo) * 0.5f;
  if (belowTo - belowFrom < height &&
      (aboveTo - aboveFrom >= height || aboveTo - aboveFrom > belowTo - belowFrom)) {
    // Up against the board, so that it hides as little of the HUD as it can.
    fit = std::clamp((aboveTo - aboveFrom) / height, least, 1.0f);
    middle = aboveFrom + height * fit * 0.5f;
  }
  bubble->anchorMin = bubble->anchorMax = {0.5f, 0.0f};
  bubble->anchoredPosition = {0.0f, (middle - screen.y) / scale};
  bubble->Object().transform().localScale = glm::vec3(fit, fit, 1.0f);
}
