// The one slot of each service: empty until first use, when the engine's built-in implementation
// fills it; Set (a front end's device, a test's recorder) replaces and frees what it held.
#pragma once

#include <memory>

namespace engine::services {

template <class Service>
std::unique_ptr<Service>& SlotOf() {
  static std::unique_ptr<Service> slot;
  return slot;
}

template <class Service, class BuiltIn>
Service& SlotGet() {
  auto& slot = SlotOf<Service>();
  if (!slot) slot = std::make_unique<BuiltIn>();
  return *slot;
}

}  // namespace engine::services
