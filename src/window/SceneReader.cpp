// Engine components -> RenderData.
#include "window/SceneReader.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBlur.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGUI.h"
#include "engine/ui/Text.h"

namespace tintbox::window {

namespace {

glm::vec4 ToVec(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }

// A blur on the camera's own object wins; failing that, the first one registered is used, and null
// comes back only when the registry is empty. A null `cam` goes straight to that fallback.
const engine::CameraBlur* FindBlur(const engine::Camera* cam) {
  const engine::CameraBlur* first = nullptr;
  for (const engine::CameraBlur* b : engine::CameraBlur::All()) {
    if (cam && &b->Object() == &cam->Object()) return b;
    if (!first) first = b;
  }
  return first;
}

// The blur of a dormant scene has no registry to be found in.
const engine::CameraBlur* FindBlurByWalk(engine::Scene& scene, const engine::Camera* cam) {
  // The registry lookup has no such test, but a walk also meets switched-off components, so each
  // candidate must be active and enabled. A disabled blur on the camera falls through to the
  // search below.
  if (cam)
    if (auto* b = cam->GetComponent<engine::CameraBlur>(); b && b->IsActiveAndEnabled()) return b;
  for (const auto& o : scene.Objects())
    if (auto* b = o->GetComponent<engine::CameraBlur>(); b && b->IsActiveAndEnabled()) return b;
  return nullptr;
}

// `MeshKind::Count` stands for "no symbol". It is also the length of the renderer's per-kind
// arrays, so it must be tested for before it is used as an index.
MeshKind SymbolMesh(engine::MeshSymbol s) {
  switch (s) {
    case engine::MeshSymbol::Circle:
      return MeshKind::SymbolCircle;
    case engine::MeshSymbol::Triangle:
      return MeshKind::SymbolTriangle;
    case engine::MeshSymbol::Square:
      return MeshKind::SymbolSquare;
    case engine::MeshSymbol::Star:
      return MeshKind::SymbolStar;
    case engine::MeshSymbol::Heart:
      return MeshKind::SymbolHeart;
    case engine::MeshSymbol::Cross:
      return MeshKind::SymbolCross;
    case engine::MeshSymbol::Bolt:
      return MeshKind::SymbolBolt;
    case engine::MeshSymbol::Arrow:
      return MeshKind::SymbolArrow;
    case engine::MeshSymbol::Moon:
      return MeshKind::SymbolMoon;
    case engine::MeshSymbol::Flower:
      return MeshKind::SymbolFlower;
    default:
      return MeshKind::Count;
  }
}

void PushMesh(const engine::MeshRenderer& r, const engine::Transform& t, MeshKind kind,
              std::vector<MeshDraw>& out) {
  // Read on every frame rather than when the render list is built, so hiding a mesh needs no
  // rebuild. Callers have already settled whether the renderer is enabled.
  if (!r.visible) return;
  MeshDraw& d = out.emplace_back();
  d.mesh = kind;
  d.world = t.WorldMatrix();
  d.color0 = ToVec(r.SlotColor(0));
  d.color1 = ToVec(r.SlotColor(1));
  d.symbol = SymbolMesh(r.symbol);
  d.symbolColor = ToVec(r.symbolColor);
}

// Camera, light, blur and particles: everything but the meshes. False when nothing is drawn.
bool ReadView(engine::Scene& scene, int width, int height, bool walk, Scene3D& out) {
  // `out` is reused between frames, so it is emptied before the early return below; otherwise a
  // frame without a camera would keep the last frame's meshes and particles.
  out.meshes.clear();
  out.particles.clear();
  out.hasCamera = false;
  out.blurEnabled = false;
  out.blurSize = 0.0f;

  engine::Camera* cam = engine::Camera::Main();
  // The size test also guards the aspect division against a zero height.
  if (!cam || width <= 0 || height <= 0) return false;
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  engine::CameraPose pose = cam->LivePose();
  out.hasCamera = true;
  out.camera.view = cam->ViewMatrix();
  out.camera.projection = cam->ProjectionMatrix(aspect);
  out.camera.position = pose.position;
  out.camera.clearColor = ToVec(cam->backgroundColor);

  // Back to the defaults first, or the previous frame's light would linger once no main light is
  // left.
  out.light = LightSetup{};
  if (engine::Light* l = engine::Light::Main()) {
    out.light.direction = l->GetTransform().Forward();
    out.light.color = {l->color.r, l->color.g, l->color.b};
    out.light.intensity = l->intensity;
    glm::vec3 amb(l->ambient.r, l->ambient.g, l->ambient.b);
    // One ambient colour becomes two, brighter from above than from below: a channel of 0.4 gives
    // 0.46 for the sky and 0.28 for the ground.
    out.light.ambientSky = amb * 1.15f;
    out.light.ambientGround = amb * 0.7f;
  }

  const engine::CameraBlur* b = walk ? FindBlurByWalk(scene, cam) : FindBlur(cam);
  if (b && b->Active()) {
    out.blurEnabled = true;
    out.blurSize = b->blurSize;
    out.blurIterations = std::max(1, b->iterations);
  }

  // Particles face the camera, turned about the view axis; spinning ones also tumble so they
  // flutter like paper.
  glm::mat4 facing = glm::mat4_cast(pose.rotation);
  for (engine::ParticleEmitter* e : engine::ParticleEmitter::All()) {
    if (!e->IsActiveAndEnabled()) continue;
    for (const engine::Particle& p : e->Particles()) {
      // The product applies right to left to a vertex: scale, tumble, turn, face the camera, move.
      // With `facing` left of the turn, the turn's Z axis is the camera's own.
      glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position) * facing;
      m = glm::rotate(m, glm::radians(p.rotation), {0, 0, 1});
      // The factor keeps the tumble out of step with the turn: after one full turn of 360 degrees
      // it has reached 612, which is 252 past its own full turn.
      if (e->spin) m = glm::rotate(m, glm::radians(p.rotation * 1.7f), {1, 0, 0});
      m = glm::scale(m, glm::vec3(p.size));
      engine::Color c = p.color;
      c.a = p.Alpha();
      out.particles.push_back({m, ToVec(c)});
    }
  }
  return true;
}

}  // namespace

