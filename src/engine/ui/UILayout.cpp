// The layout pass: canvas scale, anchored rectangles, horizontal layout groups, and the sync
// between anchored positions and transforms.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

struct LayoutAccess {
  static Rect& RectOf(RectTransform& r) { return r.rect_; }
  static glm::vec2& Written(RectTransform& r) { return r.written_; }
  static glm::vec2& AnchoredSeen(RectTransform& r) { return r.anchoredSeen_; }
  static bool& LaidOut(RectTransform& r) { return r.laidOut_; }
};

namespace {

glm::vec2 ScreenSize() {
  return {static_cast<float>(std::max(1, Screen::width)),
          static_cast<float>(std::max(1, Screen::height))};
}

// The element's size under its current anchors within a parent rectangle.
glm::vec2 SizeIn(const RectTransform& rt, const Rect& parent) {
  return (rt.anchorMax - rt.anchorMin) * parent.Size() + rt.sizeDelta;
}

void LayoutChildren(SceneObject& parent, const Rect& parentRect);

void ApplyHorizontalGroup(SceneObject& parent, const HorizontalLayoutGroup& g, const Rect& pr) {
  struct Kid {
    RectTransform* rt;
    glm::vec2 size;
  };
  std::vector<Kid> kids;
  float innerH = pr.height - g.padding.top - g.padding.bottom;
  for (Transform* ch : parent.transform().Children()) {
    SceneObject& o = ch->Object();
    if (!o.ActiveSelf() || o.IsDestroyed()) continue;
    auto* rt = o.CachedComponent<RectTransform>();
    if (!rt) continue;
    glm::vec2 size = SizeIn(*rt, pr);
    if (g.childControlHeight) size.y = innerH;
    kids.push_back({rt, size});
  }
  if (kids.empty()) return;
  if (g.reverseArrangement) std::reverse(kids.begin(), kids.end());
  float total = g.spacing * static_cast<float>(kids.size() - 1);
  for (const Kid& k : kids) total += k.size.x;
  float left = pr.x + g.padding.left;
  float right = pr.x + pr.width - g.padding.right;
  float bottom = pr.y + g.padding.bottom;
  float top = pr.y + pr.height - g.padding.top;
  int col = static_cast<int>(g.childAlignment) % 3;
  int row = static_cast<int>(g.childAlignment) / 3;
  float x = col == 0 ? left : (col == 1 ? left + (right - left - total) * 0.5f : right - total);
  for (const Kid& k : kids) {
    RectTransform& rt = *k.rt;
    float y0 =
        row == 0 ? top - k.size.y : (row == 1 ? bottom + (top - bottom - k.size.y) * 0.5f : bottom);
    // Driven: anchored to the parent's lower-left corner, placed and sized by the group.
    rt.anchorMin = rt.anchorMax = glm::vec2(0.0f);
    rt.sizeDelta = k.size;
    rt.anchoredPosition =
        glm::vec2(x + rt.pivot.x * k.size.x, y0 + rt.pivot.y * k.size.y) - pr.Min();
    // Moves made to a driven child are not kept, as the group owns its place.
    Transform& t = rt.GetTransform();
    LayoutAccess::Written(rt) = glm::vec2(t.localPosition);
    LayoutAccess::AnchoredSeen(rt) = rt.anchoredPosition;
    x += k.size.x + g.spacing;
  }
}

void LayoutNode(SceneObject& o, const Rect& parentRect) {
  Transform& t = o.transform();
  Rect own;
  if (auto* rt = o.CachedComponent<RectTransform>()) {
    glm::vec2 mn = parentRect.Min() + rt->anchorMin * parentRect.Size();
    glm::vec2 mx = parentRect.Min() + rt->anchorMax * parentRect.Size();
    glm::vec2 size = (mx - mn) + rt->sizeDelta;
    glm::vec2 ref = mn + (mx - mn) * rt->pivot;
    bool& laidOut = LayoutAccess::LaidOut(*rt);
    glm::vec2& written = LayoutAccess::Written(*rt);
    glm::vec2 cur(t.localPosition);
    // Someone moved the transform since the last pass: keep the move, unless the anchored position
    // itself was set since (the later, explicit placement).
    glm::vec2& seen = LayoutAccess::AnchoredSeen(*rt);
    if (laidOut && cur != written && rt->anchoredPosition == seen)
      rt->anchoredPosition += cur - written;
    seen = rt->anchoredPosition;
    glm::vec2 pos = ref + rt->anchoredPosition;
    t.localPosition.x = pos.x;
    t.localPosition.y = pos.y;
    written = pos;
    laidOut = true;
    own = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    LayoutAccess::RectOf(*rt) = own;
  } else {
    // A plain object inside the interface spans its parent, seen from its own origin.
    own = parentRect;
    own.x -= t.localPosition.x;
    own.y -= t.localPosition.y;
  }
  LayoutChildren(o, own);
}

void LayoutChildren(SceneObject& parent, const Rect& parentRect) {
  if (auto* g = parent.CachedComponent<HorizontalLayoutGroup>())
    if (g->enabled()) ApplyHorizontalGroup(parent, *g, parentRect);
  // Hidden branches wait: nothing draws or hits them, and a branch is placed by the first pass
  // after it is shown (most of a game's interface is hidden windows at any time).
  for (Transform* ch : parent.transform().Children())
    if (ch->Object().ActiveSelf()) LayoutNode(ch->Object(), parentRect);
}

void LayoutCanvas(SceneObject& o, const Canvas& canvas) {
  glm::vec2 screen = ScreenSize();
  float s = canvas.ScaleFactor();
  glm::vec2 size = screen / s;
  Transform& t = o.transform();
  if (!t.Parent()) {
    t.localPosition = glm::vec3(screen * 0.5f, t.localPosition.z);
    t.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.localScale = glm::vec3(s, s, 1.0f);
  } else {
    t.SetPosition(glm::vec3(screen * 0.5f, t.Position().z));
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    glm::vec3 ps = t.Parent()->LossyScale();
    auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
    t.localScale = glm::vec3(s / safe(ps.x), s / safe(ps.y), 1.0f / safe(ps.z));
  }
  Rect own{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  if (auto* rt = o.CachedComponent<RectTransform>()) {
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.5f);
    rt->anchoredPosition = glm::vec2(0.0f);
    rt->sizeDelta = size;
    LayoutAccess::RectOf(*rt) = own;
    LayoutAccess::Written(*rt) = glm::vec2(t.localPosition);
    LayoutAccess::AnchoredSeen(*rt) = rt->anchoredPosition;
    LayoutAccess::LaidOut(*rt) = true;
  }
  LayoutChildren(o, own);
}

}  // namespace

