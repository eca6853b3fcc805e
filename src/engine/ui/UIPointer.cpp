// Draw order, hit testing, canvas groups and the pointer stage of the interface (frame step 2a).
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/EventHook.h"
#include "engine/core/Modules.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

ObjectId g_pressed = 0;         // the object the press went down on
ObjectId g_pressedButton = 0;   // the object of the button that took the press
ObjectId g_pressedTrigger = 0;  // the object of the event trigger that took the press
ui::PointerEventData g_event;
glm::vec2 g_lastPos{0.0f};

struct GroupState {
  float alpha = 1.0f;
  bool blocks = true;
};

Color Multiply(Color a, const Color& b) {
  a.r *= b.r;
  a.g *= b.g;
  a.b *= b.b;
  a.a *= b.a;
  return a;
}

void Emit(SceneObject& o, const Rect& rect, const GroupState& g, bool hitOnly,
          std::vector<ui::DrawItem>& out) {
  auto image = o.CachedComponent<Image>();
  auto text = o.CachedComponent<Text>();
  bool drawn = (image && image->IsActiveAndEnabled()) || (text && text->IsActiveAndEnabled());
  // A button without a graphic of its own is still pressed through its rectangle.
  Button* bare = nullptr;
  if (!drawn && hitOnly)
    if (auto* b = o.CachedComponent<Button>())
      if (b->IsActiveAndEnabled()) bare = b;
  if (!drawn && !bare) return;
  glm::mat4 m = o.transform().WorldMatrix();
  auto at = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  ui::DrawItem base;
  base.object = &o;
  base.corners = {at(rect.x, rect.y), at(rect.x, rect.y + rect.height),
                  at(rect.x + rect.width, rect.y + rect.height), at(rect.x + rect.width, rect.y)};
  base.pixelScale = glm::length(glm::vec3(m[1]));
  if (bare) {
    base.hittable = g.blocks;
    out.push_back(base);
    return;
  }
  if (image && image->IsActiveAndEnabled()) {
    ui::DrawItem d = base;
    d.image = image;
    d.color = image->color;
    if (auto* b = o.CachedComponent<Button>())
      if (b->IsActiveAndEnabled()) d.color = Multiply(d.color, b->Tint());
    d.color.a *= g.alpha;
    d.hittable = image->raycastTarget && g.blocks;
    out.push_back(d);
  }
  if (text && text->IsActiveAndEnabled()) {
    ui::DrawItem d = base;
    d.text = text;
    d.color = text->color;
    d.color.a *= g.alpha;
    d.hittable = text->raycastTarget && g.blocks;
    out.push_back(d);
  }
}

void Walk(SceneObject& o, const Rect& parentRect, GroupState g, bool hitOnly,
          std::vector<ui::DrawItem>& out) {
  if (!o.ActiveSelf() || o.IsDestroyed()) return;
  if (auto* cg = o.CachedComponent<CanvasGroup>())
    if (cg->enabled()) {
      g.alpha *= cg->alpha;
      g.blocks = g.blocks && cg->blocksRaycasts;
    }
  Rect own;
  if (auto* rt = o.CachedComponent<RectTransform>()) {
    own = rt->rect();
  } else {
    own = parentRect;
    own.x -= o.transform().localPosition.x;
    own.y -= o.transform().localPosition.y;
  }
  Emit(o, own, g, hitOnly, out);
  for (Transform* ch : o.transform().Children()) Walk(ch->Object(), own, g, hitOnly, out);
}

double Cross(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
  return static_cast<double>(b.x - a.x) * (p.y - a.y) -
         static_cast<double>(b.y - a.y) * (p.x - a.x);
}

bool InQuad(const std::array<glm::vec2, 4>& q, glm::vec2 p) {
  double area = Cross(q[0], q[1], q[2]) + Cross(q[0], q[2], q[3]);
  if (std::abs(area) < 1e-9) return false;  // scaled to nothing
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    double c = Cross(q[i], q[(i + 1) % 4], p);
    if (c > 0) pos = true;
    if (c < 0) neg = true;
  }
  return !(pos && neg);
}

