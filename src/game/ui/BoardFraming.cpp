#include "game/ui/BoardFraming.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/VirtualCamera.h"
#include "game/board/LevelBuilder.h"

void BoardFraming::Update(float) {
  auto* cam = GetComponent<engine::VirtualCamera>();
  if (!cam) return;
  if (!authored_) authored_ = cam->fieldOfView;
  cam->fieldOfView = *authored_;
  if (!LevelBuilder::Get || engine::Screen::width <= 0 || engine::Screen::height <= 0) return;
  const float aspect =
      static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
  const engine::Transform& t = GetTransform();
  const glm::vec3 eye = t.Position(), forward = t.Forward(), right = t.Right(), up = t.Up();
  // The tangent of half the vertical view the board's corners need.
  float need = 0.0f;
  bool any = false;
  const float fx = std::clamp(fill, 0.05f, 1.0f), fy = std::clamp(fillHeight, 0.05f, 1.0f);
  for (engine::SceneObject* o : LevelBuilder::Get->items) {
    const auto* box = o ? o->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box) continue;
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner =
          box->center +
          0.5f * box->size * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
      const glm::vec3 p = o->transform().TransformPoint(corner) - eye;
      const float depth = glm::dot(p, forward);
      if (depth <= 0.01f) return;  // behind the camera: leave the scene's framing alone
      need = std::max(need, std::abs(glm::dot(p, right)) / depth / fx / aspect);
      need = std::max(need, std::abs(glm::dot(p, up)) / depth / fy);
      any = true;
    }
  }
  if (!any) return;
  const float fov = 2.0f * glm::degrees(std::atan(need));
  cam->fieldOfView = std::clamp(fov, *authored_ * std::clamp(closest, 0.05f, 1.0f), *authored_);
}
