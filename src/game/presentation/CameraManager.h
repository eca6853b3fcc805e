// Switches the view between the four authored virtual cameras as the level moves through its
// phases, plays the camera shake and switches the confetti on.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class VirtualCamera;
class CameraShake;
}  // namespace engine

class CameraManager : public engine::Behaviour<CameraManager> {
 public:
  static constexpr const char* kTypeName = "CameraManager";

  enum class Type { Puzzle = 0, Organization = 1, Complete = 2, GameOver = 3 };

  static inline CameraManager* Get = nullptr;

  engine::VirtualCamera* puzzleCamera = nullptr;
  engine::VirtualCamera* organizationCamera = nullptr;
  engine::VirtualCamera* completeCamera = nullptr;
  engine::VirtualCamera* gameOverCamera = nullptr;
  engine::CameraShake* shakeFeedback = nullptr;
  engine::SceneObject* organizationCameraConfetti = nullptr;

  // Makes the camera of `type` the live one (priority 10, the others 0).
  void SetCamera(Type type);
  void Shake();
  void Confetti();

  void Awake() override;
  void OnDestroy() override;
};
