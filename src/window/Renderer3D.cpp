// The OpenGL side of the 3D view.
//
// Index:
//   [SECTION] Shaders
//   [SECTION] GL helpers
//   [SECTION] Set-up
//   [SECTION] Drawing the meshes
//   [SECTION] Blur
#include "window/Renderer3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "window/GlApi.h"
#include "window/GlProgram.h"
#include "window/Meshes.h"
#include "engine/core/Engine.h"

namespace tintbox::window {

// ---------------------------------------------------------------------------------------------
// [SECTION] Shaders
//
// The bodies are shared with OpenGL ES 3.0: only the version line (kGlslVersion) differs there.

namespace {

// Lighting runs per vertex: the board's pieces are flat-faced, so a directional light gives the
// same result as per pixel there, and software renderers shade far fewer vertices than pixels.
const char* const kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSlot;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aColor0;
layout(location = 8) in vec4 aColor1;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uDoubleSided;
out vec4 vColor;
out vec4 vPanelColor;
out vec2 vPanel;
void main() {
  mat4 model = mat4(aM0, aM1, aM2, aM3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Normals of a rotated and scaled mesh: divide by the squared scale of each axis (no shear).
  vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
  vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
  vec3 v = normalize(uEye - world.xyz);
  if (uDoubleSided > 0.5 && dot(n, v) < 0.0) n = -n;
  // Slot 2: a vertex of a face that carries an inset panel (slot 1's colour, cut out per pixel).
  vec4 albedo = aSlot > 0.5 && aSlot < 1.5 ? aColor1 : aColor0;
  // Lighting in (roughly) linear light: squaring and a square root stand in for the sRGB curve.
  vec3 base = albedo.rgb * albedo.rgb;
  vec3 l = -uLightDirection;
  float ndl = dot(n, l);
  // Wrapped diffuse keeps the shadow side soft and the colours readable all round.
  float diffuse = max((ndl + 0.4) * (1.0 / 1.4), 0.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  float nh = max(dot(n, normalize(l + v)), 0.0);
  float s4 = nh * nh * nh * nh, s16 = s4 * s4 * s4 * s4;
  float specular = s16 * s16 * 0.18 * step(0.0, ndl);
  float f = 1.0 - max(dot(n, v), 0.0);
  float rim = f * f * f * 0.12;
  vec3 color = base * (ambient + uLightColor * (diffuse * 0.75)) + uLightColor * specular +
               ambient * rim;
  vColor = vec4(sqrt(color), albedo.a);
  vec3 panel = aColor1.rgb * aColor1.rgb * (ambient + uLightColor * (diffuse * 0.75)) +
               uLightColor * specular + ambient * rim;
  vPanelColor = vec4(sqrt(panel), aColor1.a);
  // Far outside any panel off such a face: a triangle that leaves the face stays out of it.
  vPanel = aSlot > 1.5 ? aPosition.xz : vec2(1e3);
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
precision highp float;
in vec4 vColor;
in vec4 vPanelColor;
in vec2 vPanel;
uniform vec2 uPanel;  // the panel's half side less its corner radius, and that radius
out vec4 oColor;
void main() {
  // Inside the rounded square: within the corner radius of the square it is rounded from.
  vec2 q = max(abs(vPanel) - uPanel.x, 0.0);
  oColor = dot(q, q) <= uPanel.y * uPanel.y ? vPanelColor : vColor;
}
)";

const char* const kFullscreenVertex = R"(
precision highp float;
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A 9-tap Gaussian along uStep (texture units per tap).
const char* const kBlurFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 oColor;
void main() {
  float w[5] = float[](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);
  vec4 sum = texture(uSource, vUv) * w[0];
  for (int i = 1; i < 5; ++i) {
    sum += texture(uSource, vUv + uStep * float(i)) * w[i];
    sum += texture(uSource, vUv - uStep * float(i)) * w[i];
  }
  oColor = vec4(sum.rgb, 1.0);
}
)";

// ---------------------------------------------------------------------------------------------
// [SECTION] GL helpers

GLint Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

bool IsDoubleSided(MeshKind k) { return k == MeshKind::Plane || k == MeshKind::Quad; }

}  // namespace

CameraView MakeCameraView(const glm::vec3& position, const glm::quat& rotation, float fovYDegrees,
                          float aspect, float nearPlane, float farPlane) {
  CameraView v;
  glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  // The engine's cameras look along +Z; OpenGL's eye looks along -Z: mirror Z after the inverse.
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
  v.projection = glm::perspective(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
  v.position = position;
  return v;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Set-up

Renderer3D::~Renderer3D() { Shutdown(); }

bool Renderer3D::BuildPrograms(std::string& error) {
  if (meshProgram_) return true;
  meshProgram_ = LinkProgram(kMeshVertex, kMeshFragment, error);
  if (!meshProgram_) return false;
  meshUniforms_.viewProjection = Uniform(meshProgram_, "uViewProjection");
  meshUniforms_.eye = Uniform(meshProgram_, "uEye");
  meshUniforms_.lightDirection = Uniform(meshProgram_, "uLightDirection");
  meshUniforms_.lightColor = Uniform(meshProgram_, "uLightColor");
  meshUniforms_.sky = Uniform(meshProgram_, "uSky");
  meshUniforms_.ground = Uniform(meshProgram_, "uGround");
  meshUniforms_.doubleSided = Uniform(meshProgram_, "uDoubleSided");
  meshUniforms_.panel = Uniform(meshProgram_, "uPanel");
  // The blur's programs are small; built here, a later blur does not bring the shader compiler
  // back in the middle of play (the window host builds these where its memory is given back).
  BuildBlur();
  return true;
}

bool Renderer3D::Init(std::string& error) {
  if (ready_) return true;
  if (!BuildPrograms(error)) return false;

  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    float slot;
  };
  for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
    MeshData data = BuildMesh(static_cast<MeshKind>(k));
    GpuMesh& g = meshes_[k];
    g.doubleSided = IsDoubleSided(static_cast<MeshKind>(k));
    std::vector<GpuVertex> verts(data.vertices.size());
    for (size_t i = 0; i < data.vertices.size(); ++i)
      verts[i] = {data.vertices[i].position, data.vertices[i].normal, 0.0f};
    for (size_t s = 0; s < data.subMeshes.size(); ++s) {
      const SubMesh& sm = data.subMeshes[s];
      for (std::uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount; ++i)
        verts[data.indices[i]].slot = static_cast<float>(std::min<size_t>(s, 1));
    }
    if (data.panel.half > 0.0f) {
      g.panel = {data.panel.half - data.panel.radius, data.panel.radius};
      for (GpuVertex& v : verts)
        if (v.normal == glm::vec3(0.0f, 1.0f, 0.0f) &&
            std::fabs(v.position.y - data.panel.top) < 1e-6f)
          v.slot = 2.0f;
    }
    // Vertices that agree in every bit (the builders emit a face's corner again for each edge
    // strip and corner that meets it) are sent once: a software GPU shades every vertex it is
    // given, and the same inputs give the same pixels.
    {
      std::map<std::array<std::uint32_t, 7>, std::uint32_t> seen;
      std::vector<GpuVertex> unique;
      std::vector<std::uint32_t> remap(verts.size());
      for (size_t i = 0; i < verts.size(); ++i) {
        std::array<std::uint32_t, 7> key;
        std::memcpy(key.data(), &verts[i], sizeof key);
        auto [it, fresh] = seen.emplace(key, static_cast<std::uint32_t>(unique.size()));
        if (fresh) unique.push_back(verts[i]);
        remap[i] = it->second;
      }
      for (std::uint32_t& index : data.indices) index = remap[index];
      verts = std::move(unique);
    }
    if (!data.vertices.empty()) {
      g.bounds = {data.vertices[0].position, data.vertices[0].position};
      for (const MeshVertex& v : data.vertices) {
        g.bounds.lo = glm::min(g.bounds.lo, v.position);
        g.bounds.hi = glm::max(g.bounds.hi, v.position);
      }
    }
    for (const MeshBox& b : data.solidCores) g.solidCores.push_back({b.lo, b.hi});
    // The triangles that face downwards go last, with their planes, so a draw can stop short of
    // them where the eye is above them all. (Slots are per vertex, so the order is free.)
    std::vector<std::uint32_t> upper, under;
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
      const std::uint32_t* tri = &data.indices[t];
      glm::vec3 a = verts[tri[0]].position, b = verts[tri[1]].position, c = verts[tri[2]].position;
      glm::vec3 n = glm::cross(b - a, c - a);
      float len = glm::length(n);
      bool down = !g.doubleSided && len > 1e-9f && n.y / len < -0.2f;
      std::vector<std::uint32_t>& to = down ? under : upper;
      to.insert(to.end(), tri, tri + 3);
      if (!down) continue;
      n /= len;
      Plane pl{n, glm::dot(n, a)};
      bool known = false;
      for (const Plane& q : g.undersidePlanes)
        if (glm::length(q.normal - pl.normal) < 1e-5f && std::fabs(q.offset - pl.offset) < 1e-5f)
          known = true;
      if (!known) g.undersidePlanes.push_back(pl);
    }
    g.upperCount = static_cast<int>(upper.size());
    upper.insert(upper.end(), under.begin(), under.end());
    data.indices = std::move(upper);
    g.indexCount = static_cast<int>(data.indices.size());

    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)),
                 verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, slot)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int a = 0; a < 6; ++a) {
      glEnableVertexAttribArray(3 + a);
      glVertexAttribDivisor(3 + a, 1);
    }
    glBindVertexArray(0);
  }
  ready_ = true;
  return true;
}

