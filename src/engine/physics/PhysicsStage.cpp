// The physics frame steps: collider taps (step 2b) and trigger contacts (step 7).
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Modules.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// One side of a contact, kept by identity rather than by pointer alone: a collider is only reached
// again after it is found among the enabled ones with the same enable number.
struct Side {
  BoxCollider* collider = nullptr;
  std::uint64_t seq = 0;
  ObjectId object = 0;
};

struct Contact {
  Side a, b;
};

std::map<std::pair<std::uint64_t, std::uint64_t>, Contact>& Contacts() {
  static std::map<std::pair<std::uint64_t, std::uint64_t>, Contact> contacts;
  return contacts;
}

enum class Kind { Enter, Stay, Exit };

// Calls fn on each active, enabled component of the object while the object lives.
template <class Fn>
void ForEachComponent(ObjectId id, Fn&& fn) {
  SceneObject* o = SceneObject::FindById(id);
  if (!o) return;
  std::vector<Component*> comps;
  for (auto& c : o->Components()) comps.push_back(c.get());
  for (Component* c : comps) {
    if (SceneObject::FindById(id) != o) return;  // destroyed by an earlier handler
    if (c->IsActiveAndEnabled()) fn(*c);
  }
}

// The object of a side while it is still in memory: through its collider while that is enabled (a
// destroy queued this frame has not happened yet), else by id.
SceneObject* Reach(const Side& s) {
  for (BoxCollider* c : BoxCollider::All())
    if (c == s.collider && c->EnableSeq() == s.seq) return &c->Object();
  return SceneObject::FindById(s.object);
}

// Tells the components of `self` (when it lives and is active) about a contact with `other`.
void Raise(Kind kind, const Side& self, const Side& other) {
  SceneObject* s = SceneObject::FindById(self.object);
  if (!s || !s->ActiveInHierarchy()) return;
  ForEachComponent(self.object, [&](Component& c) {
    SceneObject* o = Reach(other);
    if (!o) return;  // gone without a trace: nothing to name as the other side
    switch (kind) {
      case Kind::Enter:
        c.OnTriggerEnter(*o);
        break;
      case Kind::Stay:
        c.OnTriggerStay(*o);
        break;
      case Kind::Exit:
        c.OnTriggerExit(*o);
        break;
    }
  });
}

bool Alive(const Side& s) {
  if (!s.collider || s.seq == 0) return false;
  for (BoxCollider* c : BoxCollider::All())
    if (c == s.collider)
      return c->EnableSeq() == s.seq && !c->Object().IsDestroyed() && c->IsActiveAndEnabled();
  return false;
}

}  // namespace

namespace modules {

void ColliderTapStage() {
  if (!Input::PointerDown()) return;
  Camera* cam = Camera::Main();
  if (!cam) return;
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(Input::PointerPosition()), hit)) return;
  ForEachComponent(hit.transform->Object().Id(), [](Component& c) { c.OnTap(); });
}

void TriggerStage() {
  // Most frames of most scenes have no trigger at all: then there is nothing to enter, and with no
  // contact open nothing to stay in or leave either.
  if (Contacts().empty()) {
    bool anyTrigger = false;
    for (BoxCollider* c : BoxCollider::All())
      if (c->isTrigger && c->IsActiveAndEnabled() && !c->Object().IsDestroyed()) {
        anyTrigger = true;
        break;
      }
    if (!anyTrigger) return;
  }
  // Snapshot of the enabled colliders with their world boxes.
  struct Entry {
    BoxCollider* c;
    OrientedBox box;
  };
  std::vector<Entry> live;
  for (BoxCollider* c : BoxCollider::All())
    if (c->IsActiveAndEnabled() && !c->Object().IsDestroyed()) live.push_back({c, c->WorldBox()});

  auto& contacts = Contacts();
  struct Event {
    Kind kind;
    Side a, b;
  };
  std::vector<Event> events;
  std::map<std::pair<std::uint64_t, std::uint64_t>, bool> touching;
  // Each trigger against every other collider; a trigger pair is taken once, from its first member.
  for (size_t i = 0; i < live.size(); ++i) {
    if (!live[i].c->isTrigger) continue;
    for (size_t j = 0; j < live.size(); ++j) {
      if (j == i || (j < i && live[j].c->isTrigger)) continue;
      BoxCollider* ca = live[i].c;
      BoxCollider* cb = live[j].c;
      if (ca->OwnerPtr() == cb->OwnerPtr()) continue;
      if (!Physics::Overlap(live[i].box, live[j].box)) continue;
      if (ca->EnableSeq() > cb->EnableSeq()) std::swap(ca, cb);
      auto key = std::make_pair(ca->EnableSeq(), cb->EnableSeq());
      touching[key] = true;
    }
  }
  // Contacts that ended: separated, or a side disabled, deactivated or destroyed.
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (touching.count(it->first) && Alive(it->second.a) && Alive(it->second.b)) {
      events.push_back({Kind::Stay, it->second.a, it->second.b});
      ++it;
    } else {
      events.push_back({Kind::Exit, it->second.a, it->second.b});
      it = contacts.erase(it);
    }
  }
  for (auto& [key, on] : touching) {
    if (contacts.count(key)) continue;
    Side a, b;
    for (const Entry& e : live) {
      if (e.c->EnableSeq() == key.first) a = {e.c, key.first, e.c->Object().Id()};
      if (e.c->EnableSeq() == key.second) b = {e.c, key.second, e.c->Object().Id()};
    }
    contacts[key] = {a, b};
    events.push_back({Kind::Enter, a, b});
  }
  for (const Event& e : events) {
    Raise(e.kind, e.a, e.b);
    Raise(e.kind, e.b, e.a);
  }
}

}  // namespace modules

int Physics::ContactCount() { return static_cast<int>(Contacts().size()); }

}  // namespace engine
