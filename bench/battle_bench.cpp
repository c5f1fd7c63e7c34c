// Battle figures, each a ratio inside one run (absolute times only as context):
// - a frame of the five-fighter arena against a bare Box2D step of a copy of its physics that
//   does the same work: the same bodies, joints and limb no-contact rule, moving as the game's
//   bodies moved (each step, every copied body takes the velocities its game body had as the
//   game's step began); and against the game's own Box2D step inside that frame;
// - a whole one-against-one battle simulated headless to its end, as a multiple of real time
//   and as a share of the speed its physics steps alone would run at;
// - the cost of a frame per fighter with 5 and with 20 fighters in the arena.
// The figures are the counters; on a busy machine pin the run to one core and quote the medians
// of repetitions:
//   taskset -c 3 ./bench.sh --benchmark_filter='BM_FiveFighter|BM_Whole1v1|BM_CostPerFighter'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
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

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The game's world of the tests (tests/support), with a player armed for battle; each load
// starts a new world.
struct Arena : support::GameWorld {
  explicit Arena(uint64_t seed) : GameWorld(seed) { ArmProfile("5"); }
  void Load(const char* scene) {
    NewWorld();
    for (auto& f : LoadScene(scene)) LogLine(f);
  }
  // Builds the scene from JSON text under the name of a scene of the game (the arena's weapons
  // read its place in the scene list).
  void LoadText(const std::string& json, const char* asScene) {
    NewWorld();
    auto build = library->BuildFromText(*world, json, asScene);
    for (auto& f : world->CommitScene(std::move(build), asScene, World::CommitMode::ReplaceScene)) LogLine(f);
  }
  bool Ended() {
    ObjectRef m = world->Find("_MainConfig");
    return m && m->GetComponent<MainConfig>()->gameEnd;
  }
};

// The motion of one body as a step begins.
struct Motion {
  const b2Body* body;
  b2Vec2 velocity;
  float spin;
};

// Watches the game's physics: times each Box2D step of the engine, and (when asked) reads every
// body's motion just before it. The reading's own time is kept apart, so that a frame's time
// can leave it out.
struct StepWatch final : Physics::StepWatcher {
  bool readMotion = false;
  std::vector<Motion> motion;  // as the last step began
  double stepSeconds = 0, readSeconds = 0;
  Clock::time_point begun;
  void BeforeStep(b2World& world) override {
    if (readMotion) {
      const auto t = Clock::now();
      motion.clear();
      for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        motion.push_back({b, b->GetLinearVelocity(), b->GetAngularVelocity()});
      readSeconds += Seconds(Clock::now() - t);
    }
    begun = Clock::now();
  }
  void AfterStep(b2World&) override { stepSeconds += Seconds(Clock::now() - begun); }
};

// A world of its own holding copies of every body, fixture and joint of the game's, as they are
// now, stepped by Box2D alone. The fixtures' filter data carries the limb no-contact rule (the
// group index of their fighter), so the copy keeps it; the contact counters show both worlds
// hold as many. Nothing sleeps, as nothing does in a battle where every fighter is steered.
struct BareCopy {
  std::unique_ptr<b2World> world;
  std::unordered_map<const b2Body*, b2Body*> bodies;  // game body -> its copy

  explicit BareCopy(b2World& from) : world(std::make_unique<b2World>(from.GetGravity())) {
    world->SetAllowSleeping(false);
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
      b2Body* c = world->CreateBody(&d);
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
        world->CreateJoint(&d);
      } else if (j->GetType() == e_distanceJoint) {
        auto* r = static_cast<b2DistanceJoint*>(j);
        b2DistanceJointDef d;
        d.bodyA = a, d.bodyB = b;
        d.localAnchorA = r->GetLocalAnchorA(), d.localAnchorB = r->GetLocalAnchorB();
        d.length = r->GetLength(), d.minLength = r->GetMinLength(), d.maxLength = r->GetMaxLength();
        d.stiffness = r->GetStiffness(), d.damping = r->GetDamping();
        d.collideConnected = r->GetCollideConnected();
        world->CreateJoint(&d);
      }
    }
  }
  // Each copied body takes the motion its game body had as the game's step began.
  void Replay(const std::vector<Motion>& motion) {
    for (const Motion& m : motion)
      if (auto it = bodies.find(m.body); it != bodies.end()) {
        it->second->SetLinearVelocity(m.velocity);
        it->second->SetAngularVelocity(m.spin);
      }
  }
};