void Renderer3D::Shutdown() {
  if (!ready_ && !meshProgram_) return;  // programs are built before the rest
  for (GpuMesh& g : meshes_) {
    if (!g.vao) continue;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
  }
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &emptyVao_);
  instanceVbo_ = emptyVao_ = 0;
  instanceCapacity_ = 0;
  glDeleteProgram(meshProgram_);
  if (blurProgram_) glDeleteProgram(blurProgram_);
  meshProgram_ = blurProgram_ = 0;
  blurFailed_ = false;
  ReleaseTarget(scene_);
  ReleaseTarget(half_[0]);
  ReleaseTarget(half_[1]);
  ready_ = false;
}

void Renderer3D::Clear(const glm::vec4& color, int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Drawing the meshes

void Renderer3D::Draw(const Scene3D& scene, int width, int height) {
  drawCalls_ = 0;
  instances_ = 0;
  culled_ = 0;
  triangles_ = 0;
  covered_ = 0;
  if (!ready_ || width <= 0 || height <= 0) return;
  bool blur = scene.hasCamera && scene.blurEnabled && scene.blurSize > 0.01f;
  if (blur) {
    EnsureTarget(scene_, width, height, true);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
  viewWidth_ = width;
  viewHeight_ = height;
  const glm::vec4& c = scene.camera.clearColor;
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scene.hasCamera) DrawMeshes(scene);
  if (blur) BlurPass(scene, width, height);
}

namespace {

// Where a box of a mesh lands in clip space: its eight corners.
void ClipCorners(const glm::mat4& clipFromLocal, const glm::vec3& lo, const glm::vec3& hi,
                 glm::vec4 out[8]) {
  glm::vec4 base = clipFromLocal * glm::vec4(lo, 1.0f);
  glm::vec4 dx = clipFromLocal[0] * (hi.x - lo.x), dy = clipFromLocal[1] * (hi.y - lo.y),
            dz = clipFromLocal[2] * (hi.z - lo.z);
  for (int i = 0; i < 8; ++i)
    out[i] = base + ((i & 1) ? dx : glm::vec4(0.0f)) + ((i & 2) ? dy : glm::vec4(0.0f)) +
             ((i & 4) ? dz : glm::vec4(0.0f));
}

// True when every corner lies beyond one and the same clip plane: nothing of the box can show.
bool OutsideView(const glm::vec4 c[8]) {
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      bool all = true;
      for (int i = 0; i < 8 && all; ++i) all = side * c[i][axis] > c[i].w;
      if (all) return true;
    }
  return false;
}

// The segment from `from` (outside the box) to `to` enters the box before `to`, with room to
// spare so that the depth buffer sees the same.
bool EntersBefore(const glm::vec3& from, const glm::vec3& to, const glm::vec3& lo,
                  const glm::vec3& hi) {
  float t0 = 0.0f, t1 = 1.0f - 1e-4f;
  glm::vec3 d = to - from;
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (from[a] < lo[a] || from[a] > hi[a]) return false;
      continue;
    }
    float inv = 1.0f / d[a];
    float ta = (lo[a] - from[a]) * inv, tb = (hi[a] - from[a]) * inv;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

bool Inside(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
  return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi));
}