// The nearest active, enabled button at or above the object.
Button* ButtonFor(SceneObject* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->Parent()) {
    if (auto* b = t->Owner()->GetComponent<Button>())
      if (b->IsActiveAndEnabled()) return b;
    if (t->Owner()->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

EventTrigger* TriggerFor(SceneObject* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->Parent()) {
    if (auto* e = t->Owner()->GetComponent<EventTrigger>())
      if (e->IsActiveAndEnabled()) return e;
    if (t->Owner()->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

EventTrigger* PressedTrigger() {
  SceneObject* o = g_pressedTrigger ? SceneObject::FindById(g_pressedTrigger) : nullptr;
  auto* e = o ? o->GetComponent<EventTrigger>() : nullptr;
  return e && e->IsActiveAndEnabled() ? e : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Button

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && ui::GroupInteractable(Object());
}

bool Button::IsPressed() const {
  return g_pressedButton != 0 && OwnerPtr() && g_pressedButton == Object().Id() &&
         Input::PointerHeld();
}

Color Button::Tint() const {
  if (!IsInteractable()) return disabledColor;
  return IsPressed() ? pressedColor : normalColor;
}

void Button::Click() {
  if (IsInteractable()) RaiseHook(*this, "onClick", onClick);
}

// ---------------------------------------------------------------------------------------------
// ui

namespace ui {

SceneObject* RaycastLaidOut(glm::vec2 screen);
// The draw list, and with hitOnly also the elements that are pressed but not drawn.
void BuildList(Scene& scene, bool hitOnly, std::vector<DrawItem>& out);

std::vector<DrawItem> BuildDrawList() {
  if (!Engine::Exists()) return {};
  return BuildDrawList(Engine::Get().ActiveScene());
}

std::vector<DrawItem> BuildDrawList(Scene& scene) {
  std::vector<DrawItem> out;
  BuildList(scene, false, out);
  return out;
}

void BuildDrawList(Scene& scene, std::vector<DrawItem>& out) { BuildList(scene, false, out); }

void BuildList(Scene& scene, bool hitOnly, std::vector<DrawItem>& out) {
  out.clear();
  std::vector<std::pair<Canvas*, SceneObject*>> canvases;
  for (Canvas* c : TopCanvases(scene))
    if (c->IsActiveAndEnabled()) canvases.push_back({c, &c->Object()});
  std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
    return a.first->sortingOrder < b.first->sortingOrder;
  });
  for (auto& [canvas, obj] : canvases) {
    if (!obj->ActiveInHierarchy()) continue;
    GroupState g;
    // Groups above the canvas still count.
    for (Transform* t = obj->transform().Parent(); t; t = t->Parent())
      if (auto* cg = t->Owner()->CachedComponent<CanvasGroup>())
        if (cg->enabled()) {
          g.alpha *= cg->alpha;
          g.blocks = g.blocks && cg->blocksRaycasts;
        }
    Rect none;
    Walk(*obj, none, g, hitOnly, out);
  }
}

SceneObject* Raycast(glm::vec2 screen) {
  UpdateLayout();
  return RaycastLaidOut(screen);
}

SceneObject* RaycastLaidOut(glm::vec2 screen) {
  if (!Engine::Exists()) return nullptr;
  std::vector<DrawItem> list;
  BuildList(Engine::Get().ActiveScene(), true, list);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->hittable && InQuad(it->corners, screen)) return const_cast<SceneObject*>(it->object);
  return nullptr;
}

std::optional<glm::vec2> ScreenCenter(const SceneObject& object) {
  auto* rt = object.GetComponent<RectTransform>();
  if (!rt || !object.GetComponentInParent<Canvas>()) return std::nullopt;
  if (Scene* s = object.GetScene())
    UpdateLayout(*s);
  else
    UpdateLayout();
  auto c = rt->WorldCorners();
  return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

float GroupAlpha(const SceneObject& object) {
  float a = 1.0f;
  for (const Transform* t = &object.transform(); t; t = t->Parent())
    if (auto* cg = t->Owner()->GetComponent<CanvasGroup>())
      if (cg->enabled()) a *= cg->alpha;
  return a;
}

bool GroupInteractable(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->Parent())
    if (auto* cg = t->Owner()->GetComponent<CanvasGroup>())
      if (cg->enabled() && !cg->interactable) return false;
  return true;
}

bool GroupBlocksRaycasts(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->Parent())
    if (auto* cg = t->Owner()->GetComponent<CanvasGroup>())
      if (cg->enabled() && !cg->blocksRaycasts) return false;
  return true;
}

SceneObject* PressedObject() { return g_pressed ? SceneObject::FindById(g_pressed) : nullptr; }

const PointerEventData& CurrentPointerEvent() { return g_event; }

}  // namespace ui

