// The session's recording services: the dump reads its recorders while they are the installed
// services, and never once a front end has replaced one (the freed recorder's address may well be
// a new service's).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "JsonView.h"
#include "engine/services/Services.h"
#include "engine/store/SaveStore.h"
#include "session/Session.h"

namespace {

using engine::services::HapticOptions;
using engine::services::Haptics;
using engine::services::HapticType;
using engine::services::RecordingHaptics;

TEST(SessionServices, AReplacedRecorderIsNoLongerRead) {
  const std::string save = std::string(TINTBOX_BINARY_DIR) + "/session-services.db";
  std::remove(save.c_str());
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = save;
  o.headless = true;
  auto session = std::make_unique<tintbox::session::Session>(o);
  std::string err;
  ASSERT_TRUE(session->Boot(err)) << err;
  session->Dump();  // forget the start-up's records

  Haptics::Get().Pulse(HapticType::Success, HapticOptions{});
  EXPECT_EQ(testjson::Hold(session->Dump())["haptics"].size(), 1u);

  // The front end swaps the recorder for a device of its own, then for another recorder, which
  // the allocator may put where the session's was.
  Haptics::Set(nullptr);
  auto& mine = engine::services::Install<RecordingHaptics>();
  mine.Pulse(HapticType::Warning, HapticOptions{});
  EXPECT_EQ(testjson::Hold(session->Dump())["haptics"].size(), 0u);
  session->DropRecords();
  EXPECT_EQ(mine.Pulses().size(), 1u) << "the front end's recorder keeps what it recorded";

  session.reset();
  engine::SaveStore::Get().Close();
  std::remove(save.c_str());
  std::remove((save + "-wal").c_str());
}

}  // namespace
