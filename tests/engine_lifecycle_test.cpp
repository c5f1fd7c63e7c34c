// The lifecycle order the game relies on: creation, first frame, every frame, after every
// frame, physics steps; objects made mid-frame; removal at the end of the frame; hidden
// objects; the enabled flag.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/physics/Physics.h"

namespace tf {
namespace {

// Small scenes are loaded from inline JSON, frames are run, and the order of what happened is
// compared with an expected list. Recorder components append "label:Hook" lines to this one shared
// log; it is global because the world, not the test, creates the components. A test clears it
// again when only later events matter. Component classes defined here have to be registered before
// a scene naming them is loaded. Waiter, Stopper and the hook classes further down cover timed
// routines, failed lookups and which hooks a class is called for.
std::vector<std::string> gLog;

class Recorder : public Component {
 public:
  std::string label;
  // The scene data gives this as an object's name or path, and the loader turns it into a
  // reference. Left empty, the recorder makes no copy.
  ObjectRef spawnTemplate;  // copied in the first Update
  TF_COMPONENT(Recorder, label, spawnTemplate)
  void Awake() override { gLog.push_back(label + ":Awake"); }
  void Start() override { gLog.push_back(label + ":Start"); }
  void Update() override {
    gLog.push_back(label + ":Update");
    // The flag is set before the copy is made, so later Updates skip this block. Without it the
    // maker would add another copy on each frame.
    if (spawnTemplate && !spawned_.value) {
      spawned_.value = true;
      // The copy's Awake runs inside this call, which is why "t:Awake" stands before "m:made
      // T(Clone)" in the expected log.
      ObjectRef copy = GetWorld().Instantiate(spawnTemplate);
      gLog.push_back(label + ":made " + copy->Name());
    }
  }
  void LateUpdate() override { gLog.push_back(label + ":LateUpdate"); }
  void FixedUpdate() override { gLog.push_back(label + ":FixedUpdate"); }
  void OnDestroy() override { gLog.push_back(label + ":OnDestroy"); }
  // Not a hook of the frame loop: it is reached by the name "Ping", which SetUp ties to it.
  void Ping(int n) { gLog.push_back(label + ":Ping " + std::to_string(n)); }

 private:
  // Kept out of the field list above, so it is no part of the data a scene sets.
  Transient<bool> spawned_;
};

class EngineLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log outlives each test, so lines left by the previous one would otherwise appear in this
    // one's comparisons.
    gLog.clear();
    f.registry.Register<Recorder>().Message("Ping", &Recorder::Ping);
  }
  test::Fixture f;
};

TEST_F(EngineLifecycle, SceneLoadRunsAllCreationsThenFirstFramesThenTheLoopInCreationOrder) {
  f.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
  // Loading alone wakes the components; Start waits for the first frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a:Awake", "b:Awake"}));
  gLog.clear();
  f.world->Frame(0.02f);  // exactly one physics step
  // Each phase finishes for all components before the next begins: both Starts, then both physics
  // steps, then both Updates. The physics step comes before Update within the frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                            "b:Update", "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(EngineLifecycle, ObjectMadeMidFrameGetsItsFirstFrameAtTheStartOfTheNext) {
  // The template is active but its recorder is disabled, so it logs Awake and then stays silent.
  // Any later "t:" line must come from the copy.
  f.Load(R"({"objects": [
    {"name": "T", "active": true, "components": [{"type": "Recorder", "label": "t", "enabled": false}]},
    {"name": "Maker", "components": [{"type": "Recorder", "label": "m", "spawnTemplate": "T"}]}]})");
  f.world->Frame(0.005f);  // no physics step at this frame time
  // The copy wakes at once (inside the maker's call) and gets no first frame in this frame.
  EXPECT_EQ(gLog, (std::vector<std::string>{"t:Awake", "m:Awake", "m:Start", "m:Update", "t:Awake", "m:made T(Clone)",
                                            "m:LateUpdate"}));
  gLog.clear();
  // The copy keeps the template's disabled flag: enabling it gives it a first frame next frame.
  f.Get("T(Clone)").GetComponent<Recorder>()->SetEnabled(true);
  // The two frames add up to 0.01 s, still under the 0.02 s step, so no FixedUpdate line appears
  // here either.
  f.world->Frame(0.005f);
  // The copy was created after the maker, so it comes second in both walks. "m:made" is absent
  // because the maker has already made its copy.
  EXPECT_EQ(gLog, (std::vector<std::string>{"t:Start", "m:Update", "t:Update", "m:LateUpdate", "t:LateUpdate"}));
}

