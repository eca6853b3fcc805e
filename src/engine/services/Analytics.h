// The analytics service: the game reports the start and the end of every level. The built-in
// implementation appends one JSON line per call to an outbox file in the data folder, for a later
// uploader to send; the recording one keeps the calls for tests and the headless dump.
//
//   engine::services::Analytics::Get().GameStarted("3");
//   engine::services::Analytics::Get().GameFinished(true, 120.0f, "3");
//
// Outbox lines (each ends with a newline):
//   {"event":"game_started","level":"3","time":1766431500}
//   {"event":"game_finished","level":"3","complete":true,"score":120.0,"time":1766431562}
// "time" is whole UTC seconds since 1970 from the clock service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/Install.h"

namespace engine::content {
class Json;
}

namespace engine::services {

class Analytics {
 public:
  virtual ~Analytics() = default;
  // A level was started; `level` is the level number as decimal text.
  virtual void GameStarted(const std::string& level) = 0;
  // A level ended, won (`complete`) or lost, with its score.
  virtual void GameFinished(bool complete, float score, const std::string& level) = 0;

  // The process-wide service (an OutboxAnalytics beside the save store until one is set);
  // Set(nullptr) restores that.
  static Analytics& Get();
  static void Set(std::unique_ptr<Analytics> analytics);
};

// Appends JSON lines to an outbox file. Each line goes out in one append, so a crash leaves at
// worst a missing line, never a torn one in the middle of the file.
class OutboxAnalytics final : public Analytics {
 public:
  // An empty path means "analytics-outbox.jsonl" in the folder of the open save store (the default
  // data folder when the store is memory-only), decided at each call.
  explicit OutboxAnalytics(std::string path = {}) : path_(std::move(path)) {}
  void GameStarted(const std::string& level) override;
  void GameFinished(bool complete, float score, const std::string& level) override;
  // The file the next line goes to.
  std::string OutboxPath() const;

 private:
  void Append(const content::Json& line);
  std::string path_;
  bool failureLogged_ = false;
};

// One recorded analytics call.
struct AnalyticsCall {
  std::string event;  // "game_started" or "game_finished"
  std::string level;
  bool complete = false;  // game_finished only
  float score = 0.0f;     // game_finished only
  // The same object as an outbox line, without "time".
  content::Json ToJson() const;
};

class RecordingAnalytics final : public Analytics {
 public:
  void GameStarted(const std::string& level) override;
  void GameFinished(bool complete, float score, const std::string& level) override;

  const std::vector<AnalyticsCall>& Calls() const { return calls_; }
  // The calls since the last Take (or Clear), which empties the list.
  std::vector<AnalyticsCall> Take();
  void Clear() { calls_.clear(); }

 private:
  std::vector<AnalyticsCall> calls_;
};

}  // namespace engine::services
