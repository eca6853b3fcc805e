#include "game/ui/BoardFraming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/VirtualCamera.h"
#include "game/board/LevelBuilder.h"

namespace {

// Copies `now` into `kept` and says so when their bits differ.
template <class T>
bool Keep(T& kept, const T& now) {
  if (std::memcmp(&kept, &now, sizeof now) == 0) return false;
  kept = now;
  return true;
}

}  // namespace

// Walks the pieces every frame, but only compares what the framing is made from, where working it
// out projects eight corners a piece: the board, the camera and the screen stand still in almost
// every frame.
bool BoardFraming::Changed() {
  Inputs& s = seen_;
  bool changed = !made_;
  changed |= Keep(s.width, engine::Screen::width);
  changed |= Keep(s.height, engine::Screen::height);
  changed |= Keep(s.fill, fill);
  changed |= Keep(s.fillHeight, fillHeight);
  changed |= Keep(s.closest, closest);
  changed |= Keep(s.board, LevelBuilder::Get != nullptr);
  changed |= Keep(s.camera, GetTransform().WorldRevision());
  const std::vector<engine::SceneObject*>* items =
      LevelBuilder::Get ? &LevelBuilder::Get->items : nullptr;
  const size_t n = items ? items->size() : 0;
  if (s.pieces.size() != n) {
    s.pieces.resize(n);
    changed = true;
  }
  const engine::Transform* parent = nullptr;
  std::uint64_t parentRevision = 0;
  for (size_t i = 0; i < n; ++i) {
    const engine::SceneObject* o = (*items)[i];
    const auto* box = o ? o->CachedComponent<engine::BoxCollider>() : nullptr;
    Piece& p = s.pieces[i];
    changed |= Keep(p.box, box != nullptr);
    if (!box) continue;
    const engine::Transform& t = o->transform();
    changed |= Keep(p.center, box->center);
    changed |= Keep(p.size, box->size);
    changed |= Keep(p.position, t.localPosition);
    changed |= Keep(p.rotation, t.localRotation);
    changed |= Keep(p.scale, t.localScale);
    if (t.Parent() != parent) {
      parent = t.Parent();
      parentRevision = parent ? parent->WorldRevision() : 0;
    }
    changed |= Keep(p.parent, parentRevision);
  }
  return changed;
}

void BoardFraming::Update(float) {
  auto* cam = GetComponent<engine::VirtualCamera>();
  if (!cam) return;
  if (!authored_) authored_ = cam->fieldOfView;
  if (Changed()) {
    fov_ = Frame();
    made_ = true;
    ++framings_;
  }
  // Written every frame, as the view was when it was worked out every frame.
  cam->fieldOfView = fov_;
}

float BoardFraming::Frame() const {
  const auto* cam = GetComponent<engine::VirtualCamera>();
  if (!authored_) return cam ? cam->fieldOfView : 0.0f;
  const float authored = *authored_;
  if (!LevelBuilder::Get || engine::Screen::width <= 0 || engine::Screen::height <= 0)
    return authored;
  const float aspect =
      static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
  const engine::Transform& t = GetTransform();
  const glm::vec3 eye = t.Position(), forward = t.Forward(), right = t.Right(), up = t.Up();
  // The tangent of half the vertical view the board's corners need.
  float need = 0.0f;
  bool any = false;
  const float fx = std::clamp(fill, 0.05f, 1.0f), fy = std::clamp(fillHeight, 0.05f, 1.0f);
  for (engine::SceneObject* o : LevelBuilder::Get->items) {
    const auto* box = o ? o->CachedComponent<engine::BoxCollider>() : nullptr;
    if (!box) continue;
    // Transform::TransformPoint's arithmetic, with the matrix asked for once, not once a corner.
    const glm::mat4& world = o->transform().WorldMatrix();
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner =
          box->center +
          0.5f * box->size * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
      const glm::vec3 p = glm::vec3(world * glm::vec4(corner, 1.0f)) - eye;
      const float depth = glm::dot(p, forward);
      if (depth <= 0.01f) return authored;  // behind the camera: leave the scene's framing alone
      need = std::max(need, std::abs(glm::dot(p, right)) / depth / fx / aspect);
      need = std::max(need, std::abs(glm::dot(p, up)) / depth / fy);
      any = true;
    }
  }
  if (!any) return authored;
  const float fov = 2.0f * glm::degrees(std::atan(need));
  return std::clamp(fov, authored * std::clamp(closest, 0.05f, 1.0f), authored);
}
