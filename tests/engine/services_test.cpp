// Device services: the analytics outbox lines, the recording services the headless dump reads,
// the fake clock and platform override, and the object pool's reuse of handed-back copies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JsonView.h"

#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "engine/store/SaveStore.h"

using namespace engine;
using namespace engine::services;
namespace fs = std::filesystem;
using testjson::Parse;
using testjson::View;

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tintbox-services-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    ResetAll();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::vector<View> ReadLines(const std::string& path) {
    std::vector<View> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(Parse(line));
    return out;
  }
  std::string dir_;
};

TEST_F(ServicesTest, OutboxAppendsOneJsonLinePerCallWithTheClockTime) {
  auto& clock = Install<FakeClock>(1766431500.75);
  std::string path = dir_ + "/deep/er/outbox.jsonl";
  {
    OutboxAnalytics a(path);
    a.GameStarted("3");
    clock.Advance(62);
    a.GameFinished(true, 120.0f, "3");
  }
  OutboxAnalytics again(path);  // a later run appends to the same outbox
  again.GameFinished(false, 0.1f, "4");

  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Parse(R"({"event":"game_started","level":"3","time":1766431500})"));
  EXPECT_EQ(lines[1], Parse(R"({"event":"game_finished","complete":true,"level":"3",
                                      "score":120.0,"time":1766431562})"));
  EXPECT_EQ(lines[2]["score"].get<double>(), 0.1);  // the float as written, not 0.100000001
  EXPECT_EQ(lines[2]["complete"], false);
}

// A level name that is not UTF-8 still makes a line every JSON reader takes: the bad bytes read
// as U+FFFD, the good ones stay.
TEST_F(ServicesTest, OutboxLinesStayValidJsonWhateverTheLevelName) {
  Install<FakeClock>(100.0);
  std::string path = dir_ + "/outbox.jsonl";
  OutboxAnalytics a(path);
  a.GameStarted(std::string("caf\xc3\xa9 \xff\xc3(") + "\"q\"");
  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["level"], "caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd(\"q\"");
}

TEST_F(ServicesTest, OutboxSitsBesideTheOpenSaveStore) {
  SaveStore& store = SaveStore::Get();
  ASSERT_TRUE(store.Open(dir_ + "/data/save.db"));
  OutboxAnalytics a;
  EXPECT_EQ(a.OutboxPath(), dir_ + "/data/analytics-outbox.jsonl");
  a.GameStarted("1");
  EXPECT_EQ(ReadLines(dir_ + "/data/analytics-outbox.jsonl").size(), 1u);
  store.Close();
  EXPECT_EQ(a.OutboxPath(), SaveStore::DefaultDataFolder() + "/analytics-outbox.jsonl");
}

TEST_F(ServicesTest, RecordingServicesListCallsUntilTaken) {
  auto& analytics = Install<RecordingAnalytics>();
  Analytics::Get().GameStarted("7");
  Analytics::Get().GameFinished(false, 35.0f, "7");
  auto calls = analytics.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(testjson::Hold(calls[0].ToJson()), Parse(R"({"event":"game_started","level":"7"})"));
  EXPECT_EQ(testjson::Hold(calls[1].ToJson()),
            Parse(R"({"event":"game_finished","level":"7","complete":false,"score":35.0})"));
  EXPECT_TRUE(analytics.Calls().empty());

  auto& haptics = Install<RecordingHaptics>();
  Haptics::Get().Pulse(HapticType::Selection, {});
  Haptics::Get().Pulse(HapticType::RigidImpact, {.fallbackToVibrate = true, .controllerIndex = 2});
  Haptics::Get().Transient(0.12f, 0.05f, {});
  ASSERT_EQ(haptics.Pulses().size(), 3u);
  EXPECT_EQ(testjson::Hold(haptics.Pulses()[0].ToJson()), Parse(R"({"pulse":"Selection"})"));
  EXPECT_EQ(testjson::Hold(haptics.Pulses()[1].ToJson()),
            Parse(R"({"pulse":"RigidImpact","fallbackToVibrate":true,"controllerIndex":2})"));
  EXPECT_EQ(testjson::Hold(haptics.Pulses()[2].ToJson()),
            Parse(R"({"pulse":"Transient","intensity":0.12,"sharpness":0.05})"));
  EXPECT_EQ(haptics.Take().size(), 3u);
  EXPECT_TRUE(haptics.Pulses().empty());

  auto& audio = Install<RecordingAudio>();
  EXPECT_EQ(Audio::Get().MasterVolume(), 1.0f);
  Audio::Get().SetMasterVolume(0.0f);
  Audio::Get().SetMasterVolume(3.0f);
  Audio::Get().PlaySound("pop");
  ASSERT_EQ(audio.Calls().size(), 3u);
  EXPECT_EQ(audio.Calls()[1].volume, 1.0f);  // clamped
  EXPECT_EQ(audio.Calls()[2].sound, "pop");

  ResetAll();
  EXPECT_NE(dynamic_cast<NoHaptics*>(&Haptics::Get()), nullptr);
  EXPECT_NE(dynamic_cast<OutboxAnalytics*>(&Analytics::Get()), nullptr);
  EXPECT_NE(dynamic_cast<SilentAudio*>(&Audio::Get()), nullptr);
}