TEST_F(EngineLifecycle, RemovalTakesEffectAtTheEndOfTheFrame) {
  f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}],
                          "children": [{"name": "Child"}]}]})");
  f.Frames(1);
  ObjectRef a = f.Find("A");
  ObjectRef child = f.Find("Child");
  f.world->Destroy(a);
  EXPECT_TRUE(a.Alive()) << "still readable until the end of the frame";
  EXPECT_FALSE(f.Find("A")) << "but no longer found";
  // A reference held from before still delivers messages until the frame ends, although a lookup
  // by name already fails.
  f.world->SendMessage(a, "Ping", 3);
  EXPECT_EQ(gLog.back(), "a:Ping 3");
  f.Frames(1);
  EXPECT_FALSE(a.Alive());
  EXPECT_FALSE(child.Alive()) << "children go with their parent";
  EXPECT_TRUE(a == ObjectRef{}) << "a removed object compares equal to none";
  // Using a reference to a removed object raises OperationStopped instead of reading freed memory.
  EXPECT_THROW(a->Name(), OperationStopped);
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "a:OnDestroy"), gLog.end());
}

TEST_F(EngineLifecycle, HandlesToAReusedSlotStayGone) {
  ObjectRef a = f.world->CreateObject("A");
  f.world->Destroy(a);
  // The removal needs the end of a frame to take effect, so this has to run before B can be given
  // the slot.
  f.Frames(1);
  ObjectRef b = f.world->CreateObject("B");
  // Both references have the same index yet answer Alive differently, so a reference must tell
  // occupants of a slot apart by more than its index.
  EXPECT_EQ(a.Index(), b.Index()) << "the slot is reused";
  EXPECT_FALSE(a.Alive());
  EXPECT_TRUE(b.Alive());
}

TEST_F(EngineLifecycle, DelayedRemovalCountsGameTime) {
  ObjectRef a = f.world->CreateObject("A");
  f.world->Destroy(a, 1.0f);
  f.world->time().timeScale = 0;
  // Two seconds' worth of frames, twice the delay, pass without game time moving.
  f.Frames(120);
  EXPECT_TRUE(a.Alive()) << "a paused game delays the removal";
  f.world->time().timeScale = 1;
  // 59 frames of 1/60 s make about 0.98 s, just short of the delay. The two after them reach about
  // 1.02 s, so the test does not hang on rounding at exactly one second.
  f.Frames(59);
  EXPECT_TRUE(a.Alive());
  f.Frames(2);
  EXPECT_FALSE(a.Alive());
}

TEST_F(EngineLifecycle, HiddenObjectsDoNothingUntilShownAndDisabledComponentsStillTakeMessages) {
  f.Load(R"({"objects": [{"name": "P", "active": false, "children": [
      {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]},
      {"name": "D", "components": [{"type": "Recorder", "label": "d", "enabled": false}]}]})");
  f.Frames(3);
  EXPECT_EQ(gLog, (std::vector<std::string>{"d:Awake"})) << "a hidden subtree is not even created yet";
  EXPECT_FALSE(f.Find("C")) << "hidden objects are not found";
  f.world->SendMessage(f.Find("D"), "Ping", 1);
  EXPECT_EQ(gLog.back(), "d:Ping 1");
  gLog.clear();
  ObjectRef p;
  // Find skips hidden objects, so P has to be picked out of the full list.
  for (GameObject* o : f.world->AllObjects())
    if (o->Name() == "P") p = o->Ref();
  // Showing the parent wakes the child's component inside this call, before any frame runs.
  p->SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"c:Awake"}));
  f.Frames(1);
  // Index 1 is the line right after "c:Awake". D is still disabled and adds nothing in between.
  EXPECT_EQ(gLog[1], "c:Start");
}

