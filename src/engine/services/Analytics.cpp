// The outbox and recording analytics, and the analytics slot.
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/content/Json.h"

#include "engine/core/Engine.h"
#include "engine/services/Clock.h"
#include "engine/store/SaveStore.h"
#include "engine/services/Slot.h"

namespace engine::services {

namespace {

AnalyticsCall Started(const std::string& level) { return {"game_started", level, false, 0.0f}; }
AnalyticsCall Finished(bool complete, float score, const std::string& level) {
  return {"game_finished", level, complete, score};
}

}  // namespace

Analytics& Analytics::Get() { return SlotGet<Analytics, OutboxAnalytics>(); }

void Analytics::Set(std::unique_ptr<Analytics> analytics) {
  SlotSet<Analytics>(std::move(analytics));
}

content::Json AnalyticsCall::ToJson() const {
  content::Json j = content::Json::Object();
  content::Put(j, "event", event);
  content::Put(j, "level", level);
  if (event == "game_finished") {
    content::Put(j, "complete", complete);
    // JSON has no NaN or infinity; such a score is written as null.
    if (std::isfinite(score))
      content::Put(j, "score", score);
    else
      content::Put(j, "score", nullptr);
  }
  return j;
}

// ---------------------------------------------------------------------------------------------

std::string OutboxAnalytics::OutboxPath() const {
  if (!path_.empty()) return path_;
  const SaveStore& store = SaveStore::Get();
  std::string folder = store.IsOpen() ? std::filesystem::path(store.Path()).parent_path().string()
                                      : SaveStore::DefaultDataFolder();
  if (folder.empty()) folder = ".";  // a store opened by a bare file name
  return folder + "/analytics-outbox.jsonl";
}

void OutboxAnalytics::GameStarted(const std::string& level) { Append(Started(level).ToJson()); }

void OutboxAnalytics::GameFinished(bool complete, float score, const std::string& level) {
  Append(Finished(complete, score, level).ToJson());
}

void OutboxAnalytics::Append(const content::Json& call) {
  content::Json line = call;
  content::Put(line, "time", static_cast<long long>(std::floor(Clock::Get().NowSeconds())));
  std::string text = content::DumpJsonLine(line) + "\n";

  std::string path = OutboxPath();
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  if (ok) {
    ssize_t n = ::write(fd, text.data(), text.size());
    ok = n == static_cast<ssize_t>(text.size());
    ::close(fd);
  }
  if (!ok && !failureLogged_) {
    LogError("analytics: cannot append to %s (%s)", path.c_str(), std::strerror(errno));
    failureLogged_ = true;
  }
}

// ---------------------------------------------------------------------------------------------

void RecordingAnalytics::GameStarted(const std::string& level) { calls_.push_back(Started(level)); }

void RecordingAnalytics::GameFinished(bool complete, float score, const std::string& level) {
  calls_.push_back(Finished(complete, score, level));
}

std::vector<AnalyticsCall> RecordingAnalytics::Take() {
  std::vector<AnalyticsCall> out;
  out.swap(calls_);
  return out;
}

}  // namespace engine::services