namespace modules {

bool UIPointerStage() {
  if (!Engine::Exists()) return false;
  ui::UpdateLayout(Engine::Get().ActiveScene());
  glm::vec2 pos = Input::PointerPosition();
  g_event.position = pos;
  g_event.delta = pos - g_lastPos;
  g_lastPos = pos;
  bool hitUI = false;

  // Drags of a held press (the frame of the press itself only starts it).
  if (Input::PointerHeld() && !Input::PointerDown())
    if (EventTrigger* e = PressedTrigger()) {
      if (!g_event.dragging && glm::length(pos - g_event.pressPosition) > e->dragThreshold) {
        g_event.dragging = true;
        RaiseHook(*e, "onBeginDrag", e->onBeginDrag);
        if ((e = PressedTrigger())) RaiseHook(*e, "onDrag", e->onDrag);
      } else if (g_event.dragging && g_event.delta != glm::vec2(0.0f)) {
        RaiseHook(*e, "onDrag", e->onDrag);
      }
    }

  if (Input::PointerUp()) {
    ObjectId buttonId = g_pressedButton, triggerId = g_pressedTrigger;
    bool dragged = g_event.dragging;
    g_pressed = 0;
    g_pressedButton = 0;
    g_pressedTrigger = 0;
    // Looked up by id before each call: a handler may destroy what the next one would reach.
    auto raise = [triggerId](const char* name, EventHook EventTrigger::*hook) {
      SceneObject* o = triggerId ? SceneObject::FindById(triggerId) : nullptr;
      auto* e = o ? o->GetComponent<EventTrigger>() : nullptr;
      if (e && e->IsActiveAndEnabled()) RaiseHook(*e, name, e->*hook);
    };
    if (triggerId) {
      if (dragged) raise("onEndDrag", &EventTrigger::onEndDrag);
      raise("onPointerUp", &EventTrigger::onPointerUp);
      EventTrigger* over = TriggerFor(ui::RaycastLaidOut(pos));
      if (over && over->Object().Id() == triggerId)
        raise("onPointerClick", &EventTrigger::onPointerClick);
    }
    g_event.dragging = false;
    if (buttonId) {
      Button* b = ButtonFor(ui::RaycastLaidOut(pos));
      if (b && b->Object().Id() == buttonId) b->Click();
    }
  }

  if (Input::PointerDown()) {
    SceneObject* hit = ui::RaycastLaidOut(pos);
    hitUI = hit != nullptr;
    g_pressed = hit ? hit->Id() : 0;
    g_event.pressPosition = pos;
    g_event.dragging = false;
    Button* b = ButtonFor(hit);
    g_pressedButton = b ? b->Object().Id() : 0;
    EventTrigger* e = TriggerFor(hit);
    g_pressedTrigger = e ? e->Object().Id() : 0;
    if (e) RaiseHook(*e, "onPointerDown", e->onPointerDown);
  }
  return hitUI;
}

}  // namespace modules
}  // namespace engine
