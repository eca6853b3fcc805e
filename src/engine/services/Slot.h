// The one slot of each service: empty until first use, when the engine's built-in implementation
// fills it; Set (a front end's device, a test's recorder) replaces and frees what it held. Each
// change of what a slot holds counts a generation, so code that kept a pointer to the service it
// installed can tell that it is still the one in the slot (a freed service's address may well be
// a new one's).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine::services {

template <class Service>
struct Slot {
  static inline std::unique_ptr<Service> held;
  static inline std::uint64_t generation = 0;
};

template <class Service, class BuiltIn>
Service& SlotGet() {
  auto& held = Slot<Service>::held;
  if (!held) {
    held = std::make_unique<BuiltIn>();
    ++Slot<Service>::generation;
  }
  return *held;
}

template <class Service>
void SlotSet(std::unique_ptr<Service> service) {
  Slot<Service>::held = std::move(service);
  ++Slot<Service>::generation;
}

template <class Service>
std::uint64_t SlotGeneration() {
  return Slot<Service>::generation;
}

}  // namespace engine::services
