// The session's services: recording haptics and analytics whose calls the dump reports.
#include "engine/content/Json.h"
#include "engine/services/Services.h"
#include "engine/services/Slot.h"
#include "session/GameProbe.h"
#include "session/Options.h"

namespace tintbox::session {

namespace {

using engine::services::Analytics;
using engine::services::Haptics;
using engine::services::SlotGeneration;

// The recorders this session installed, valid while their slot has not changed since: a front end
// may replace one with a real device (freeing it), and a later service may be given its address.
template <class Service, class Recorder>
struct Installed {
  Recorder* recorder = nullptr;
  std::uint64_t generation = 0;
  void Install() {
    recorder = &engine::services::Install<Recorder>();
    generation = SlotGeneration<Service>();
  }
  Recorder* Live() const {
    return recorder && SlotGeneration<Service>() == generation ? recorder : nullptr;
  }
};

Installed<Haptics, engine::services::RecordingHaptics> g_haptics;
Installed<Analytics, engine::services::RecordingAnalytics> g_analytics;

}  // namespace

void InstallRecordingServices(const Options&) {
  engine::services::ResetAll();
  g_haptics.Install();
  g_analytics.Install();
}

void ServicesDump(engine::content::Json& d) {
  using engine::content::Json;
  Json pulses = Json::Array();
  // Only while our recorders are still the installed services (a host may swap one for a real one).
  if (auto* haptics = g_haptics.Live())
    for (auto& p : haptics->Take()) pulses.Push(p.ToJson());
  engine::content::Put(d, "haptics", std::move(pulses));
  Json calls = Json::Array();
  if (auto* analytics = g_analytics.Live())
    for (auto& c : analytics->Take()) calls.Push(c.ToJson());
  engine::content::Put(d, "analytics", std::move(calls));
}

void ServicesDrop() {
  if (auto* haptics = g_haptics.Live()) haptics->Take();
  if (auto* analytics = g_analytics.Live()) analytics->Take();
}

}  // namespace tintbox::session
