// The scene camera: projection settings, the pose it views from, and screen <-> world conversion.
//
// Conventions (the renderer and the ray casts share them):
//   - The camera looks along its transform's Forward() (+Z), with Right() (+X) to the right of the
//     screen and Up() (+Y) up. ViewMatrix() maps that to the usual -Z-forward view space by
//     flipping Z, so the world is left-handed on screen: front faces of meshes wound
//     counter-clockwise in their own space appear clockwise after the flip; renderers set the front
//     face accordingly.
//   - Screen points are pixels with the origin at the bottom left (as Input::PointerPosition()),
//     over a screen of Screen::width x Screen::height.
//   - The pose is the live pose: the CameraBrain's output (with camera shakes) when the camera
//     carries a brain, else the camera's own transform. Ray casts and drawing both use it, so a
//     tap lands on what the player sees.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"
#include "engine/physics/Ray.h"

namespace engine {

struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
};

class Camera : public Behaviour<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  ListSlot listSlot;  // its place among the enabled ones

  float fieldOfView = 60.0f;  // vertical, degrees (a brain overrides it with the live camera's)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr when none.
  static Camera* Main();

  CameraPose LivePose() const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;  // aspect = width / height
  glm::mat4 ProjectionMatrix() const;              // for the current Screen size

  // Ray from the near plane through a screen pixel (origin bottom-left), over the current Screen
  // size.
  Ray ScreenPointToRay(glm::vec2 screen) const;
  // Screen pixel (origin bottom-left) of a world point; z is the depth in front of the camera
  // (negative: behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

}  // namespace engine
