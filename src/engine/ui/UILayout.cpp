// The layout pass: canvas scale, anchored rectangles, horizontal layout groups, and the sync
// between anchored positions and transforms.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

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
  using PlacedFrom = RectTransform::PlacedFrom;
  static PlacedFrom& Placed(RectTransform& r) { return r.placedFrom_; }
  static bool& PlacedValid(RectTransform& r) { return r.placedValid_; }
  static void CountPlacement(RectTransform& r) { ++r.timesPlaced_; }
};

namespace {

// Compared bit for bit, as the transforms compare their poses: -0 and 0 give different results
// further on, so they differ here too. A NaN with the bits it had counts as unchanged: placing it
// again would give the same bits (or, through the move carried back, a NaN anchored position).
std::uint64_t Bits(const glm::vec2& v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
std::uint64_t Differs(const glm::vec2& a, const glm::vec2& b) { return Bits(a) ^ Bits(b); }

// True when placing `rt` in `parent` would write back what its last placement left: nothing that
// placement was made from differs, and the Transform is where it was put. Read straight from the
// fields (no gathered copy), since this runs for every shown element on every pass.
bool Unchanged(RectTransform& rt, const Rect& parent, glm::vec2 cur) {
  if (!LayoutAccess::PlacedValid(rt)) return false;
  const LayoutAccess::PlacedFrom& p = LayoutAccess::Placed(rt);
  return (Differs(p.position, cur) | Differs(LayoutAccess::Written(rt), cur) |
          Differs(p.anchoredPosition, rt.anchoredPosition) |
          Differs(LayoutAccess::AnchoredSeen(rt), rt.anchoredPosition) |
          Differs(p.sizeDelta, rt.sizeDelta) | Differs(p.anchorMin, rt.anchorMin) |
          Differs(p.anchorMax, rt.anchorMax) | Differs(p.pivot, rt.pivot) |
          Differs(p.parent.Min(), parent.Min()) | Differs(p.parent.Size(), parent.Size())) == 0;
}

glm::vec2 ScreenSize() {
  return {static_cast<float>(std::max(1, Screen::width)),
          static_cast<float>(std::max(1, Screen::height))};
}

// The element's size under its current anchors within a parent rectangle.
glm::vec2 SizeIn(const RectTransform& rt, const Rect& parent) {
  return (rt.anchorMax - rt.anchorMin) * parent.Size() + rt.sizeDelta;
}

void ApplyHorizontalGroup(SceneObject& parent, const HorizontalLayoutGroup& g, const Rect& pr) {
  struct Kid {
    RectTransform* rt;
    glm::vec2 size;
  };
  static std::vector<Kid> kids;  // kept between calls: a group runs every pass
  kids.clear();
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

// Places one element in its parent's rectangle; returns its own rectangle.
Rect PlaceNode(SceneObject& o, RectTransform* rt, const Rect& parentRect) {
  Transform& t = o.transform();
  Rect own;
  if (rt) {
    bool& laidOut = LayoutAccess::LaidOut(*rt);
    glm::vec2& written = LayoutAccess::Written(*rt);
    glm::vec2 cur(t.localPosition);
    glm::vec2& seen = LayoutAccess::AnchoredSeen(*rt);
    if (Unchanged(*rt, parentRect, cur)) return rt->rect();
    glm::vec2 mn = parentRect.Min() + rt->anchorMin * parentRect.Size();
    glm::vec2 mx = parentRect.Min() + rt->anchorMax * parentRect.Size();
    glm::vec2 size = (mx - mn) + rt->sizeDelta;
    glm::vec2 ref = mn + (mx - mn) * rt->pivot;
    // Someone moved the transform since the last pass: keep the move, unless the anchored position
    // itself was set since (the later, explicit placement).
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
    LayoutAccess::Placed(*rt) = {parentRect, rt->anchorMin,        rt->anchorMax,
                                 rt->pivot,  rt->anchoredPosition, rt->sizeDelta,
                                 pos};
    LayoutAccess::PlacedValid(*rt) = true;
    LayoutAccess::CountPlacement(*rt);
  } else {
    // A plain object inside the interface spans its parent, seen from its own origin.
    own = parentRect;
    own.x -= t.localPosition.x;
    own.y -= t.localPosition.y;
  }
  return own;
}

// The walk of one canvas: its shown elements depth first, parents before children, as the pass
// visits them. Kept while the hierarchy keeps its shape (StructureRevision), so most passes run
// down a list instead of through every object and its component look-ups.
struct LayoutStep {
  SceneObject* object;
  RectTransform* rt;             // nullptr: a plain object spanning its parent
  HorizontalLayoutGroup* group;  // nullptr: none
  int parent;                    // the step whose rectangle this one is placed in; -1: the canvas
};
struct CanvasWalk {
  std::uint64_t revision = 0;
  std::vector<LayoutStep> steps;
  std::vector<Rect> rects;
};

// Hidden branches wait: nothing draws or hits them, and a branch is placed by the first pass after
// it is shown (most of a game's interface is hidden windows at any time).
void RecordWalk(SceneObject& parent, int parentStep, std::vector<LayoutStep>& steps) {
  for (Transform* ch : parent.transform().Children()) {
    SceneObject& o = ch->Object();
    if (!o.ActiveSelf()) continue;
    steps.push_back({&o, o.CachedComponent<RectTransform>(),
                     o.CachedComponent<HorizontalLayoutGroup>(), parentStep});
    RecordWalk(o, static_cast<int>(steps.size()) - 1, steps);
  }
}

CanvasWalk& WalkOf(const Canvas& canvas) {
  static std::unordered_map<const Canvas*, CanvasWalk> walks;
  static std::uint64_t seen = 0;
  // A canvas that went may leave its address to another: every walk is dropped when the shape
  // moves.
  if (seen != StructureRevision()) {
    for (auto it = walks.begin(); it != walks.end();)
      it = it->second.revision == StructureRevision() ? std::next(it) : walks.erase(it);
    seen = StructureRevision();
  }
  return walks[&canvas];
}

// A group places its children before they lay out their own.
void LayoutChildren(SceneObject& o, CanvasWalk& w, const Rect& own) {
  if (auto* g = o.CachedComponent<HorizontalLayoutGroup>())
    if (g->enabled()) ApplyHorizontalGroup(o, *g, own);
  if (w.revision != StructureRevision()) {
    w.steps.clear();
    RecordWalk(o, -1, w.steps);
    w.revision = StructureRevision();
  }
  w.rects.resize(w.steps.size());
  for (size_t i = 0; i < w.steps.size(); ++i) {
    const LayoutStep& step = w.steps[i];
    const Rect& pr = step.parent < 0 ? own : w.rects[static_cast<size_t>(step.parent)];
    w.rects[i] = PlaceNode(*step.object, step.rt, pr);
    if (step.group && step.group->enabled())
      ApplyHorizontalGroup(*step.object, *step.group, w.rects[i]);
  }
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
    // Set here, not by a placement: should it become an element again, its next pass places it.
    LayoutAccess::PlacedValid(*rt) = false;
  }
  LayoutChildren(o, WalkOf(canvas), own);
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
