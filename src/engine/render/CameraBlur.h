// The blur the renderer applies to the 3D view behind the interface while it is enabled (the
// component's enabled switch) and its size is above 0. Size is the blur radius in reference pixels
// of a 1080-pixel-wide screen; the renderer scales it to the real screen.
#pragma once

#include <vector>

#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"

namespace engine {

class CameraBlur : public Behaviour<CameraBlur> {
 public:
  static constexpr const char* kTypeName = "CameraBlur";
  ListSlot listSlot;  // its place among the enabled ones

  float blurSize = 0.0f;
  int iterations = 2;  // blur passes; more is smoother and slower

  float GetBlurSize() const { return blurSize; }
  void SetBlurSize(float v) { blurSize = v; }
  bool Active() const { return IsActiveAndEnabled() && blurSize > 0.0f; }

  // The blurs that are enabled and active in the live scene, in enable order (the renderer looks
  // here instead of searching the scene every frame).
  static const std::vector<CameraBlur*>& All();

  void OnEnable() override;
  void OnDisable() override;
  ~CameraBlur() override;
};

}  // namespace engine