std::uint64_t HashInstance(MeshKind kind, const glm::vec4& translation, const glm::vec4& color) {
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(kind);
  const float parts[8] = {translation.x, translation.y, translation.z, translation.w,
                          color.r,       color.g,       color.b,       color.a};
  for (float f : parts) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h ^ (h >> 29);
}

}  // namespace

namespace {
// An opaque instance whose bounds cover more of the screen than this is a big block (a base, the
// ground): drawn after the rest of the opaque, it shades only what they leave showing.
constexpr float kBigShare = 1.0f / 16.0f;
}  // namespace

// The frame's instances with what culling needs to know of them: where they land on screen,
// whether their underside can face the eye, and which big blocks may hide others.
void Renderer3D::Prepare(const Scene3D& scene) {
  candidates_.clear();
  occluders_.clear();
  glm::mat4 vp = scene.camera.projection * scene.camera.view;
  const glm::vec3 eye = scene.camera.position;

  auto consider = [&](MeshKind kind, const glm::mat4& m, glm::vec4 c0, glm::vec4 c1) {
    Candidate c;
    c.kind = kind;
    c.seeThrough = c0.a < 0.999f || c1.a < 0.999f;
    c.pass = c.seeThrough ? kSeeThroughPass : 0;
    c.depth = 0.0f;
    c.full = true;
    c.drop = false;
    c.instance = {m[0], m[1], m[2], m[3], c0, c1};
    c.screenLo = glm::vec2(-1e30f);
    c.screenHi = glm::vec2(1e30f);
    if (culling_) {
      const GpuMesh& g = meshes_[static_cast<int>(kind)];
      glm::vec4 corners[8];
      ClipCorners(vp * m, g.bounds.lo, g.bounds.hi, corners);
      if (OutsideView(corners)) {
        ++culled_;
        return;
      }
      bool inDepth = true;
      for (const glm::vec4& p : corners) inDepth = inDepth && p.w > 0.0f && std::fabs(p.z) <= p.w;
      if (inDepth) {
        c.screenLo = glm::vec2(1e30f);
        c.screenHi = glm::vec2(-1e30f);
        for (const glm::vec4& p : corners) {
          glm::vec2 ndc = glm::vec2(p) / p.w;
          c.screenLo = glm::min(c.screenLo, ndc);
          c.screenHi = glm::max(c.screenHi, ndc);
        }
      }
      for (const glm::vec4& p : corners) c.depth += p.w * 0.125f;
      if (!c.seeThrough) {
        glm::vec2 lo = glm::max(c.screenLo, glm::vec2(-1.0f)),
                  hi = glm::min(c.screenHi, glm::vec2(1.0f));
        glm::vec2 span = glm::max(hi - lo, glm::vec2(0.0f));
        if (span.x * span.y > kBigShare * 4.0f) c.pass = kBigPass;
      }
      // A mirrored instance turns its faces inside out for the culling rule: it is left whole.
      float det = glm::determinant(glm::mat3(m));
      bool solid = !c.seeThrough && det > 1e-12f;
      if (solid && (!g.undersidePlanes.empty() || !g.solidCores.empty())) {
        glm::mat4 inv = glm::inverse(m);
        glm::vec3 local = glm::vec3(inv * glm::vec4(eye, 1.0f));
        if (!g.undersidePlanes.empty()) {
          c.full = false;
          for (const Plane& pl : g.undersidePlanes)
            if (glm::dot(pl.normal, local) - pl.offset > -1e-5f) c.full = true;
        }
        // Blocks wholly between the near and far planes, with the eye outside, hide what lies
        // behind them.
        if (!g.solidCores.empty() && inDepth && !Inside(local, g.bounds.lo, g.bounds.hi))
          occluders_.push_back(
              {candidates_.size(), inv, local, &g.solidCores, c.screenLo, c.screenHi, det});
      }
    }
    candidates_.push_back(c);
  };
  // A symbol lies just above the top face (and a rounded box's inset panel), 0.6 across.
  static const glm::mat4 kSymbolPlace = glm::scale(
      glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.506f, 0.0f)), glm::vec3(0.6f, 1.0f, 0.6f));
  for (const MeshDraw& d : scene.meshes) {
    // A renderer whose own colours are clear may still carry a symbol (a mark on a piece whose
    // top face is not square).
    if (d.color0.a > 0.001f || d.color1.a > 0.001f) consider(d.mesh, d.world, d.color0, d.color1);
    if (d.symbol != MeshKind::Count && d.symbolColor.a > 0.001f)
      consider(d.symbol, d.world * kSymbolPlace, d.symbolColor, d.symbolColor);
  }
  for (const ParticleDraw& p : scene.particles) consider(MeshKind::Quad, p.world, p.color, p.color);
  if (!culling_) return;

  // The few biggest blocks are worth testing against (a lid, the board's base); a piece hides
  // little.
  const size_t kOccluders = 4;
  if (occluders_.size() > kOccluders) {
    std::partial_sort(occluders_.begin(), occluders_.begin() + kOccluders, occluders_.end(),
                      [](const Occluder& a, const Occluder& b) { return a.size > b.size; });
    occluders_.resize(kOccluders);
  }
  for (size_t i = 0; i < candidates_.size(); ++i) candidates_[i].drop = Hidden(candidates_[i], i);

  // Of opaque repeats the last is kept: where equal depths meet, the last drawn shows, and an
  // earlier copy of it can never be that last one.
  size_t tableSize = 16;
  while (tableSize < candidates_.size() * 2) tableSize *= 2;
  repeatTable_.assign(tableSize, 0);
  for (size_t i = candidates_.size(); i-- > 0;) {
    Candidate& c = candidates_[i];
    if (!c.drop && !c.seeThrough) c.drop = Repeats(i);
  }
}

