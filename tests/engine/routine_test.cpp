// Timed routines on a component (waits in game time, inner routines, stopping by handle, with the
// object's deactivation and with the component) and delayed calls by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
// Steps coroutines and delayed calls with frames of known length and checks what they logged or
// counted. Runner's routines append a word to a vector owned by the test at each stage, so the log
// shows how far they got; out must be set before a routine starts, because the first stage runs
// inside StartRoutine.
struct Runner : Behaviour<Runner> {
  static constexpr const char* kTypeName = "Runner";
  std::vector<std::string>* out = nullptr;
  Routine Inner() {
    out->push_back("inner");
    co_await WaitForSeconds(0.5f);
    out->push_back("inner done");
  }
  Routine Steps() {
    out->push_back("begin");
    co_await WaitForSeconds(1.0f);
    out->push_back("after 1s");
    co_await NextFrame();
    out->push_back("next frame");
    co_await Inner();
    out->push_back("end");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
};

}  // namespace

TEST_F(RoutineTest, WaitsInGameTimeAndAwaitsInnerRoutines) {
  auto* r = engine.ActiveScene().Create("r")->AddComponent<Runner>();
  std::vector<std::string> out;
  r->out = &out;
  RoutineHandle h = r->StartRoutine(r->Steps());
  EXPECT_EQ(out, std::vector<std::string>{"begin"});  // ran up to its first wait at once
  for (int i = 0; i < 9; ++i) engine.Frame(0.1f);
  EXPECT_EQ(out.size(), 1u);
  engine.Frame(0.1f);  // t = 1.0
  EXPECT_EQ(out.back(), "after 1s");
  // One frame gives two entries: "next frame", then "inner", as an awaited routine starts without
  // waiting a frame.
  engine.Frame(0.1f);
  EXPECT_EQ(out.back(), "inner");
  // Five frames cover the inner 0.5 s, and the outer routine finishes in the same frame as the
  // inner one.
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  EXPECT_EQ(out.back(), "end");
  EXPECT_FALSE(Routines::IsRunning(h));
}

TEST_F(RoutineTest, StopsByHandleOnDeactivationAndWithItsComponent) {
  auto* r = engine.ActiveScene().Create("r")->AddComponent<Runner>();
  std::vector<std::string> out;
  r->out = &out;
  RoutineHandle h1 = r->StartRoutine(r->Steps());
  r->StopRoutine(h1);
  EXPECT_FALSE(Routines::IsRunning(h1));
  RoutineHandle h2 = r->StartRoutine(r->Steps());
  r->Object().SetActive(false);
  EXPECT_FALSE(Routines::IsRunning(h2));
  // Reactivation must not revive the second routine; the final log would show it.
  r->Object().SetActive(true);
  RoutineHandle h3 = r->StartRoutine(r->Steps());
  Destroy(&r->Object());
  engine.Frame(0.1f);
  EXPECT_FALSE(Routines::IsRunning(h3));
  // Three more seconds, longer than a full run of Steps, so a surviving routine would have logged
  // "after 1s".
  for (int i = 0; i < 30; ++i) engine.Frame(0.1f);
  EXPECT_EQ(out, (std::vector<std::string>{"begin", "begin", "begin"}));
}

TEST_F(RoutineTest, DelayedCallsRunOnceAndCancelAll) {
  auto* r = engine.ActiveScene().Create("r")->AddComponent<Runner>();
  int a = 0, b = 0;
  r->Invoke("A", 0.25f, [&] { ++a; });
  r->Invoke("B", 0.25f, [&] { ++b; });
  EXPECT_TRUE(r->IsInvoking("A"));
  r->CancelInvoke("B");
  // 0.5 s is twice the delay, so a repeating call would count 2.
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  r->Invoke("A", 0.1f, [&] { ++a; });
  // Without a name it drops every pending call; the 0.2 s frame then passes the 0.1 s delay.
  r->CancelInvoke();
  engine.Frame(0.2f);
  EXPECT_EQ(a, 1);
}