void ReadScene3D(engine::Scene& scene, int width, int height, Scene3D& out) {
  if (!ReadView(scene, width, height, true, out)) return;
  for (const auto& o : scene.Objects()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components()) {
      auto* r = dynamic_cast<engine::MeshRenderer*>(c.get());
      MeshKind kind;
      // `kind` has no value until `MeshKindFromName` succeeds, so that test comes last and a name
      // it doesn't know skips the renderer.
      if (!r || !r->enabled() || !MeshKindFromName(r->mesh, kind)) continue;
      PushMesh(*r, o->transform(), kind, out.meshes);
    }
  }
}

// Flattens the registered renderers of one scene into entries that `Read` can replay without
// visiting objects. The mesh kind is resolved here and stored, while colours, matrix and
// visibility are read afresh each frame.
void RenderList::Rebuild(engine::Scene& scene) {
  entries_.clear();
  // In the scene's order (objects are kept in creation order, which their ids follow), so
  // see-through meshes blend and equal depths resolve exactly as a walk of the scene would.
  struct Keyed {
    engine::ObjectId id;
    size_t slot;
    Entry entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(engine::MeshRenderer::All().size());
  for (const engine::MeshRenderer* r : engine::MeshRenderer::All()) {
    const engine::SceneObject& o = r->Object();
    MeshKind kind;
    if (o.GetScene() != &scene || !MeshKindFromName(r->mesh, kind)) continue;
    // The component's position within its object, which orders several renderers on the same
    // object as the walk in `ReadScene3D` meets them.
    size_t slot = 0;
    while (slot < o.Components().size() && o.Components()[slot].get() != r) ++slot;
    keyed.push_back({o.Id(), slot, {r, &o.transform(), kind}});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // Object id first, then slot: (7, 2), (3, 1), (7, 0) sorts to (3, 1), (7, 0), (7, 2).
    return a.id != b.id ? a.id < b.id : a.slot < b.slot;
  });
  entries_.reserve(keyed.size());
  for (const Keyed& k : keyed) entries_.push_back(k.entry);
  scene_ = &scene;
  revision_ = engine::MeshRenderer::Revision();
  ++builds_;
}

