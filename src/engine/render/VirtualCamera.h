// A designer-placed view: a pose (its transform) and a lens. The CameraBrain on the main camera
// shows the active virtual camera of highest priority and blends between them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {

class VirtualCamera : public Behaviour<VirtualCamera> {
 public:
  static constexpr const char* kTypeName = "VirtualCamera";
  ListSlot listSlot;  // its place among the enabled ones

  int priority = 10;
  float fieldOfView = 60.0f;  // vertical, degrees

  CameraPose Pose() const;
  // Order of activation: among equal priorities the most recently activated camera wins.
  std::uint64_t ActivationSeq() const { return activation_; }

  // The active and enabled virtual cameras of the live scene, in activation order.
  static const std::vector<VirtualCamera*>& All();

  void OnEnable() override;
  void OnDisable() override;
  ~VirtualCamera() override;

 private:
  std::uint64_t activation_ = 0;
};

}  // namespace engine
