// The OpenGL side of the 3D view.
//
// Index:
//   [SECTION] Shaders
//   [SECTION] GL helpers
//   [SECTION] Set-up
//   [SECTION] Drawing the meshes
//   [SECTION] Blur
#include "desktop/Renderer3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/GlApi.h"
#include "desktop/Meshes.h"
#include "engine/core/Engine.h"

namespace tintbox::desktop {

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
void main() {
  mat4 model = mat4(aM0, aM1, aM2, aM3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Normals of a rotated and scaled mesh: divide by the squared scale of each axis (no shear).
  vec3 s2 = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
  vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
  vec3 v = normalize(uEye - world.xyz);
  if (uDoubleSided > 0.5 && dot(n, v) < 0.0) n = -n;
  vec4 albedo = aSlot < 0.5 ? aColor0 : aColor1;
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
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
precision highp float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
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

const char* const kCopyFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uSource;
out vec4 oColor;
void main() { oColor = vec4(texture(uSource, vUv).rgb, 1.0); }
)";

// ---------------------------------------------------------------------------------------------
// [SECTION] GL helpers

unsigned Compile(GLenum type, const char* body, std::string& error) {
  unsigned s = glCreateShader(type);
  const char* parts[2] = {kGlslVersion, body};  // each body opens with a newline
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned Link(const char* vertex, const char* fragment, std::string& error) {
  unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  unsigned p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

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

bool Renderer3D::Init(std::string& error) {
  if (ready_) return true;
  meshProgram_ = Link(kMeshVertex, kMeshFragment, error);
  if (!meshProgram_) return false;

  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    float slot;
  };
  for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
    MeshData data = BuildMesh(static_cast<MeshKind>(k));
    std::vector<GpuVertex> verts(data.vertices.size());
    for (size_t i = 0; i < data.vertices.size(); ++i)
      verts[i] = {data.vertices[i].position, data.vertices[i].normal, 0.0f};
    for (size_t s = 0; s < data.subMeshes.size(); ++s) {
      const SubMesh& sm = data.subMeshes[s];
      for (std::uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount; ++i)
        verts[data.indices[i]].slot = static_cast<float>(std::min<size_t>(s, 1));
    }
    GpuMesh& g = meshes_[k];
    g.indexCount = static_cast<int>(data.indices.size());
    g.doubleSided = IsDoubleSided(static_cast<MeshKind>(k));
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
  if (!ready_) return;
  for (GpuMesh& g : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
  }
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteProgram(meshProgram_);
  if (blurProgram_) glDeleteProgram(blurProgram_);
  if (copyProgram_) glDeleteProgram(copyProgram_);
  blurProgram_ = copyProgram_ = 0;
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
  triangles_ = 0;
  if (!ready_ || width <= 0 || height <= 0) return;
  bool blur = scene.hasCamera && scene.blurEnabled && scene.blurSize > 0.01f;
  if (blur) {
    EnsureTarget(scene_, width, height, true);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
  const glm::vec4& c = scene.camera.clearColor;
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scene.hasCamera) DrawMeshes(scene, width, height);
  if (blur) BlurPass(scene, width, height);
}

void Renderer3D::DrawMeshes(const Scene3D& scene, int width, int height) {
  const int kinds = static_cast<int>(MeshKind::Count);
  for (int k = 0; k < kinds; ++k) {
    batches_[k][0].clear();
    batches_[k][1].clear();
  }
  auto push = [&](MeshKind kind, const glm::mat4& m, glm::vec4 c0, glm::vec4 c1) {
    bool seeThrough = c0.a < 0.999f || c1.a < 0.999f;
    batches_[static_cast<int>(kind)][seeThrough ? 1 : 0].push_back(
        {m[0], m[1], m[2], m[3], c0, c1});
  };
  for (const MeshDraw& d : scene.meshes) {
    if (d.colors.empty()) continue;
    glm::vec4 c0 = d.colors[0];
    glm::vec4 c1 = d.colors.size() > 1 ? d.colors[1] : c0;
    if (c0.a <= 0.001f && c1.a <= 0.001f) continue;
    push(d.mesh, d.world, c0, c1);
  }
  for (const ParticleDraw& p : scene.particles) push(MeshKind::Quad, p.world, p.color, p.color);

  // One upload for the frame: opaque batches first, see-through after.
  upload_.clear();
  size_t offsets[static_cast<int>(MeshKind::Count)][2];
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < kinds; ++k) {
      offsets[k][pass] = upload_.size();
      upload_.insert(upload_.end(), batches_[k][pass].begin(), batches_[k][pass].end());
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

  glm::mat4 vp = scene.camera.projection * scene.camera.view;
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(Uniform(meshProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(Uniform(meshProgram_, "uEye"), 1, glm::value_ptr(scene.camera.position));
  glm::vec3 dir = glm::length(scene.light.direction) > 1e-6f ? glm::normalize(scene.light.direction)
                                                             : glm::vec3(0, -1, 0);
  glUniform3fv(Uniform(meshProgram_, "uLightDirection"), 1, glm::value_ptr(dir));
  glm::vec3 lc = scene.light.color * scene.light.intensity;
  glUniform3fv(Uniform(meshProgram_, "uLightColor"), 1, glm::value_ptr(lc));
  glUniform3fv(Uniform(meshProgram_, "uSky"), 1, glm::value_ptr(scene.light.ambientSky));
  glUniform3fv(Uniform(meshProgram_, "uGround"), 1, glm::value_ptr(scene.light.ambientGround));
  GLint doubleSided = Uniform(meshProgram_, "uDoubleSided");

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Meshes are wound counter-clockwise seen from outside; the view's Z mirror turns that
  // clockwise on screen. Closed meshes drop their back faces; planes and quads show both sides.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    for (int k = 0; k < kinds; ++k) {
      size_t count = batches_[k][pass].size();
      if (count == 0) continue;
      GpuMesh& g = meshes_[k];
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      auto base = offsets[k][pass] * sizeof(Instance);
      for (int a = 0; a < 6; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + static_cast<size_t>(a) * 16));
      glUniform1f(doubleSided, g.doubleSided ? 1.0f : 0.0f);
      if (g.doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(count));
      ++drawCalls_;
      instances_ += static_cast<int>(count);
      triangles_ += static_cast<long>(count) * (g.indexCount / 3);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  (void)width;
  (void)height;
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
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer3D::ReleaseTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void Renderer3D::BlurPass(const Scene3D& scene, int width, int height) {
  // The blur's programs are built the first time a blur shows (most frames never need them).
  if (!blurProgram_) {
    std::string error;
    blurProgram_ = Link(kFullscreenVertex, kBlurFragment, error);
    copyProgram_ = blurProgram_ ? Link(kFullscreenVertex, kCopyFragment, error) : 0;
    if (!copyProgram_) {
      engine::LogError("renderer: the blur does not build (%s); drawing without it", error.c_str());
      blurFailed_ = true;
    }
  }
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
  glUniform1i(Uniform(blurProgram_, "uSource"), 0);
  GLint stepLoc = Uniform(blurProgram_, "uStep");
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
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glUseProgram(copyProgram_);
  glUniform1i(Uniform(copyProgram_, "uSource"), 0);
  glBindTexture(GL_TEXTURE_2D, half_[1].color);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
}

}  // namespace tintbox::desktop
