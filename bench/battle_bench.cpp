// Battle figures: a frame of the five-fighter arena with everything in it, against a bare
// Box2D step of the same bodies and joints in the same run; and a whole one-against-one
// battle simulated headless to its end, as a multiple of real time. The figures are the
// counters "ratio" (frame time over bare step time) and "times_real_time"; on a busy machine
// quote the medians of repetitions:
//   TF_BUILD_DIR=build-release ./bench.sh --benchmark_filter='BM_FiveFighter|BM_Whole1v1'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <unordered_map>

#include "battle/MainConfig.h"
#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "profile/WeaponItems.h"
#include "support/GameWorld.h"

namespace tf {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;  // one physics step per frame: the heavier kind of frame
constexpr int kVelocityIterations = 8, kPositionIterations = 3;  // as the engine steps

// The game's world of the tests (tests/support), with a player armed for battle; each load
// starts a new world.
struct Arena : support::GameWorld {
  explicit Arena(uint64_t seed) : GameWorld(seed) { ArmProfile("5"); }
  void Load(const char* scene) {
    NewWorld();
    for (auto& f : LoadScene(scene)) LogLine(f);
  }
  bool Ended() {
    ObjectRef m = world->Find("_MainConfig");
    return m && m->GetComponent<MainConfig>()->gameEnd;
  }
};

// A world of its own holding copies of every body, fixture and joint of `from`, as they are
// now, stepped by Box2D alone. Nothing sleeps, as nothing does in a battle where every fighter
// is steered.
std::unique_ptr<b2World> BareCopy(b2World& from) {
  auto to = std::make_unique<b2World>(from.GetGravity());
  to->SetAllowSleeping(false);
  std::unordered_map<const b2Body*, b2Body*> bodies;
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef d;
    d.type = b->GetType();
    d.position = b->GetPosition();
    d.angle = b->GetAngle();
    d.linearVelocity = b->GetLinearVelocity();
    d.angularVelocity = b->GetAngularVelocity();
    d.linearDamping = b->GetLinearDamping();
    d.angularDamping = b->GetAngularDamping();
    d.gravityScale = b->GetGravityScale();
    d.fixedRotation = b->IsFixedRotation();
    d.bullet = b->IsBullet();
    d.enabled = b->IsEnabled();
    b2Body* c = to->CreateBody(&d);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      c->CreateFixture(&fd);
    }
    b2MassData mass;
    b->GetMassData(&mass);
    if (d.type == b2_dynamicBody) c->SetMassData(&mass);
    bodies[b] = c;
  }
  for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
    b2Body* a = bodies[j->GetBodyA()];
    b2Body* b = bodies[j->GetBodyB()];
    if (j->GetType() == e_revoluteJoint) {
      auto* r = static_cast<b2RevoluteJoint*>(j);
      b2RevoluteJointDef d;
      d.bodyA = a, d.bodyB = b;
      d.localAnchorA = r->GetLocalAnchorA(), d.localAnchorB = r->GetLocalAnchorB();
      d.referenceAngle = r->GetReferenceAngle();
      d.enableLimit = r->IsLimitEnabled();
      d.lowerAngle = r->GetLowerLimit(), d.upperAngle = r->GetUpperLimit();
      d.collideConnected = r->GetCollideConnected();
      to->CreateJoint(&d);
    } else if (j->GetType() == e_distanceJoint) {
      auto* r = static_cast<b2DistanceJoint*>(j);
      b2DistanceJointDef d;
      d.bodyA = a, d.bodyB = b;
      d.localAnchorA = r->GetLocalAnchorA(), d.localAnchorB = r->GetLocalAnchorB();
      d.length = r->GetLength(), d.minLength = r->GetMinLength(), d.maxLength = r->GetMaxLength();
      d.stiffness = r->GetStiffness(), d.damping = r->GetDamping();
      d.collideConnected = r->GetCollideConnected();
      to->CreateJoint(&d);
    }
  }
  return to;
}

// The arena "1multiplayer5" in full fight (after the countdown): one frame of the game, and in
// the same iteration one bare step of a copy of its physics. The arena starts again every
// 20 seconds of play so that five fighters stay in it.
void BM_FiveFighterFrameAgainstBareStep(benchmark::State& state) {
  Arena arena(7);
  std::unique_ptr<b2World> bare;
  double frameSeconds = 0, bareSeconds = 0;
  int64_t frames = 0, sinceLoad = 1 << 30;
  for (auto _ : state) {
    if (sinceLoad > 1000 || arena.Ended()) {
      arena.Load("1multiplayer5");
      for (int i = 0; i < 200; ++i) arena.world->Frame(kStep);
      sinceLoad = 0;
    }
    if (sinceLoad % 250 == 0) bare = BareCopy(arena.world->physics().Native());
    auto t0 = Clock::now();
    arena.world->Frame(kStep);
    auto t1 = Clock::now();
    bare->Step(kStep, kVelocityIterations, kPositionIterations);
    auto t2 = Clock::now();
    double frame = std::chrono::duration<double>(t1 - t0).count();
    frameSeconds += frame;
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(frame);
    ++frames, ++sinceLoad;
  }
  state.counters["frame_ms"] = frameSeconds / frames * 1e3;
  state.counters["bare_step_ms"] = bareSeconds / frames * 1e3;
  state.counters["ratio"] = frameSeconds / bareSeconds;
}
BENCHMARK(BM_FiveFighterFrameAgainstBareStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20000);

// A whole battle of "1multiplayer1v1" from the scene load to its end (the hero waits; the bot
// comes for him), at 60 frames a second of game time. At most ten minutes of play.
void BM_Whole1v1BattleToItsEnd(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  uint64_t seed = 1;
  int ended = 0, battles = 0;
  for (auto _ : state) {
    Arena arena(seed++);
    auto t0 = Clock::now();
    arena.Load("1multiplayer1v1");
    int frame = 0;
    for (; frame < 60 * 600 && !arena.Ended(); ++frame) arena.world->Frame(1.0f / 60);
    wallSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    gameSeconds += frame / 60.0;
    ended += arena.Ended();
    ++battles;
  }
  state.counters["game_s_per_battle"] = gameSeconds / battles;
  state.counters["times_real_time"] = gameSeconds / wallSeconds;
  state.counters["ended"] = ended;
}
BENCHMARK(BM_Whole1v1BattleToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace tf