TEST_F(EngineLifecycle, CopiesCarryFieldsAndPointInsideReferencesAtTheCopies) {
  // Recorder x refers to a child of the template and y to an object beside it, one for each rule
  // of copying references.
  f.Load(R"({"objects": [
    {"name": "Outside"},
    {"name": "Tpl", "tag": "Weapon", "children": [{"name": "Inner"}],
     "components": [{"type": "Recorder", "label": "x", "spawnTemplate": "Tpl/Inner"},
                    {"type": "Recorder", "label": "y", "spawnTemplate": "Outside"}]}]})");
  ObjectRef tpl = f.Find("Tpl");
  ObjectRef copy = f.world->Instantiate(tpl, Vec3{5, 6, 0});
  EXPECT_EQ(copy->Name(), "Tpl(Clone)");
  EXPECT_EQ(copy->Tag(), "Weapon");
  EXPECT_EQ(copy->Position(), (Vec3{5, 6, 0}));
  auto& comps = copy->Components();
  // Both components have the same class and GetComponent gives the first match, so they are taken
  // by position, which follows the scene data.
  auto* x = dynamic_cast<Recorder*>(comps[0].get());
  auto* y = dynamic_cast<Recorder*>(comps[1].get());
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->label, "x");
  EXPECT_TRUE(x->spawnTemplate == copy->FindChild("Inner")) << "inside reference remapped";
  // If this still held, acting through the copy would change the template's child.
  EXPECT_FALSE(x->spawnTemplate == tpl->FindChild("Inner"));
  EXPECT_TRUE(y->spawnTemplate == f.Find("Outside")) << "outside reference kept";
}

TEST_F(EngineLifecycle, MessagesRunAtOnceOnEveryComponentOfTheTargetOnly) {
  f.Load(R"({"objects": [{"name": "A", "components": [
      {"type": "Recorder", "label": "a1"}, {"type": "Recorder", "label": "a2"}],
      "children": [{"name": "Kid", "components": [{"type": "Recorder", "label": "kid"}]}]}]})");
  gLog.clear();
  f.world->SendMessage(f.Find("A"), "Ping", 7);
  // A name nobody answers is passed over: no call is made and nothing is thrown.
  f.world->SendMessage(f.Find("A"), "NoSuchOperation");
  // No frame has run since the sends, so the handlers ran inside SendMessage. The child's recorder
  // is absent because messages do not go down to children.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a1:Ping 7", "a2:Ping 7"}));
  f.world->SendMessage(f.Find("A"), "Ping", std::string("seven"));  // wrong argument kind: logged, no call
  EXPECT_EQ(gLog.size(), 2u);
}

class Stopper : public Component {
 public:
  int reached = 0;
  TF_COMPONENT(Stopper, reached)
  void Update() override {
    reached = 1;
    // No object has this name, so control does not come back from the call and reached stays at 1.
    GetWorld().Require("missing");
    reached = 2;  // never: the failed lookup stops the operation here
  }
};

