// Changing the scene from inside the engine's walks: routines that start routines, first frames
// that create objects which start routines, components that remove themselves and their object
// from their own callbacks, and stopping routines. Nothing a walk reads may move or go while it
// reads it; what is added joins the next pass in creation order.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/physics/Physics.h"

namespace tf {
namespace {

std::vector<std::string> gLog;

// Logs when a routine's frame is let go, and whether its owner could still be read then.
struct FrameEnd {
  std::string label;
  CompRefBase owner;
  ~FrameEnd() { gLog.push_back(label + (owner.Alive() ? " let go, owner readable" : " let go, owner gone")); }
};

// Its routine starts the next routine of the chain, from inside the routine pass.
class Chain : public Component {
 public:
  int length = 0;
  int fanOut = 1;  // routines each step starts: enough of them moves the list's storage
  TF_COMPONENT(Chain, length, fanOut)
  void Start() override { GetWorld().StartRoutine(*this, Step(1)); }
  Routine Step(int n) {
    gLog.push_back(fmt::format("step {} begins", n));
    co_await WaitSeconds(0);
    if (n < length)
      for (int k = 0; k < fanOut; ++k) GetWorld().StartRoutine(*this, Step(n + 1));
    gLog.push_back(fmt::format("step {} ends", n));
  }
};

int gLinks = 0;

// Starts a routine when created; once its wait is over, the routine creates the next link.
class Link : public Component {
 public:
  TF_COMPONENT(Link)
  void Awake() override {
    number_.value = ++gLinks;
    GetWorld().StartRoutine(*this, Run());
  }
  void Start() override { gLog.push_back(fmt::format("link {} first frame", number_.value)); }
  Routine Run() {
    gLog.push_back(fmt::format("link {} waits", number_.value));
    co_await WaitSeconds(0);
    if (number_.value < 3) GetWorld().CreateObject(fmt::format("Link{}", number_.value + 1))->AddComponent<Link>();
    gLog.push_back(fmt::format("link {} done", number_.value));
  }

 private:
  Transient<int> number_;
};

// Its first frame creates the first link.
class Founder : public Component {
 public:
  TF_COMPONENT(Founder)
  void Start() override { GetWorld().CreateObject("Link1")->AddComponent<Link>(); }
};

// Removes itself and its object from the callback named by `when`; its routine would log each
// frame if it were left running.
class Quitter : public Component {
 public:
  std::string when;  // "Start", "Update", "LateUpdate", "routine", "message", "contact"
  TF_COMPONENT(Quitter, when)
  void Awake() override { GetWorld().StartRoutine(*this, Ticks()); }
  void Start() override { Maybe("Start"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void OnCollisionEnter2D(const Collision2D&) override { Maybe("contact"); }
  void Quit() { Maybe("message"); }
  void OnDestroy() override { gLog.push_back("quitter OnDestroy"); }
  Routine Ticks() {
    FrameEnd end{"quitter routine", RefBase()};
    for (;;) {
      co_await WaitSeconds(0);
      gLog.push_back("quitter tick");
      Maybe("routine");
    }
  }

 private:
  void Maybe(std::string_view now) {
    if (now != when || BeingRemoved()) return;
    gLog.push_back("quitter quits in " + std::string(now));
    // A new routine and a new component, both on their way out with the object.
    GetWorld().StartRoutine(*this, Ticks());
    Object().AddComponent<Chain>();
    GetWorld().Destroy(*this);
    GetWorld().Destroy(Object().Ref());
  }
};

// Counts every call it gets, so a disturbed walk shows as a missing call.
class Counter : public Component {
 public:
  std::string label;
  TF_COMPONENT(Counter, label)
  void Awake() override { GetWorld().StartRoutine(*this, Ticks()); }
  void Update() override { gLog.push_back(label + " Update"); }
  void LateUpdate() override { gLog.push_back(label + " LateUpdate"); }
  void Quit() { gLog.push_back(label + " message"); }
  Routine Ticks() {
    for (;;) {
      co_await WaitSeconds(0);
      gLog.push_back(label + " tick");
    }
  }
};

// Adds to the object that is going, from its removal handler.
class LastWish : public Component {
 public:
  TF_COMPONENT(LastWish)
  void OnDestroy() override {
    gLog.push_back("last wish");
    Object().AddComponent<Counter>().label = "late";
    GetWorld().CreateObject("Orphan", Object().Ref())->AddComponent<Counter>().label = "orphan";
  }
};

// Routines that stop routines: their own, a later one of the same pass, all of an owner's.
class Stopper : public Component {
 public:
  TF_COMPONENT(Stopper)
  RoutineId Begin(std::string label, bool stopsItself = false) {
    return GetWorld().StartRoutine(*this, Run(std::move(label), stopsItself));
  }
  Routine Run(std::string label, bool stopsItself) {
    FrameEnd end{label, RefBase()};
    for (int n = 1;; ++n) {
      co_await WaitSeconds(0);
      gLog.push_back(fmt::format("{} {}", label, n));
      if (stopsItself && n == 2) GetWorld().StopRoutines(*this);
      if (label == "a" && n == 1) GetWorld().StopRoutine(victim);
    }
  }
  RoutineId victim;
};

class EngineRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    gLinks = 0;
    f.registry.Register<Chain>();
    f.registry.Register<Link>();
    f.registry.Register<Founder>();
    f.registry.Register<Quitter>().Message("Quit", &Quitter::Quit);
    f.registry.Register<Counter>().Message("Quit", &Counter::Quit);
    f.registry.Register<LastWish>();
    f.registry.Register<Stopper>();
  }
  // Runs frames, marking each in the log.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      gLog.push_back(fmt::format("frame {}", f.world->time().frameCount + 1));
      f.Frames(1);
    }
  }
  size_t Count(std::string_view line) const { return std::count(gLog.begin(), gLog.end(), line); }
  test::Fixture f;
};

