// Camera lookup, live pose, matrices and screen <-> world conversion.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/InstanceList.h"
#include "engine/core/Time.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraShake.h"

namespace engine {

namespace {
InstanceList<Camera>& Cameras() {
  static InstanceList<Camera> list;
  return list;
}

float ScreenAspect() {
  int w = std::max(1, Screen::width), h = std::max(1, Screen::height);
  return static_cast<float>(w) / static_cast<float>(h);
}
}  // namespace

Camera* Camera::Main() {
  const std::vector<Camera*>& all = Cameras().All();
  for (Camera* c : all)
    if (c->Object().tag == "MainCamera") return c;
  return all.empty() ? nullptr : all.front();
}

void Camera::OnEnable() { Cameras().Add(this); }
void Camera::OnDisable() { Cameras().Remove(this); }
Camera::~Camera() { Cameras().Remove(this); }

CameraPose Camera::LivePose() const {
  CameraPose pose;
  CameraBrain* brain = OwnerPtr() ? GetComponent<CameraBrain>() : nullptr;
  if (brain && brain->IsActiveAndEnabled()) {
    pose = brain->Output();
  } else if (OwnerPtr()) {
    pose.position = GetTransform().Position();
    pose.rotation = GetTransform().Rotation();
    pose.fieldOfView = fieldOfView;
  }
  if (Main() == this) pose = CameraShake::Apply(pose);
  return pose;
}

glm::mat4 Camera::ViewMatrix() const {
  CameraPose p = LivePose();
  glm::mat4 world = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation);
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  float fov = LivePose().fieldOfView;
  fov = std::clamp(fov, 1e-3f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, nearClipPlane, farClipPlane);
}

glm::mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(ScreenAspect()); }

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  CameraPose p = LivePose();
  float w = static_cast<float>(std::max(1, Screen::width));
  float h = static_cast<float>(std::max(1, Screen::height));
  glm::vec2 ndc(screen.x / w * 2.0f - 1.0f, screen.y / h * 2.0f - 1.0f);
  float tanHalf = std::tan(glm::radians(std::clamp(p.fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  glm::vec3 local(ndc.x * tanHalf * (w / h), ndc.y * tanHalf, 1.0f);
  Ray r;
  r.direction = glm::normalize(p.rotation * local);
  r.origin = p.position + p.rotation * (local * nearClipPlane);
  return r;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  CameraPose p = LivePose();
  float w = static_cast<float>(std::max(1, Screen::width));
  float h = static_cast<float>(std::max(1, Screen::height));
  glm::vec3 local = glm::inverse(p.rotation) * (world - p.position);
  float tanHalf = std::tan(glm::radians(std::clamp(p.fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  float z = local.z;
  float dz = std::fabs(z) < 1e-6f ? 1e-6f : z;
  glm::vec2 ndc(local.x / (dz * tanHalf * (w / h)), local.y / (dz * tanHalf));
  return {(ndc.x + 1.0f) * 0.5f * w, (ndc.y + 1.0f) * 0.5f * h, z};
}

}  // namespace engine