bool Renderer3D::Hidden(const Candidate& c, size_t self) const {
  const GpuMesh& g = meshes_[static_cast<int>(c.kind)];
  glm::mat4 world(c.instance.m0, c.instance.m1, c.instance.m2, c.instance.m3);
  for (const Occluder& o : occluders_) {
    if (o.candidate == self) continue;
    if (glm::any(glm::lessThan(c.screenLo, o.screenLo)) ||
        glm::any(glm::greaterThan(c.screenHi, o.screenHi)))
      continue;
    // Each corner behind the block: the sight line to it enters one of the block's solid cores.
    // The block is convex and so is the space it shadows, so the whole box is then out of sight.
    glm::mat4 toBlock = o.inverseWorld * world;
    bool all = true;
    for (int i = 0; i < 8 && all; ++i) {
      glm::vec3 corner((i & 1) ? g.bounds.hi.x : g.bounds.lo.x,
                       (i & 2) ? g.bounds.hi.y : g.bounds.lo.y,
                       (i & 4) ? g.bounds.hi.z : g.bounds.lo.z);
      glm::vec3 p = glm::vec3(toBlock * glm::vec4(corner, 1.0f));
      bool behind = false;
      for (const Box& core : *o.cores)
        if (EntersBefore(o.eye, p, core.lo, core.hi)) {
          behind = true;
          break;
        }
      all = behind;
    }
    if (all) return true;
  }
  return false;
}