TEST_F(EngineLifecycle, AFailedRequiredLookupStopsOnlyThatOperationAndIsLoggedOnce) {
  f.registry.Register<Stopper>();
  f.Load(R"({"objects": [{"name": "S", "components": [{"type": "Stopper"}]},
                         {"name": "R", "components": [{"type": "Recorder", "label": "r"}]}]})");
  ClearRecentLog();
  // Update fails afresh on these frames, giving the same message several chances to be logged; the
  // test accepts one line.
  f.Frames(3);
  EXPECT_EQ(f.Get<Stopper>("S").reached, 1);
  // S is created before R, so its failure comes first in the walk, and three lines show that R
  // still had its turn each time.
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "r:Update"), 3) << "the frame goes on for everyone else";
  int lines = 0;
  for (auto& l : RecentLog())
    if (l.find("Stopper on S: Update stopped: object \"missing\" not found") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

class Waiter : public Component {
 public:
  int step = 0;
  TF_COMPONENT(Waiter, step)
  void Start() override { GetWorld().StartRoutine(*this, Run()); }
  // A coroutine whose step tells which wait has passed: 1 before any wait, 2 after one second, 3
  // after one and a half.
  Routine Run() {
    step = 1;
    co_await WaitSeconds(1.0f);
    step = 2;
    co_await WaitSeconds(0.5f);
    step = 3;
  }
};

TEST_F(EngineLifecycle, TimedSequencesWaitInGameTime) {
  f.registry.Register<Waiter>();
  f.Load(R"({"objects": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
  auto& w = f.Get<Waiter>("W");
  f.Frames(1);
  EXPECT_EQ(w.step, 1);
  f.world->time().timeScale = 0;
  f.Frames(200);
  EXPECT_EQ(w.step, 1) << "paused";
  f.world->time().timeScale = 1;
  // 58 frames are about 0.97 s, so the first wait is still running. Three more pass one second,
  // and the 31 after that (about 0.52 s) cover the half-second wait.
  f.Frames(58);
  EXPECT_EQ(w.step, 1);
  f.Frames(3);
  EXPECT_EQ(w.step, 2);
  f.Frames(31);
  EXPECT_EQ(w.step, 3);
}

TEST_F(EngineLifecycle, PhysicsStepsAreWholeAndStopAtTimeScaleZero) {
  f.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
  // Counts over the whole log, which is not cleared here, so later checks expect running totals.
  auto fixedCount = [] { return std::count(gLog.begin(), gLog.end(), "a:FixedUpdate"); };
  f.Frames(60);  // one second at 60 frames per second: 50 steps of 0.02 s
  EXPECT_EQ(fixedCount(), 50);
  f.world->time().timeScale = 0;
  f.Frames(60);
  EXPECT_EQ(fixedCount(), 50);
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "a:Update"), 120) << "per-frame code keeps running";
}

// Lookups by class answer as a dynamic_cast would, for the class itself, any base of it, and
// classes registered by the game or not, whatever was asked before on other objects.
TEST_F(EngineLifecycle, ComponentsAreFoundByTheirClassOrAnyBaseOfIt) {
  f.Load(R"({"objects": [
    {"name": "Circle", "components": [{"type": "Recorder"}, {"type": "CircleCollider2D"}]},
    {"name": "Box", "components": [{"type": "RigidBody2D"}, {"type": "BoxCollider2D"}, {"type": "HingeJoint2D"}]}]})");
  GameObject& circle = f.Get("Circle");
  GameObject& box = f.Get("Box");
  auto* c = circle.Components()[1].get();
  auto* b = box.Components()[1].get();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass is answered from what was learnt
    SCOPED_TRACE(pass);
    // The circle and the box give opposite answers for the same classes, so something learnt from
    // one object must not be reused for the other.
    EXPECT_EQ(circle.GetComponent<BoxCollider2D>(), nullptr);
    EXPECT_EQ(circle.GetComponent<CircleCollider2D>(), c);
    EXPECT_EQ(circle.GetComponent<Collider2D>(), c);
    EXPECT_EQ(circle.GetComponent<RigidBody2D>(), nullptr);
    EXPECT_EQ(circle.GetComponent<Recorder>(), circle.Components()[0].get());
    // Every component matches the common base, so the first in creation order is returned.
    EXPECT_EQ(circle.GetComponent<Component>(), circle.Components()[0].get());
    EXPECT_EQ(box.GetComponent<CircleCollider2D>(), nullptr);
    EXPECT_EQ(box.GetComponent<Collider2D>(), b);
    EXPECT_EQ(box.GetComponent<BoxCollider2D>(), b);
    EXPECT_EQ(box.GetComponent<Joint2D>(), box.Components()[2].get());
    EXPECT_EQ(box.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(box.GetComponent<RigidBody2D>(), box.Body());
    // The As... calls give the component itself when it is of that kind and null otherwise.
    EXPECT_EQ(b->AsCollider2D(), b);
    EXPECT_EQ(b->AsRigidBody2D(), nullptr);
    EXPECT_EQ(box.Components()[2]->AsJoint2D(), box.Components()[2].get());
  }
}

