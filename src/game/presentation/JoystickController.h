// An on-screen virtual joystick: forwards the pointer events of its interface elements (bound in
// scene content through event triggers) to its Joystick and publishes the deflection and angle in
// three static values. In sticky mode the base and stick appear where the finger goes down.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/EventTrigger.h"
#include "game/presentation/Joystick.h"

class JoystickController : public engine::Behaviour<JoystickController> {
 public:
  static constexpr const char* kTypeName = "JoystickController";

  engine::SceneObject* stick = nullptr;
  engine::SceneObject* backgroundImage = nullptr;
  engine::SceneObject* areaForStickyJoystick = nullptr;  // the touch area of sticky mode
  int stickMovementThreshold = 4;  // radius in percent of (screen width + screen height)
  bool sticky = false;
  bool moveJoystickBaseOnDrag = false;
  bool freezeX = false;
  bool freezeY = false;

  static inline float positionX = 0.0f;  // -1..1
  static inline float positionY = 0.0f;  // -1..1
  static inline float angle = 0.0f;      // radians

  Joystick joystick;

  void Init();
  void Move(const engine::ui::PointerEventData& data);
  void ReturnToNormalPosition();
  void OnStickyPointerDown(const engine::ui::PointerEventData& data);
  void OnStickyPointerUp(const engine::ui::PointerEventData& data);
  // The same handlers for hooks bound in content: they read the pointer event being handled.
  void Move();
  void OnStickyPointerDown();
  void OnStickyPointerUp();

  void Start() override;
};