void RenderList::Read(engine::Scene& scene, int width, int height, Scene3D& out) {
  if (!scene.IsLive()) {
    ReadScene3D(scene, width, height, out);
    return;
  }
  if (!ReadView(scene, width, height, false, out)) return;
  // Must run before the loop below: the entries are raw pointers, and a changed revision may mean
  // that one of their renderers is gone.
  if (scene_ != &scene || revision_ != engine::MeshRenderer::Revision() || builds_ == 0)
    Rebuild(scene);
  for (const Entry& e : entries_) PushMesh(*e.renderer, *e.transform, e.mesh, out.meshes);
}

void ReadSceneUI(engine::Scene& scene, int height, SceneUI& out) {
  // Items are overwritten in place, so their strings keep their memory from frame to frame.
  size_t used = 0;
  // The reference holds only until the next call, which may grow the vector. A reused item still
  // carries its old values, so each branch has to set every field its kind uses.
  auto next = [&]() -> UIItem& {
    if (used == out.items.size()) out.items.emplace_back();
    return out.items[used++];
  };
  engine::ui::UpdateLayout(scene);
  // From a bottom-left to a top-left origin: at height 720, y = 700 becomes 20.
  auto flip = [height](glm::vec2 p) { return glm::vec2(p.x, static_cast<float>(height) - p.y); };
  // Kept between frames so the list's storage is reused; the items are read within this call only.
  static thread_local std::vector<engine::ui::DrawItem> drawList;
  engine::ui::BuildDrawList(scene, drawList);
  for (const engine::ui::DrawItem& d : drawList) {
    // Tested before `next()`, so a draw item with nothing to show claims no slot.
    if (!d.image && !d.text) continue;
    UIItem& item = next();
    if (d.image) {
      const engine::Image& img = *d.image;
      item.kind = UIItem::Kind::Image;
      UIImage& u = item.image;
      for (int i = 0; i < 4; ++i)
        u.corners[static_cast<size_t>(i)] = flip(d.corners[static_cast<size_t>(i)]);
      u.color = ToVec(d.color);
      // Cast by number, here and for the fill method, so the engine's enums and the painter's must
      // keep the same values in the same order.
      u.shape = static_cast<ImageShape>(static_cast<int>(img.shape));
      u.sprite = img.sprite;
      u.cornerRadius = img.cornerRadius * d.pixelScale;
      u.fill = static_cast<FillMethod>(static_cast<int>(img.fillMethod));
      u.fillAmount = img.fillAmount;
      u.fillOrigin = img.fillOrigin;
      u.fillClockwise = img.fillClockwise;
    } else if (d.text) {
      const engine::Text& t = *d.text;
      item.kind = UIItem::Kind::Text;
      UIText& u = item.text;
      // Starts inside out so the first corner replaces both ends. The corners are flipped before
      // comparing, because flipping swaps top and bottom; rotated text gets its upright bounding
      // box.
      glm::vec2 mn(1e30f), mx(-1e30f);
      for (const glm::vec2& c : d.corners) {
        mn = glm::min(mn, flip(c));
        mx = glm::max(mx, flip(c));
      }
      u.min = mn;
      u.max = mx;
      u.text = t.text;
      u.fontSize = static_cast<float>(t.fontSize) * d.pixelScale;
      u.color = ToVec(d.color);
      u.align = t.alignment;
      u.wrap = t.wrap;
      u.bold = t.bold;
    }
  }
  // Appended after the canvases, so labels come last in the list. Their rectangles are copied
  // without a flip or a pixel scale.
  for (const engine::GUILabel& l : engine::GUI::Labels()) {
    UIItem& item = next();
    item.kind = UIItem::Kind::Text;
    item.text.min = {l.rect.x, l.rect.y};
    item.text.max = {l.rect.x + l.rect.width, l.rect.y + l.rect.height};
    item.text.text = l.text;
    item.text.fontSize = static_cast<float>(l.style.fontSize);
    item.text.color = ToVec(l.style.textColor);
    item.text.align = l.style.alignment;
    // Set explicitly because the slot may have held a wrapped or bold text in an earlier frame.
    item.text.wrap = false;
    item.text.bold = false;
  }
  // Cuts off what a longer earlier frame left behind: with 12 items then and 9 now, the last 3 go.
  out.items.resize(used);
}

}  // namespace tintbox::window