bool Renderer3D::Repeats(size_t index) {
  const Candidate& c = candidates_[index];
  size_t mask = repeatTable_.size() - 1;
  size_t i = HashInstance(c.kind, c.instance.m3, c.instance.color0) & mask;
  for (;; i = (i + 1) & mask) {
    std::uint32_t slot = repeatTable_[i];
    if (slot == 0) {
      repeatTable_[i] = static_cast<std::uint32_t>(index) + 1;
      return false;
    }
    const Candidate& o = candidates_[slot - 1];
    if (o.kind == c.kind && std::memcmp(&o.instance, &c.instance, sizeof(Instance)) == 0)
      return true;
  }
}

// Where a big block is sure to lie behind a nearer opaque block: a screen rectangle inside the
// face of one of that block's solid cores that looks at the eye, with the big block wholly beyond
// the face's plane. Every sight line through the rectangle then meets the nearer block's surface
// (which encloses the core) before any part of the big one, so the big one's pixels there would
// fail the depth test or be painted over.
Renderer3D::BigDraw Renderer3D::Covered(size_t index, const glm::mat4& viewProjection) const {
  const Candidate& c = candidates_[index];
  const float w = static_cast<float>(viewWidth_), h = static_cast<float>(viewHeight_);
  BigDraw out{{0, 0, viewWidth_, viewHeight_}, {0, 0, 0, 0}};
  if (c.screenLo.x > -1e29f) {
    // One pixel of room each way: the bounds are of the mesh's box, the pixels are rounded.
    out.bounds = {static_cast<int>(std::floor((c.screenLo.x * 0.5f + 0.5f) * w)) - 1,
                  static_cast<int>(std::floor((c.screenLo.y * 0.5f + 0.5f) * h)) - 1,
                  static_cast<int>(std::ceil((c.screenHi.x * 0.5f + 0.5f) * w)) + 1,
                  static_cast<int>(std::ceil((c.screenHi.y * 0.5f + 0.5f) * h)) + 1};
    out.bounds = glm::clamp(out.bounds, glm::ivec4(0),
                            glm::ivec4(viewWidth_, viewHeight_, viewWidth_, viewHeight_));
  }
  const GpuMesh& g = meshes_[static_cast<int>(c.kind)];
  glm::mat4 world(c.instance.m0, c.instance.m1, c.instance.m2, c.instance.m3);
  long best = 0;
  for (const Occluder& o : occluders_) {
    if (o.candidate == index || candidates_[o.candidate].drop) continue;
    const Candidate& oc = candidates_[o.candidate];
    glm::mat4 clipFromBlock =
        viewProjection * glm::mat4(oc.instance.m0, oc.instance.m1, oc.instance.m2, oc.instance.m3);
    glm::mat4 toBlock = o.inverseWorld * world;
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i)
      corners[i] = glm::vec3(toBlock * glm::vec4((i & 1) ? g.bounds.hi.x : g.bounds.lo.x,
                                                 (i & 2) ? g.bounds.hi.y : g.bounds.lo.y,
                                                 (i & 4) ? g.bounds.hi.z : g.bounds.lo.z, 1.0f));
    for (const Box& core : *o.cores)
      for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side) {
          float face = side ? core.hi[a] : core.lo[a];
          float toward = side ? 1.0f : -1.0f;  // the face's outward direction along axis a
          if ((o.eye[a] - face) * toward <= 1e-4f) continue;
          bool beyond = true;
          for (const glm::vec3& p : corners) beyond = beyond && (face - p[a]) * toward > 1e-4f;
          if (!beyond) continue;
          // The face's corners on screen, in order round it.
          int u = (a + 1) % 3, t = (a + 2) % 3;
          glm::vec2 quad[4];
          bool front = true;
          for (int k = 0; k < 4; ++k) {
            glm::vec3 p;
            p[a] = face;
            p[u] = (k == 1 || k == 2) ? core.hi[u] : core.lo[u];
            p[t] = (k >= 2) ? core.hi[t] : core.lo[t];
            glm::vec4 clip = clipFromBlock * glm::vec4(p, 1.0f);
            front = front && clip.w > 1e-6f;
            if (!front) break;
            quad[k] = {(clip.x / clip.w * 0.5f + 0.5f) * w, (clip.y / clip.w * 0.5f + 0.5f) * h};
          }
          if (!front) continue;
          // The rectangle between the second-lowest and second-highest corner each way, a pixel
          // inside, kept only if its corners lie inside the face.
          float xs[4] = {quad[0].x, quad[1].x, quad[2].x, quad[3].x};
          float ys[4] = {quad[0].y, quad[1].y, quad[2].y, quad[3].y};
          std::sort(xs, xs + 4);
          std::sort(ys, ys + 4);
          glm::ivec4 r(static_cast<int>(std::ceil(xs[1] + 1.0f)),
                       static_cast<int>(std::ceil(ys[1] + 1.0f)),
                       static_cast<int>(std::floor(xs[2] - 1.0f)),
                       static_cast<int>(std::floor(ys[2] - 1.0f)));
          r = glm::clamp(r, glm::ivec4(out.bounds.x, out.bounds.y, out.bounds.x, out.bounds.y),
                         glm::ivec4(out.bounds.z, out.bounds.w, out.bounds.z, out.bounds.w));
          long area = static_cast<long>(r.z - r.x) * static_cast<long>(r.w - r.y);
          if (r.x >= r.z || r.y >= r.w || area <= best) continue;
          float turn = 0.0f;  // the quad's winding on screen
          for (int k = 0; k < 4; ++k)
            turn += quad[k].x * quad[(k + 1) % 4].y - quad[(k + 1) % 4].x * quad[k].y;
          bool inside = turn != 0.0f;
          for (int k = 0; k < 4 && inside; ++k) {
            glm::vec2 e = quad[(k + 1) % 4] - quad[k];
            for (int q = 0; q < 4 && inside; ++q) {
              glm::vec2 p(static_cast<float>((q & 1) ? r.z : r.x),
                          static_cast<float>((q & 2) ? r.w : r.y));
              float cross = e.x * (p.y - quad[k].y) - e.y * (p.x - quad[k].x);
              inside = cross * turn > 0.0f;
            }
          }
          if (!inside) continue;
          best = area;
          out.hole = r;
        }
  }
  return out;
}

