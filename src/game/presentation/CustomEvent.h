// Turns contacts with this object's trigger volume into event hooks chosen by the tag of the other
// object: every entry of the list with that tag raises its enter, stay or exit hook, in list order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

struct EventList {
  std::string Tag;
  engine::EventHook EnterTrigger;
  engine::EventHook StayTrigger;
  engine::EventHook ExitTrigger;
};

class CustomEvent : public engine::Behaviour<CustomEvent> {
 public:
  static constexpr const char* kTypeName = "CustomEvent";

  std::vector<EventList> eventList;
  // Mark the volume while the scene is edited; no effect in the game.
  bool showGizmo = false;
  engine::Color gizmoColor = engine::Color::White();

  void OnTriggerEnter(engine::SceneObject& other) override;
  void OnTriggerStay(engine::SceneObject& other) override;
  void OnTriggerExit(engine::SceneObject& other) override;
};