namespace {
InstanceList<Canvas>& AwokenCanvases() {
  static InstanceList<Canvas> v;
  return v;
}
}  // namespace

void Canvas::Awake() { AwokenCanvases().Add(this); }
void Canvas::OnDestroy() { AwokenCanvases().Remove(this); }
Canvas::~Canvas() { AwokenCanvases().Remove(this); }
const std::vector<Canvas*>& Canvas::Awoken() { return AwokenCanvases().All(); }

float Canvas::ScaleFactor() const {
  glm::vec2 screen = ScreenSize();
  float rw = referenceResolution.x > 0.0f ? referenceResolution.x : 1080.0f;
  float rh = referenceResolution.y > 0.0f ? referenceResolution.y : 1920.0f;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(screen.x / rw), lh = std::log2(screen.y / rh);
  return std::exp2(lw + (lh - lw) * m);
}

glm::vec2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

std::array<glm::vec2, 4> RectTransform::WorldCorners() const {
  glm::mat4 m = GetTransform().WorldMatrix();
  auto at = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  const Rect& r = rect_;
  return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
          at(r.x + r.width, r.y)};
}

Rect RectTransform::ScreenRect() const {
  auto c = WorldCorners();
  glm::vec2 mn = c[0], mx = c[0];
  for (auto& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

void RectTransform::SetSize(glm::vec2 size) {
  // Along a stretched axis the size delta is what the size exceeds the anchored span by; the span
  // is known from the last pass as the current size minus the current delta.
  for (int i = 0; i < 2; ++i) {
    float span = (laidOut_ ? rect_.Size()[i] : sizeDelta[i]) - sizeDelta[i];
    sizeDelta[i] = size[i] - span;
  }
}

namespace ui {

void UpdateLayout() {
  if (Engine::Exists()) UpdateLayout(Engine::Get().ActiveScene());
}

void UpdateLayout(Scene& scene) {
  for (Canvas* c : TopCanvases(scene))
    if (c->Object().ActiveInHierarchy()) LayoutCanvas(c->Object(), *c);
}

std::vector<Canvas*> TopCanvases(Scene& scene) {
  std::vector<Canvas*> out;
  if (!scene.IsLive()) {
    struct Walk {
      static void Run(SceneObject& o, std::vector<Canvas*>& out) {
        if (auto* c = o.GetComponent<Canvas>()) {
          out.push_back(c);
          return;
        }
        for (Transform* ch : o.transform().Children()) Run(ch->Object(), out);
      }
    };
    for (SceneObject* root : scene.Roots()) Walk::Run(*root, out);
    return out;
  }
  for (Canvas* c : Canvas::Awoken()) {
    if (c->Object().GetScene() != &scene || c->Object().IsDestroyed()) continue;
    bool nested = false;
    for (Transform* p = c->GetTransform().Parent(); p && !nested; p = p->Parent())
      nested = p->Object().CachedComponent<Canvas>() != nullptr;
    if (!nested) out.push_back(c);
  }
  return out;
}

}  // namespace ui
}  // namespace engine