TEST_F(ServicesTest, SilentAudioKeepsTheVolumeWithinRange) {
  SilentAudio audio;
  for (auto [in, out] : std::vector<std::pair<float, float>>{
           {0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}}) {
    audio.SetMasterVolume(in);
    EXPECT_EQ(audio.MasterVolume(), out) << in;
  }
}

TEST_F(ServicesTest, ClockIsSystemTimeUntilAFakeIsInstalled) {
  double before = static_cast<double>(std::time(nullptr));
  double now = Clock::Get().NowSeconds();
  EXPECT_GE(now, before);
  EXPECT_LT(now, before + 5);

  auto& fake = Install<FakeClock>(946684800.0);  // 2000-01-01 00:00:00 UTC
  EXPECT_EQ(Clock::Get().NowSeconds(), 946684800.0);
  fake.Advance(61.5);
  EXPECT_EQ(Clock::Get().NowSeconds(), 946684861.5);
  fake.SetNow(10);
  EXPECT_EQ(Clock::Get().NowSeconds(), 10.0);

  Clock::Set(nullptr);
  EXPECT_GE(Clock::Get().NowSeconds(), before);
}

TEST_F(ServicesTest, PlatformIsTheBuildTargetUntilOverridden) {
  EXPECT_EQ(Platform::Get().Current(), RuntimePlatform::Desktop);
  EXPECT_FALSE(Platform::Get().IsMobile());

  auto& fixed = Install<FixedPlatform>(RuntimePlatform::Android);
  EXPECT_EQ(Platform::Get().Current(), RuntimePlatform::Android);
  EXPECT_TRUE(Platform::Get().IsMobile());
  fixed.SetCurrent(RuntimePlatform::WebGL);
  EXPECT_FALSE(Platform::Get().IsMobile());

  for (RuntimePlatform p :
       {RuntimePlatform::Desktop, RuntimePlatform::Editor, RuntimePlatform::Android,
        RuntimePlatform::IPhone, RuntimePlatform::WebGL}) {
    RuntimePlatform parsed{};
    ASSERT_TRUE(ParseRuntimePlatform(RuntimePlatformName(p), parsed));
    EXPECT_EQ(parsed, p);
  }
  RuntimePlatform parsed{};
  EXPECT_TRUE(ParseRuntimePlatform("android", parsed));
  EXPECT_EQ(parsed, RuntimePlatform::Android);
  EXPECT_FALSE(ParseRuntimePlatform("toaster", parsed));
}

// ---------------------------------------------------------------------------------------------
// Object pool

// Records the pose it sees when its object is switched on.
struct PoseProbe : Behaviour<PoseProbe> {
  static constexpr const char* kTypeName = "PoseProbe";
  int enables = 0;
  glm::vec3 seenPosition{0.0f};
  void OnEnable() override {
    ++enables;
    seenPosition = GetTransform().Position();
  }
};

class PoolTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    spark = templates.Create("Spark");
    spark->transform().localScale = glm::vec3(2.0f);
    spark->AddComponent<PoseProbe>();
    smoke = templates.Create("Smoke");
    parent = engine.ActiveScene().Create("Effects");
    parent->transform().localPosition = glm::vec3(10, 0, 0);
  }
  Scene templates{"templates"};
  Engine engine;
  ReusingObjectPool pool;
  SceneObject* spark = nullptr;
  SceneObject* smoke = nullptr;
  SceneObject* parent = nullptr;
  const glm::quat kTurn = EulerToQuat(glm::vec3(0, 90, 0));
};

TEST_F(PoolTest, HandedBackCopiesAreReusedAtTheNewPose) {
  SceneObject* a = pool.Spawn(*spark, glm::vec3(11, 2, 0), kTurn, &parent->transform());
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, spark);
  EXPECT_EQ(a->GetScene(), &engine.ActiveScene());
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_EQ(a->transform().Parent(), &parent->transform());
  EXPECT_NEAR(glm::distance(a->transform().Position(), glm::vec3(11, 2, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(a->transform().Rotation(), kTurn), 1.0f, 1e-5f);

  a->transform().localScale = glm::vec3(0.1f);  // e.g. shrunk by a tween before going back
  pool.Despawn(*a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->transform().Parent(), nullptr);  // taken out of the parent's children
  EXPECT_EQ(parent->transform().ChildCount(), 0);
  EXPECT_EQ(pool.FreeCount(*spark), 1);
  pool.Despawn(*a);  // handing back twice keeps one entry
  EXPECT_EQ(pool.FreeCount(*spark), 1);

  // Another template never gets it.
  SceneObject* s = pool.Spawn(*smoke, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  EXPECT_NE(s, a);

  SceneObject* b =
      pool.Spawn(*spark, glm::vec3(12, 0, 3), glm::quat(1, 0, 0, 0), &parent->transform());
  EXPECT_EQ(b, a);
  EXPECT_TRUE(b->ActiveInHierarchy());
  EXPECT_EQ(b->transform().localScale, glm::vec3(2.0f));
  auto* probe = b->GetComponent<PoseProbe>();
  EXPECT_EQ(probe->enables, 2);
  EXPECT_NEAR(glm::distance(probe->seenPosition, glm::vec3(12, 0, 3)), 0.0f, 1e-5f);
  EXPECT_EQ(pool.FreeCount(*spark), 0);

  // With nothing handed back, a fresh copy.
  SceneObject* c = pool.Spawn(*spark, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  EXPECT_NE(c, b);
}

TEST_F(PoolTest, CopiesThatDiedOrWereTakenBackIntoUseAreNotHandedOut) {
  SceneObject* a = pool.Spawn(*spark, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  SceneObject* b = pool.Spawn(*spark, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  ObjectId deadId = a->Id();
  pool.Despawn(*a);
  pool.Despawn(*b);
  engine.Destroy(a);
  engine.Frame(1.0f / 60);
  ASSERT_EQ(SceneObject::FindById(deadId), nullptr);
  b->SetActive(true);  // switched back on by someone else while it waited

  SceneObject* c = pool.Spawn(*spark, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, b);
  EXPECT_NE(c->Id(), deadId);
  EXPECT_TRUE(c->ActiveSelf());
}

TEST_F(PoolTest, ObjectsThePoolDidNotMakeAreOnlySwitchedOff) {
  SceneObject* placed = engine.ActiveScene().Create("PlacedByDesigner", &parent->transform());
  pool.Despawn(*placed);
  EXPECT_FALSE(placed->ActiveSelf());
  EXPECT_EQ(placed->transform().Parent(), &parent->transform());
  EXPECT_NE(pool.Spawn(*spark, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr), placed);
}

TEST_F(PoolTest, TheSharedSlotHoldsAReusingPool) {
  SceneObject* a = ObjectPool::Get().Spawn(*spark, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  ObjectPool::Get().Despawn(*a);
  EXPECT_EQ(ObjectPool::Get().Spawn(*spark, glm::vec3(1), glm::quat(1, 0, 0, 0), nullptr), a);
}

}  // namespace
