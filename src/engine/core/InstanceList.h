// The enabled instances of one component class, in the order they were added: what renderers,
// cameras, lights and colliders keep so the frame can visit them without walking the scene.
//
//   class Light : public Behaviour<Light> {
//     ListSlot listSlot;  // where this instance sits in its list; never copied
//   };
//   InstanceList<Light>& Lights();  // one per class, e.g. a function-local static
//   void Light::OnEnable() { Lights().Add(this); }
//   void Light::OnDisable() { Lights().Remove(this); }
//
// Add, Remove and Contains are O(1): each instance knows its index. A removal leaves a hole that
// the next All() closes in one pass, keeping the order, so tearing down a scene of thousands is
// linear and the order a caller sees (first enabled first) never depends on what left before.
// Main thread only, like the rest of the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class InstanceList;

// The index of one instance in its class's list. A copy (a component cloned from a template) is
// in no list until it is added itself.
class ListSlot {
 public:
  ListSlot() = default;
  ListSlot(const ListSlot&) {}
  ListSlot& operator=(const ListSlot&) { return *this; }

 private:
  template <class T>
  friend class InstanceList;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t index_ = kNone;
};

template <class T>
class InstanceList {
 public:
  InstanceList() = default;
  InstanceList(const InstanceList&) = delete;
  InstanceList& operator=(const InstanceList&) = delete;

  bool Contains(const T* x) const { return x->listSlot.index_ != ListSlot::kNone; }

  // Appends x unless it is already listed.
  void Add(T* x) {
    if (Contains(x)) return;
    // A list nobody walks (renderers in a run that draws nothing) would otherwise keep a slot for
    // every instance it ever held; closing the holes once they are half the list keeps Add O(1)
    // amortized.
    if (holes_ > kMinHolesToCompact && holes_ * 2 > items_.size()) Compact();
    x->listSlot.index_ = items_.size();
    items_.push_back(x);
    ++revision_;
  }
  // Lists x last, moving it there when it is already listed.
  void MoveToBack(T* x) {
    Remove(x);
    Add(x);
  }
  // Forgets x (nothing when it is not listed).
  void Remove(T* x) {
    std::size_t& i = x->listSlot.index_;
    if (i == ListSlot::kNone) return;
    items_[i] = nullptr;
    i = ListSlot::kNone;
    ++holes_;
    ++revision_;
  }

  // The listed instances, first added first. The reference stays valid until the next Add or
  // Remove; a caller whose loop may enable or disable instances walks a copy.
  const std::vector<T*>& All() {
    if (holes_) Compact();
    return items_;
  }
  std::size_t Size() const { return items_.size() - holes_; }
  // Slots held, holes included: what the list costs, whether or not anyone walks it.
  std::size_t Slots() const { return items_.size(); }
  // Moves whenever the list changes.
  std::uint64_t Revision() const { return revision_; }

 private:
  void Compact() {
    std::size_t n = 0;
    for (T* x : items_)
      if (x) {
        x->listSlot.index_ = n;
        items_[n++] = x;
      }
    items_.resize(n);
    holes_ = 0;
  }

  static constexpr std::size_t kMinHolesToCompact = 32;
  std::vector<T*> items_;
  std::size_t holes_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
