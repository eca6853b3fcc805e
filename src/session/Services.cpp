// The session's services: recording haptics and analytics whose calls the dump reports.
#include "engine/content/Json.h"
#include "engine/services/Services.h"
#include "session/GameProbe.h"
#include "session/Options.h"

namespace tintbox::session {

namespace {
engine::services::RecordingHaptics* g_haptics = nullptr;
engine::services::RecordingAnalytics* g_analytics = nullptr;
}  // namespace

void InstallRecordingServices(const Options&) {
  engine::services::ResetAll();
  g_haptics = &engine::services::Install<engine::services::RecordingHaptics>();
  g_analytics = &engine::services::Install<engine::services::RecordingAnalytics>();
}

void ServicesDump(engine::content::Json& d) {
  using engine::content::Json;
  Json pulses = Json::Array();
  // Only while our recorders are still the installed services (a host may swap one for a real one).
  if (g_haptics && &engine::services::Haptics::Get() == g_haptics)
    for (auto& p : g_haptics->Take()) pulses.Push(p.ToJson());
  engine::content::Put(d, "haptics", std::move(pulses));
  Json calls = Json::Array();
  if (g_analytics && &engine::services::Analytics::Get() == g_analytics)
    for (auto& c : g_analytics->Take()) calls.Push(c.ToJson());
  engine::content::Put(d, "analytics", std::move(calls));
}

void ServicesDrop() {
  if (g_haptics && &engine::services::Haptics::Get() == g_haptics) g_haptics->Take();
  if (g_analytics && &engine::services::Analytics::Get() == g_analytics) g_analytics->Take();
}

}  // namespace tintbox::session
