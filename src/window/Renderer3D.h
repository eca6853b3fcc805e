// The 3D renderer: draws a Scene3D with OpenGL 3.3 core (shaders that only differ from OpenGL ES
// 3.0 by their version line). Meshes are built in code; every mesh kind is one instanced draw
// (a few when some instances are see-through or show their underside), so a board of a thousand
// pieces costs a handful of calls. The camera blur is a post pass over the 3D view only: the UI is
// drawn over it afterwards.
//
// Only what can change a pixel is sent: an instance wholly outside the view, or wholly hidden
// behind a big opaque block (a closed lid, the board's base), is dropped; an opaque instance that
// repeats another exactly (same mesh, matrix and colours: the organisation phase stacks bottles)
// is drawn once; and the downward-facing part of a mesh is left out where the eye is above it (it
// would face away and be culled anyway). SetCulling(false) draws everything, which the pixels of
// a frame must never tell apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "window/RenderData.h"

namespace tintbox::window {

// A camera view from an engine pose: the engine's cameras look along their local +Z with +Y up.
CameraView MakeCameraView(const glm::vec3& position, const glm::quat& rotation, float fovYDegrees,
                          float aspect, float nearPlane, float farPlane);

class Renderer3D {
 public:
  Renderer3D() = default;
  ~Renderer3D();
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;

  // Needs a current GL context. Returns false with a message when a shader does not build.
  bool Init(std::string& error);
  // The programs alone (Init builds them when this has not run). Programs are shared between
  // contexts that share objects, so they may be built in another context than the one that draws;
  // vertex arrays are not, so Init runs in the drawing context.
  bool BuildPrograms(std::string& error);
  void Shutdown();

  // Draws into the default framebuffer of size width x height (drawable pixels).
  void Draw(const Scene3D& scene, int width, int height);
  // Clear only (the empty-window baseline and frames without a camera).
  static void Clear(const glm::vec4& color, int width, int height);

  // Drops what cannot show (the default); false sends every instance and triangle.
  void SetCulling(bool on) { culling_ = on; }

  int LastDrawCalls() const { return drawCalls_; }
  int LastInstances() const { return instances_; }   // instances sent, after culling
  long LastTriangles() const { return triangles_; }  // triangles sent, after culling
  int LastCulled() const { return culled_; }         // instances dropped (outside, hidden, repeats)
  // Pixels of big blocks (the ground, a base) left out because nearer blocks surely cover them.
  long LastCoveredPixels() const { return covered_; }

 private:
  struct Instance {
    glm::vec4 m0, m1, m2, m3;
    glm::vec4 color0, color1;
  };
  struct Plane {
    glm::vec3 normal;
    float offset;  // points p on the plane: dot(normal, p) == offset
  };
  struct Box {
    glm::vec3 lo, hi;
  };
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    // Indices past this face downwards (the mesh's underside); `undersidePlanes` are their planes.
    int upperCount = 0;
    std::vector<Plane> undersidePlanes;
    Box bounds{glm::vec3(-0.5f), glm::vec3(0.5f)};
    // Boxes inside the closed mesh's solid, all within one convex shape (empty: it hides nothing).
    std::vector<Box> solidCores;
    bool doubleSided = false;
    glm::vec2 panel{0.0f};  // the inset panel's half side less its corner radius, and the radius
  };
  struct Occluder {
    size_t candidate;
    glm::mat4 inverseWorld;
    glm::vec3 eye;  // the eye in the occluder's own space
    const std::vector<Box>* cores;
    glm::vec2 screenLo, screenHi;  // normalised device coordinates
    float size;
  };
  // Passes in drawing order: small opaque instances, big opaque blocks, see-through instances.
  static constexpr int kPasses = 3, kBigPass = 1, kSeeThroughPass = 2;
  // Per instance work of the frame, before batching.
  struct Candidate {
    MeshKind kind;
    std::uint8_t pass;
    float depth;  // of the bounds' centre, along the view
    bool seeThrough;
    bool full;  // the underside is sent too
    bool drop;  // hidden, or repeated later
    glm::vec2 screenLo, screenHi;
    Instance instance;
  };
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };

  // A big block's draw: its bounds on screen and the part of them that nearer opaque blocks are
  // sure to cover (pixels, [x0, x1) x [y0, y1); empty when x0 >= x1).
  struct BigDraw {
    glm::ivec4 bounds, hole;
  };

  void DrawMeshes(const Scene3D& scene);
  BigDraw Covered(size_t index, const glm::mat4& viewProjection) const;
  void Prepare(const Scene3D& scene);
  bool Hidden(const Candidate& c, size_t self) const;
  bool Repeats(size_t index);
  void EnsureTarget(Target& t, int width, int height, bool withDepth);
  void ReleaseTarget(Target& t);
  void BlurPass(const Scene3D& scene, int width, int height);
  void BuildBlur();

  bool ready_ = false;
  bool culling_ = true;
  unsigned meshProgram_ = 0, blurProgram_ = 0;
  struct {
    int viewProjection = -1, eye = -1, lightDirection = -1, lightColor = -1, sky = -1, ground = -1,
        doubleSided = -1, panel = -1;
  } meshUniforms_;
  struct {
    int source = -1, step = -1;
  } blurUniforms_;
  bool blurFailed_ = false;
  unsigned emptyVao_ = 0, instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  GpuMesh meshes_[static_cast<int>(MeshKind::Count)];
  // [kind][pass][underside sent]
  std::vector<Instance> batches_[static_cast<int>(MeshKind::Count)][kPasses][2];
  std::vector<std::uint32_t> order_;  // candidates_ drawn, in drawing order
  std::vector<BigDraw> bigDraws_[static_cast<int>(MeshKind::Count)][2];  // beside the big batches
  int viewWidth_ = 0, viewHeight_ = 0;
  std::vector<Instance> upload_;
  std::vector<Candidate> candidates_;
  std::vector<Occluder> occluders_;
  std::vector<std::uint32_t> repeatTable_;  // open addressing over candidates_, per frame
  Target scene_, half_[2];
  int drawCalls_ = 0, instances_ = 0, culled_ = 0;
  long triangles_ = 0, covered_ = 0;
};

}  // namespace tintbox::window
