// Fixed-size block allocation for components: blocks of one size come from shared chunks, so the
// components the frame loop walks sit close together in memory instead of scattered among their
// objects. Main thread only, like the rest of the scene. Under the address sanitizer a block on the
// free list is poisoned, so a write through a pointer to a destroyed component is reported as it
// would be on the plain heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TINTBOX_SLAB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTBOX_SLAB_ASAN 1
#endif
#endif
#ifdef TINTBOX_SLAB_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

template <std::size_t Size, std::size_t Align>
class Slab {
 public:
  static void* Allocate() {
    State& s = Get();
    if (!s.free) Grow(s);
    Node* n = s.free;
    Unpoison(n);
    s.free = n->next;
    return n;
  }
  static void Release(void* p) {
    if (!p) return;
    State& s = Get();
    Node* n = static_cast<Node*>(p);
    n->next = s.free;
    s.free = n;
    Poison(n);
  }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t kAlign = Align > alignof(Node) ? Align : alignof(Node);
  static constexpr std::size_t kBlock =
      ((Size < sizeof(Node) ? sizeof(Node) : Size) + kAlign - 1) / kAlign * kAlign;
  static constexpr std::size_t kPerChunk = 64;
  struct State {
    Node* free = nullptr;
    std::vector<void*> chunks;
  };
  // Never destroyed: objects that outlive static destruction (templates cached for the whole run)
  // must still find their memory when they are torn down at exit.
  static State& Get() {
    static State* s = new State;
    return *s;
  }
#ifdef TINTBOX_SLAB_ASAN
  static void Poison(Node* n) { ASAN_POISON_MEMORY_REGION(n, kBlock); }
  static void Unpoison(Node* n) { ASAN_UNPOISON_MEMORY_REGION(n, kBlock); }
#else
  static void Poison(Node*) {}
  static void Unpoison(Node*) {}
#endif
  static void Grow(State& s) {
    char* chunk = static_cast<char*>(::operator new(kBlock* kPerChunk, std::align_val_t(kAlign)));
    s.chunks.push_back(chunk);
    // Hand blocks out in address order, so components made one after another stay in order.
    for (std::size_t i = kPerChunk; i-- > 0;) {
      Node* n = reinterpret_cast<Node*>(chunk + i * kBlock);
      n->next = s.free;
      s.free = n;
      Poison(n);
    }
  }
};

}  // namespace engine