TEST_F(EngineRoutines, ARoutineMayStartRoutinesWhichJoinTheNextPassInOrder) {
  f.Load(R"({"objects": [{"name": "C", "components": [{"type": "Chain", "length": 3}]}]})");
  Frames(4);
  EXPECT_EQ(gLog, (std::vector<std::string>{"frame 1", "step 1 begins", "frame 2", "step 2 begins", "step 1 ends",
                                            "frame 3", "step 3 begins", "step 2 ends", "frame 4", "step 3 ends"}));
  EXPECT_EQ(f.world->RoutineCount(), 0u);

  // Many at once: every one of them runs, once per step, in the order they were started.
  gLog.clear();
  f.Load(R"({"objects": [{"name": "Fan", "components": [{"type": "Chain", "length": 3, "fanOut": 40}]}]})");
  Frames(4);
  EXPECT_EQ(Count("step 1 ends"), 1u);
  EXPECT_EQ(Count("step 2 begins"), 40u);
  EXPECT_EQ(Count("step 2 ends"), 40u);
  EXPECT_EQ(Count("step 3 begins"), 1600u);
  EXPECT_EQ(Count("step 3 ends"), 1600u);
  EXPECT_EQ(f.world->RoutineCount(), 0u);
}

TEST_F(EngineRoutines, AFirstFrameMayCreateAnObjectWhoseCreationStartsARoutine) {
  f.Load(R"({"objects": [{"name": "F", "components": [{"type": "Founder"}]}]})");
  Frames(4);
  EXPECT_EQ(gLog, (std::vector<std::string>{"frame 1", "link 1 waits",        // created in a first frame
                                            "frame 2", "link 1 first frame",  // the next frame
                                            "link 2 waits", "link 1 done",    // made by the routine pass
                                            "frame 3", "link 2 first frame", "link 3 waits", "link 2 done", "frame 4",
                                            "link 3 first frame", "link 3 done"}));
  EXPECT_EQ(f.world->RoutineCount(), 0u);
}