int TouchingContacts(b2World& world) {
  int n = 0;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
  return n;
}

// Contacts of a world after a step: all of them (pairs whose boxes overlap), and those touching.
struct Contacts {
  int64_t all = 0, touching = 0;
  void Add(b2World& world) { all += world.GetContactCount(), touching += TouchingContacts(world); }
};

// The arena "1multiplayer5" in full fight (after the countdown): one frame of the game, and in
// the same iteration one bare step of the same-motion copy of its physics. The copy is made
// again every 100 frames and whenever a body comes or goes; the arena starts again every
// 20 seconds of play so that five fighters stay in it.
void BM_FiveFighterFrameAgainstBareStep(benchmark::State& state) {
  StepWatch watch;  // outlives the arena that tells it
  watch.readMotion = true;
  Arena arena(7);
  std::unique_ptr<BareCopy> bare;
  double frameSeconds = 0, bareSeconds = 0;
  int64_t frames = 0, sinceLoad = 1 << 30, sinceCopy = 0;
  Contacts gameContacts, bareContacts;
  for (auto _ : state) {
    if (sinceLoad > 1000 || arena.Ended()) {
      arena.Load("1multiplayer5");
      for (int i = 0; i < 200; ++i) arena.world->Frame(kStep);
      arena.world->physics().SetStepWatcher(&watch);
      sinceLoad = 0;
      bare.reset();
    }
    b2World& game = arena.world->physics().Native();
    if (!bare || ++sinceCopy >= 100 || static_cast<size_t>(game.GetBodyCount()) != bare->bodies.size()) {
      bare = std::make_unique<BareCopy>(game);
      sinceCopy = 0;
    }
    const double readBefore = watch.readSeconds;
    auto t0 = Clock::now();
    arena.world->Frame(kStep);
    auto t1 = Clock::now();
    bare->Replay(watch.motion);
    auto t2 = Clock::now();
    bare->world->Step(kStep, kVelocityIterations, kPositionIterations);
    auto t3 = Clock::now();
    const double frame = Seconds(t1 - t0) - (watch.readSeconds - readBefore);
    frameSeconds += frame;
    bareSeconds += Seconds(t3 - t2);
    gameContacts.Add(game);
    bareContacts.Add(*bare->world);
    state.SetIterationTime(frame);
    ++frames, ++sinceLoad;
  }
  const double ownStep = watch.stepSeconds;
  state.counters["frame_us"] = frameSeconds / frames * 1e6;
  state.counters["own_step_us"] = ownStep / frames * 1e6;
  state.counters["bare_step_us"] = bareSeconds / frames * 1e6;
  state.counters["frame/bare"] = frameSeconds / bareSeconds;  // the same-motion copy
  state.counters["frame/own_step"] = frameSeconds / ownStep;  // the game's own step in the frame
  state.counters["own_step/bare"] = ownStep / bareSeconds;
  const auto perFrame = [&](int64_t n) { return static_cast<double>(n) / static_cast<double>(frames); };
  state.counters["contacts_game"] = perFrame(gameContacts.all);
  state.counters["contacts_bare"] = perFrame(bareContacts.all);
  state.counters["touching_game"] = perFrame(gameContacts.touching);
  state.counters["touching_bare"] = perFrame(bareContacts.touching);
}
BENCHMARK(BM_FiveFighterFrameAgainstBareStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// A whole battle of "1multiplayer1v1" from the scene load to its end (the hero waits; the bot
// comes for him), at 60 frames a second of game time. At most ten minutes of play. The
// physics-only speed counts the game's Box2D steps of the same battles alone.
void BM_Whole1v1BattleToItsEnd(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  uint64_t seed = 1;
  int ended = 0, battles = 0;
  StepWatch watch;
  for (auto _ : state) {
    Arena arena(seed++);
    auto t0 = Clock::now();
    arena.Load("1multiplayer1v1");
    arena.world->physics().SetStepWatcher(&watch);
    int frame = 0;
    for (; frame < 60 * 600 && !arena.Ended(); ++frame) arena.world->Frame(1.0f / 60);
    wallSeconds += Seconds(Clock::now() - t0);
    gameSeconds += frame / 60.0;
    ended += arena.Ended();
    ++battles;
  }
  state.counters["game_s_per_battle"] = gameSeconds / battles;
  state.counters["times_real_time"] = gameSeconds / wallSeconds;
  state.counters["physics_times_real_time"] = gameSeconds / watch.stepSeconds;
  state.counters["battle/physics_speed"] = watch.stepSeconds / wallSeconds;
  state.counters["ended"] = ended;
}
BENCHMARK(BM_Whole1v1BattleToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(8);

// "1multiplayer5" with `fighters` in it: the bots beyond the scene's four stand in a row across
// the hall, and the arena's manager counts them all.
std::string ArenaOf(int fighters) {
  std::ifstream in(std::string(TF_DATA_DIR) + "/scenes/1multiplayer5.json");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json scene = nlohmann::json::parse(text.str());
  nlohmann::json* players = nullptr;
  for (auto& o : scene["objects"])
    if (o.value("name", "") == "_MainConfig") players = &o["components"][0]["players"];
  for (int k = 5; k < fighters; ++k) {
    const std::string name = "Bot" + std::to_string(k);
    const float x = -21.0f + 3.0f * static_cast<float>(k - 5), y = k % 2 ? 2.0f : -2.0f;
    scene["objects"].push_back({{"template", "arena/ladderBot5"}, {"name", name}, {"position", {x, y, 0}}});
    players->push_back(name + "/_BodyMain");
  }
  return scene.dump();
}

// A frame of the arena with 5 fighters and one with 20, in the same iteration: the frame's cost
// per fighter at each size, how much it grows from 5 to 20, and what each of the 15 added
// fighters costs.
void BM_CostPerFighter5To20(benchmark::State& state) {
  struct Size {
    int fighters;
    std::string json;
    Arena arena{7};
    int64_t sinceLoad = 1 << 30;
    double seconds = 0;
  };
  Size sizes[2] = {{5, ArenaOf(5)}, {20, ArenaOf(20)}};
  int64_t frames = 0;
  for (auto _ : state) {
    double total = 0;
    for (Size& s : sizes) {
      if (s.sinceLoad > 1000 || s.arena.Ended()) {
        s.arena.LoadText(s.json, "1multiplayer5");
        for (int i = 0; i < 200; ++i) s.arena.world->Frame(kStep);
        s.sinceLoad = 0;
      }
      auto t0 = Clock::now();
      s.arena.world->Frame(kStep);
      const double t = Seconds(Clock::now() - t0);
      s.seconds += t, total += t;
      ++s.sinceLoad;
    }
    state.SetIterationTime(total);
    ++frames;
  }
  const double per5 = sizes[0].seconds / frames / 5, per20 = sizes[1].seconds / frames / 20;
  state.counters["us_per_fighter_5"] = per5 * 1e6;
  state.counters["us_per_fighter_20"] = per20 * 1e6;
  state.counters["growth_5_to_20"] = per20 / per5;
  state.counters["us_per_added_fighter"] = (sizes[1].seconds - sizes[0].seconds) / frames / 15 * 1e6;
}
BENCHMARK(BM_CostPerFighter5To20)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
}  // namespace tf