void Renderer3D::DrawMeshes(const Scene3D& scene) {
  const int kinds = static_cast<int>(MeshKind::Count);
  for (int k = 0; k < kinds; ++k)
    for (auto& pass : batches_[k])
      for (auto& variant : pass) variant.clear();
  Prepare(scene);
  order_.clear();
  for (const Candidate& c : candidates_) {
    if (c.drop) {
      ++culled_;
      continue;
    }
    order_.push_back(static_cast<std::uint32_t>(&c - candidates_.data()));
  }
  // Opaque pieces go nearest first, so what lies behind them fails the depth test before it is
  // shaded; the big blocks they stand on (the board's base, the ground) follow them. Equal
  // depths keep the scene's order: the last drawn of equals shows.
  if (culling_)
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
      const Candidate &ca = candidates_[a], &cb = candidates_[b];
      float ka = ca.pass == 0 ? ca.depth : 0.0f, kb = cb.pass == 0 ? cb.depth : 0.0f;
      return ka < kb;
    });
  glm::mat4 vp = scene.camera.projection * scene.camera.view;
  for (auto& perKind : bigDraws_)
    for (auto& variant : perKind) variant.clear();
  for (std::uint32_t i : order_) {
    const Candidate& c = candidates_[i];
    batches_[static_cast<int>(c.kind)][c.pass][c.full ? 1 : 0].push_back(c.instance);
    if (c.pass == kBigPass)
      bigDraws_[static_cast<int>(c.kind)][c.full ? 1 : 0].push_back(Covered(i, vp));
  }

  // One upload for the frame, in drawing order.
  upload_.clear();
  size_t offsets[static_cast<int>(MeshKind::Count)][kPasses][2];
  for (int pass = 0; pass < kPasses; ++pass)
    for (int k = 0; k < kinds; ++k)
      for (int v = 0; v < 2; ++v) {
        offsets[k][pass][v] = upload_.size();
        upload_.insert(upload_.end(), batches_[k][pass][v].begin(), batches_[k][pass][v].end());
      }
  if (upload_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (upload_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max(upload_.size(), instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
                  upload_.data());

  glUseProgram(meshProgram_);
  glUniformMatrix4fv(meshUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(meshUniforms_.eye, 1, glm::value_ptr(scene.camera.position));
  glm::vec3 dir = glm::length(scene.light.direction) > 1e-6f ? glm::normalize(scene.light.direction)
                                                             : glm::vec3(0, -1, 0);
  glUniform3fv(meshUniforms_.lightDirection, 1, glm::value_ptr(dir));
  glm::vec3 lc = scene.light.color * scene.light.intensity;
  glUniform3fv(meshUniforms_.lightColor, 1, glm::value_ptr(lc));
  glUniform3fv(meshUniforms_.sky, 1, glm::value_ptr(scene.light.ambientSky));
  glUniform3fv(meshUniforms_.ground, 1, glm::value_ptr(scene.light.ambientGround));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Meshes are wound counter-clockwise seen from outside; the view's Z mirror turns that
  // clockwise on screen. Closed meshes drop their back faces; planes and quads show both sides.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  for (int pass = 0; pass < kPasses; ++pass) {
    if (pass == kSeeThroughPass) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    for (int k = 0; k < kinds; ++k) {
      GpuMesh& g = meshes_[k];
      for (int v = 0; v < 2; ++v) {
        size_t count = batches_[k][pass][v].size();
        if (count == 0) continue;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        auto point = [&](size_t first) {
          auto base = first * sizeof(Instance);
          for (int a = 0; a < 6; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + static_cast<size_t>(a) * 16));
        };
        glUniform1f(meshUniforms_.doubleSided, g.doubleSided ? 1.0f : 0.0f);
        glUniform2fv(meshUniforms_.panel, 1, glm::value_ptr(g.panel));
        if (g.doubleSided)
          glDisable(GL_CULL_FACE);
        else
          glEnable(GL_CULL_FACE);
        int indices = v == 1 ? g.indexCount : g.upperCount;
        instances_ += static_cast<int>(count);
        triangles_ += static_cast<long>(count) * (indices / 3);
        if (pass != kBigPass) {
          point(offsets[k][pass][v]);
          glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(count));
          ++drawCalls_;
          continue;
        }
        // A big block is drawn around the part of it that is sure to be covered: up to four
        // bands, so those pixels are not even rasterised.
        for (size_t j = 0; j < count; ++j) {
          point(offsets[k][pass][v] + j);
          const BigDraw& d = bigDraws_[k][v][j];
          const glm::ivec4 &b = d.bounds, &h = d.hole;
          if (h.x >= h.z || h.y >= h.w) {
            glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, 1);
            ++drawCalls_;
            continue;
          }
          covered_ += static_cast<long>(h.z - h.x) * (h.w - h.y);
          const glm::ivec4 bands[4] = {{b.x, b.y, b.z, h.y},
                                       {b.x, h.w, b.z, b.w},
                                       {b.x, h.y, h.x, h.w},
                                       {h.z, h.y, b.z, h.w}};
          glEnable(GL_SCISSOR_TEST);
          for (const glm::ivec4& r : bands) {
            if (r.x >= r.z || r.y >= r.w) continue;
            glScissor(r.x, r.y, r.z - r.x, r.w - r.y);
            glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, 1);
            ++drawCalls_;
          }
          glDisable(GL_SCISSOR_TEST);
        }
      }
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Blur

