// Reads what a frame draws from the live scene: mesh renderers with their world matrices and
// material colours, the live camera (brain blends and shakes included), the first light, the
// camera blur, the particles, the laid-out canvases and the immediate-mode labels.
#pragma once

#include <cstdint>
#include <vector>

#include "window/RenderData.h"

namespace engine {
class MeshRenderer;
class Scene;
class Transform;
}  // namespace engine

namespace tintbox::window {

// The 3D part of the live scene, for a drawable of width x height pixels, through a render list
// kept between frames: it is rebuilt when a mesh renderer is enabled, disabled or destroyed
// (engine::MeshRenderer::Revision()), so a frame only reads each listed renderer's transform,
// colours and `visible` flag. A dormant scene (the editor's board) is walked like ReadScene3D.
class RenderList {
 public:
  void Read(engine::Scene& scene, int width, int height, Scene3D& out);
  // How many times the list was built (tests: a steady scene builds it once).
  std::uint64_t Builds() const { return builds_; }

 private:
  struct Entry {
    const engine::MeshRenderer* renderer;
    const engine::Transform* transform;
    MeshKind mesh;
  };
  void Rebuild(engine::Scene& scene);

  std::vector<Entry> entries_;
  const engine::Scene* scene_ = nullptr;
  std::uint64_t revision_ = 0;
  std::uint64_t builds_ = 0;
};

// The 3D part read by walking every object of the scene, live or dormant, with no list kept: the
// editor's board, and what the render list must always agree with.
void ReadScene3D(engine::Scene& scene, int width, int height, Scene3D& out);
// The canvases (laid out for the current engine::Screen size) and then the immediate-mode labels
// of this frame, in painter pixels (origin top-left) of a drawable `height` pixels high.
void ReadSceneUI(engine::Scene& scene, int height, SceneUI& out);

}  // namespace tintbox::window