// A base that is no registered type gives its subclass the hooks it defines; a class with a
// hook of its own of only one kind is walked for that one alone.
class SteppingBase : public Component {
 public:
  std::string label;
  TF_FIELDS(label)
  void FixedUpdate() override { gLog.push_back(label + ":FixedUpdate"); }
  void LateUpdate() override { gLog.push_back(label + ":LateUpdate"); }
};
class Stepping : public SteppingBase {
 public:
  // Naming the base brings in its label field, which the scene data sets on Stepping.
  TF_COMPONENT_OF(Stepping, SteppingBase)
};
class UpdateOnly : public Component {
 public:
  std::string label;
  TF_COMPONENT(UpdateOnly, label)
  void Update() override {
    gLog.push_back(label + ":Update");
    // Once "made" exists the lookup succeeds, so u1 creates it a single time, in the middle of an
    // Update walk.
    if (label == "u1" && !GetWorld().Find("made")) {  // joins the walks of the next frame
      ObjectRef o = GetWorld().CreateObject("made");
      o->AddComponent<UpdateOnly>().label = "made";
      o->AddComponent<Stepping>().label = "made";
    }
  }
};
class Hookless : public Component {
 public:
  TF_COMPONENT(Hookless)
};

TEST_F(EngineLifecycle, EachHookRunsOnTheComponentsWhoseClassHasItInCreationOrder) {
  // Hook sets are known at compile time, inherited hooks included, so a mismatch here stops the
  // build.
  static_assert(FrameHooksOf<Hookless>() == 0);
  static_assert(FrameHooksOf<UpdateOnly>() == kHookUpdate);
  static_assert(FrameHooksOf<Stepping>() == (kHookFixedUpdate | kHookLateUpdate));
  static_assert(FrameHooksOf<Recorder>() == kAllFrameHooks);
  static_assert(FrameHooksOf<CircleCollider2D>() == 0);
  f.registry.Register<Stepping>();
  f.registry.Register<UpdateOnly>();
  f.registry.Register<Hookless>();
  f.Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Hookless"}, {"type": "UpdateOnly", "label": "u1"},
                                 {"type": "Stepping", "label": "s1"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "r"}, {"type": "Hookless"}]},
    {"name": "C", "components": [{"type": "Stepping", "label": "s2", "enabled": false},
                                 {"type": "UpdateOnly", "label": "u2"}]}]})");
  gLog.clear();
  for (auto* c : {f.Get("A").Components()[0].get(), f.Get("B").Components()[1].get()}) EXPECT_EQ(c->FrameHooks(), 0);
  f.world->Frame(0.02f);  // exactly one physics step
  // s2 is missing because it is disabled, and "made" because it was created during this frame's
  // Update walk.
  EXPECT_EQ(gLog, (std::vector<std::string>{"r:Start", "s1:FixedUpdate", "r:FixedUpdate", "u1:Update", "r:Update",
                                            "u2:Update", "s1:LateUpdate", "r:LateUpdate"}));
  gLog.clear();
  f.Get("C").Components()[0]->SetEnabled(true);
  f.world->Frame(0.02f);
  // s2 takes its place by creation, between r and made, although it was enabled after both
  // existed.
  EXPECT_EQ(gLog, (std::vector<std::string>{"s1:FixedUpdate", "r:FixedUpdate", "s2:FixedUpdate", "made:FixedUpdate",
                                            "u1:Update", "r:Update", "u2:Update", "made:Update", "s1:LateUpdate",
                                            "r:LateUpdate", "s2:LateUpdate", "made:LateUpdate"}));
  gLog.clear();
  f.world->Destroy(f.Find("A"));
  f.world->Frame(0.02f);  // the removal takes effect at the frame's end
  f.world->Frame(0.02f);
  // The first frame gives u1 one Update and s1 one FixedUpdate and one LateUpdate; the second adds
  // none, as A is gone.
  EXPECT_EQ(std::count_if(gLog.begin(), gLog.end(), [](const std::string& l) { return l.starts_with("u1:"); }), 1);
  EXPECT_EQ(std::count_if(gLog.begin(), gLog.end(), [](const std::string& l) { return l.starts_with("s1:"); }), 2);
}

}  // namespace
}  // namespace tf