void Renderer3D::EnsureTarget(Target& t, int width, int height, bool withDepth) {
  if (t.fbo && t.width == width && t.height == height) return;
  ReleaseTarget(t);
  t.width = width;
  t.height = height;
  glGenFramebuffers(1, &t.fbo);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (withDepth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer3D::ReleaseTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void Renderer3D::BuildBlur() {
  if (blurProgram_ || blurFailed_) return;
  std::string error;
  blurProgram_ = LinkProgram(kFullscreenVertex, kBlurFragment, error);
  if (blurProgram_) {
    blurUniforms_.source = Uniform(blurProgram_, "uSource");
    blurUniforms_.step = Uniform(blurProgram_, "uStep");
  } else {
    engine::LogError("renderer: the blur does not build (%s); drawing without it", error.c_str());
    blurFailed_ = true;
  }
}

void Renderer3D::BlurPass(const Scene3D& scene, int width, int height) {
  if (!blurProgram_) BuildBlur();
  if (blurFailed_) {
    // Show the sharp view rather than nothing.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
  EnsureTarget(half_[0], hw, hh, false);
  EnsureTarget(half_[1], hw, hh, false);
  // The blur size is a radius in pixels of a 1080-pixel-wide screen. Each round is a 9-tap pass
  // each way at half size; the rounds' radii add up (as Gaussians do) to the asked radius.
  int rounds = std::clamp(scene.blurIterations, 1, 4);
  float radiusHalfTexels = scene.blurSize * (static_cast<float>(width) / 1080.0f) * 0.5f;
  float step = radiusHalfTexels / 4.0f / std::sqrt(static_cast<float>(rounds));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glUseProgram(blurProgram_);
  glUniform1i(blurUniforms_.source, 0);
  GLint stepLoc = blurUniforms_.step;
  glActiveTexture(GL_TEXTURE0);
  glViewport(0, 0, hw, hh);
  unsigned source = scene_.color;
  for (int round = 0; round < rounds; ++round) {
    float s = step * (round == 0 ? 0.8f : 1.1f);
    glBindFramebuffer(GL_FRAMEBUFFER, half_[0].fbo);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform2f(stepLoc, s / static_cast<float>(hw), 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, half_[1].fbo);
    glBindTexture(GL_TEXTURE_2D, half_[0].color);
    glUniform2f(stepLoc, 0.0f, s / static_cast<float>(hh));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    source = half_[1].color;
    drawCalls_ += 2;
  }
  // Up to the full view with linear filtering: a blit, where a program of its own would cost the
  // driver as much memory as the blur's for one texture read a pixel.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, half_[1].fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, hw, hh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  ++drawCalls_;
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace tintbox::window