TEST_F(EngineRoutines, AComponentMayRemoveItselfAndItsObjectFromItsOwnCallback) {
  for (std::string when : {"Start", "Update", "LateUpdate", "routine", "message", "contact"}) {
    SCOPED_TRACE(when);
    f.world = std::make_unique<World>(f.registry, f.services);
    gLog.clear();
    // Counters before and after the quitter in creation order: the walk must reach both.
    f.Load(fmt::format(R"({{"gravity": [0, -10], "objects": [
        {{"name": "Before", "components": [{{"type": "Counter", "label": "before"}}]}},
        {{"name": "Q", "position": [0, 0.6], "components": [{{"type": "RigidBody2D"}},
            {{"type": "CircleCollider2D", "radius": 0.5}}, {{"type": "Quitter", "when": "{}"}}]}},
        {{"name": "After", "components": [{{"type": "Counter", "label": "after"}}]}},
        {{"name": "Floor", "components": [{{"type": "BoxCollider2D", "size": [10, 1]}}]}}]}})",
                       when));
    ObjectRef q = f.Find("Q");
    f.Frames(1);
    if (when == "message") f.world->SendMessage(q, "Quit");
    for (int i = 0; i < 30 && q.Alive(); ++i) {
      gLog.push_back("frame");
      f.Frames(1);
    }
    ASSERT_FALSE(q.Alive()) << "gone at the end of the frame it asked";
    auto quit = std::find(gLog.begin(), gLog.end(), "quitter quits in " + when);
    ASSERT_NE(quit, gLog.end());
    // The rest of that frame runs for everyone (the walk the quitter changed included).
    auto frameEnd = std::find(quit, gLog.end(), "frame");
    const std::string next = when == "Update"       ? "after Update"
                             : when == "LateUpdate" ? "after LateUpdate"
                                                    : "after tick";
    if (when == "Update" || when == "LateUpdate" || when == "routine") {
      EXPECT_NE(std::find(quit, frameEnd, next), frameEnd);
    }
    EXPECT_EQ(Count("quitter OnDestroy"), 1u);
    // Both its routines (the one started while quitting too) end with it, before it goes.
    EXPECT_EQ(Count("quitter routine let go, owner readable"), 2u);
    EXPECT_EQ(Count("quitter routine let go, owner gone"), 0u);
    gLog.clear();
    Frames(3);
    EXPECT_EQ(Count("quitter tick"), 0u);
    EXPECT_EQ(Count("before tick"), 3u);
    EXPECT_EQ(Count("after tick"), 3u);
    EXPECT_EQ(f.world->RoutineCount(), 2u) << "only the counters' routines are left";
  }
}

TEST_F(EngineRoutines, WhatARemovalHandlerAddsGoesWithTheObject) {
  f.Load(R"({"objects": [{"name": "W", "components": [{"type": "LastWish"}, {"type": "Counter", "label": "w"}]},
                         {"name": "Other", "components": [{"type": "Counter", "label": "other"}]}]})");
  Frames(1);
  f.world->Destroy(f.Find("W"));
  Frames(1);
  EXPECT_EQ(Count("last wish"), 1u);
  EXPECT_FALSE(f.Find("W"));
  EXPECT_FALSE(f.Find("Orphan")) << "a child made while its parent goes goes too";
  gLog.clear();
  Frames(3);
  EXPECT_EQ(Count("late Update"), 0u);
  EXPECT_EQ(Count("orphan Update"), 0u);
  EXPECT_EQ(Count("late tick"), 0u);
  EXPECT_EQ(Count("other Update"), 3u);
  EXPECT_EQ(f.world->RoutineCount(), 1u);
}

TEST_F(EngineRoutines, RoutinesCanBeStoppedFromAnywhere) {
  f.Load(R"({"objects": [{"name": "S", "components": [{"type": "Stopper"}]},
                         {"name": "T", "components": [{"type": "Stopper"}]}]})");
  auto& s = f.Get<Stopper>("S");
  auto& t = f.Get<Stopper>("T");
  s.Begin("a");  // stops "b" in its first run, earlier in the same pass
  s.victim = t.Begin("b");
  s.Begin("self", true);  // stops every routine of S, itself among them
  RoutineId d = t.Begin("d");
  EXPECT_TRUE(d);
  Frames(3);
  EXPECT_EQ(Count("a 1"), 1u);
  EXPECT_EQ(Count("b 1"), 0u) << "stopped before its turn in the pass";
  EXPECT_EQ(Count("self 2"), 1u);
  EXPECT_EQ(Count("self 3"), 0u);
  EXPECT_EQ(Count("a 2"), 1u) << "stopped by S's own routine, after its turn in that pass";
  EXPECT_EQ(Count("a 3"), 0u);
  EXPECT_EQ(Count("d 3"), 1u) << "T's other routine goes on";
  for (std::string label : {"a", "b", "self"}) EXPECT_EQ(Count(label + " let go, owner readable"), 1u) << label;
  f.world->StopRoutine(d);
  f.world->StopRoutine(d);  // again: nothing
  EXPECT_EQ(Count("d let go, owner readable"), 1u) << "let go at once outside the pass";
  EXPECT_EQ(f.world->RoutineCount(), 0u);
  Frames(2);
  EXPECT_EQ(Count("d 4"), 0u);
}

}  // namespace
}  // namespace tf
