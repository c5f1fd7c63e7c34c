// The live game: every scene object, the frame loop, time, messages, routines, scene loads
// and the services game code reaches (random, clock, profile, analytics, input, physics).
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SlotPool.h"
#include "platform/services/Analytics.h"
#include "platform/services/Clock.h"
#include "platform/services/Random.h"

namespace tf {

class Physics;
class ProfileStore;
class SceneSource;
class AudioOutput;
class AppServices;
class AdsService;
class NotificationService;
struct SceneBuild;

struct Time {
  float deltaTime = 0;           // scaled frame time
  float unscaledDeltaTime = 0;   // real frame time
  float fixedDeltaTime = 0.02f;  // physics step
  float timeScale = 1;           // 0 pauses physics and scaled timers
  double time = 0;               // scaled seconds since start
  double unscaledTime = 0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

// What a frame does with physics time it cannot catch up with. Headless runs (and tests) run
// every step; a window may drop time after a stall so that one hitch does not snowball.
enum class StallPolicy {
  RunEveryStep,    // a frame of any length runs every step it accumulates
  DropAfterStall,  // a frame longer than a quarter second catches up a quarter second at most
};

// What the app hands to a world. Everything is owned by the app and outlives the world.
struct Services {
  Random random;
  Clock clock;
  Analytics analytics{clock};
  Input input;
  ProfileStore* profile = nullptr;
  SceneSource* scenes = nullptr;
  AudioOutput* audio = nullptr;                  // none when headless
  AppServices* app = nullptr;                    // quit, language, web addresses
  AdsService* ads = nullptr;                     // banner, interstitial, rewarded video; none: no ad ever loads
  NotificationService* notifications = nullptr;  // local reminders; none: nothing is scheduled
};

// Ends a frame's reporting: commits the profile, then writes the analytics events released so
// far, unless the profile file could not be saved (the events then wait for a commit that
// succeeds; a profile kept in memory only has no file to wait for). The world calls it at the
// end of each frame, the app at exit.
void CommitFrame(Services& services);

class World {
 public:
  World(const ComponentRegistry& registry, Services& services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- services ---
  Services& services() { return services_; }
  Random& random() { return services_.random; }
  int rand(int a, int b) { return services_.random.rand(a, b); }
  float randf(float a, float b) { return services_.random.randf(a, b); }
  const Clock& clock() const { return services_.clock; }
  ProfileStore& profile();
  Analytics& analytics() { return services_.analytics; }
  const Input& input() const { return services_.input; }
  Input& mutableInput() { return services_.input; }
  Physics& physics() { return *physics_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  const ComponentRegistry& registry() const { return registry_; }

  // --- objects ---
  // A new empty object, live at once (shown unless its parent is hidden).
  ObjectRef CreateObject(std::string name, ObjectRef parent = {});
  // A copy of any object (a template or a scene object) with all its components and field
  // values; references inside the copied tree point at the copies. Named "<name>(Clone)".
  ObjectRef Instantiate(ObjectRef original, std::optional<Vec3> position = std::nullopt,
                        std::optional<Quat> rotation = std::nullopt, ObjectRef parent = {});
  // Removal takes effect at the end of the frame (or after `delay` seconds of game time).
  void Destroy(ObjectRef object, float delaySeconds = 0);
  void Destroy(Component& component);
  void DontDestroyOnLoad(ObjectRef object);
  // Kept across loads like DontDestroyOnLoad, and an overlay a service draws over the game (a
  // reminder's banner): the scene's dump, and so a recording's end state, leaves its tree out,
  // as a playback, which shows no such thing, could not make it again.
  void KeepAsOverlay(ObjectRef object);
  // Whether `o` lies in such a tree.
  static bool InOverlay(const GameObject& o);

  // First shown object with this name, in creation order; none when absent.
  ObjectRef Find(std::string_view name) const;
  // "a/b/c": the first shown object named "a", then its shown children by name ("a" alone is
  // Find). Cells named by number live in several grids, so callers name the grid.
  ObjectRef FindPath(std::string_view path) const;
  // All shown objects with this tag, in creation order.
  std::vector<ObjectRef> FindWithTag(std::string_view tag) const;
  // Like Find, but stops the running operation when the object is missing.
  ObjectRef Require(std::string_view name) const;
  template <class T>
  T& Require(std::string_view objectName) const;
  template <class T>
  static T& RequireOn(const GameObject& object);

  ObjectRef MainCamera() const;

  // --- messages ---
  // Runs, at once, the operation of that name on every component of the target object.
  void SendMessage(ObjectRef target, std::string_view message, MessageArg arg = {});

  // --- routines ---
  // Runs the routine at once up to its first wait; it then resumes in the routine pass of
  // later frames (a routine started during that pass joins the next one). It ends when it
  // returns, when it is stopped, or when its owner or the owner's object is removed; a
  // component being torn down starts nothing. Safe from any callback, the routine itself too.
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component& owner);  // every routine it started
  // Routines started and not ended (stopped ones count until the engine lets them go).
  size_t RoutineCount() const { return routines_.size(); }

  // --- scenes ---
  // Loads at the end of this frame; false (and nothing happens) for an unknown name.
  bool LoadScene(std::string_view name);
  bool LoadScene(int place);
  // Loads now, replacing the current scene; on a faulty scene nothing changes and the
  // faults are returned. Called from game code while the engine walks its lists (a frame, a
  // creation or a removal), it waits for the end of the frame like LoadScene and returns none.
  std::vector<std::string> LoadSceneNow(std::string_view name);
  // Puts a built scene live: the scene's physics step and gravity, then its creation.
  // ReplaceScene first unloads the current scene (objects kept on load stay) and makes `name`
  // the active scene, as a scene load does; AddToScene builds it into the current scene
  // (fixture scenes in tests). On a faulty build nothing changes, what it staged is let go and
  // the faults, naming `name`, are returned after a heading line. Between frames only.
  enum class CommitMode { ReplaceScene, AddToScene };
  std::vector<std::string> CommitScene(SceneBuild build, std::string_view name, CommitMode mode);
  const std::string& ActiveSceneName() const { return sceneName_; }
  int ActiveScenePlace() const { return scenePlace_; }
  // Called when a scene replaces the current one, before the old scene goes and before the new
  // one's objects are created (their creation already reads the random source and the profile),
  // with the new scene's name. Recordings of battles start and end here.
  // A component put back as a recording found it, after its first frame: it gets none again.
  void MarkStarted(Component& c);
  void SetSceneLoadHook(std::function<void(std::string_view)> hook) { sceneLoadHook_ = std::move(hook); }

  // A strip along the bottom of the window that the platform keeps for itself (the ads
  // banner), as a fraction of the window height, 0 to 0.5: the main camera's picture and the
  // canvases on it stay above it, so nothing of the game is drawn or pressed under the strip.
  void SetReservedBottom(float fraction) { reservedBottom_ = std::clamp(fraction, 0.0f, 0.5f); }
  float ReservedBottom() const { return reservedBottom_; }

  // --- the frame ---
  void Frame(float unscaledDeltaTime);
  void SetStallPolicy(StallPolicy policy) { stallPolicy_ = policy; }
  StallPolicy GetStallPolicy() const { return stallPolicy_; }

  // --- inspection ---
  size_t ObjectCount() const { return liveObjects_; }
  // Every live object in creation order (templates excluded).
  std::vector<GameObject*> AllObjects() const;
  // Objects and components made so far, staged and templates too: while it stays the same, no
  // object or component was added (a watcher of some kind of component need not look again).
  uint64_t Creations() const { return nextSerial_; }
  std::string DumpJson() const;
  // Templates built once per world from template files, by name (kept across scene loads).
  std::unordered_map<std::string, ObjectRef>& TemplateCache() { return templateCache_; }

  // --- used by the engine's own parts (loader, physics, handles) ---
  GameObject* Resolve(uint32_t index, uint32_t generation) const {
    const auto* object = objects_.Find(index, generation);
    return object ? object->get() : nullptr;
  }
  Component* ResolveComponent(uint32_t index, uint32_t generation) const {
    Component* const* component = components_.Find(index, generation);
    return component ? *component : nullptr;
  }
  // The generation a component slot has now (0 for one never handed out).
  uint32_t ComponentGeneration(uint32_t index) const {
    const auto& slots = components_.Slots();
    return index != 0 && index < slots.size() ? slots[index].generation : 0;
  }
  // A staged object: built but not live (no engine or game calls) until Commit.
  ObjectRef CreateStaged(std::string name, ObjectRef parent, bool asTemplate);
  Component& AddStagedComponent(GameObject& object, std::unique_ptr<Component> c);
  void CommitStaged(const std::vector<ObjectRef>& roots);
  void DiscardStaged(const std::vector<ObjectRef>& roots);
  // Runs a game call, stopping it cleanly on OperationStopped (logged once).
  template <class F>
  void Guard(Component& c, std::string_view what, F&& call);
  void OnNameChanged(GameObject& o, const std::string& oldName);
  void OnTagChanged(GameObject& o, const std::string& oldTag);
  void OnComponentAdded(GameObject& o, Component& c);
  void ActivateComponents(GameObject& o);

 private:
  struct RoutineEntry {
    CompRefBase owner;
    Routine routine;
    int64_t startedFrame;  // a wait starts counting on the frame after the one that started it
    uint64_t id;
    bool stopped = false;
  };
  // Marks the engine as walking its lists: a scene load asked for now waits for the frame's end.
  class Busy {
   public:
    explicit Busy(World& w) : w_(w) { ++w_.busy_; }
    ~Busy() { --w_.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    World& w_;
  };
  struct DelayedRemoval {
    ObjectRef object;
    double dueTime;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, std::vector<uint32_t>, NameHash, std::equal_to<>>;

  ObjectRef NewSlot(std::string name, uint64_t serial);
  void RegisterComponent(GameObject& o, Component& c);
  void Attach(const std::vector<GameObject*>& tree);
  void Awaken(GameObject& o);
  ObjectRef CloneTree(const GameObject& original, ObjectRef parent, std::unordered_map<uint32_t, ObjectRef>& objectMap,
                      std::unordered_map<uint32_t, CompRefBase>& compMap);
  void RunStarts();
  // Calls `hook` on each component of `list` that runs now, up to the list's length as the walk
  // began.
  template <class Hook>
  void Walk(const std::vector<Component*>& list, std::string_view name, Hook hook);
  void RunFixedSteps();
  void RunRoutines();
  void ResumeRoutine(Component& owner, RoutineEntry& entry);
  void SweepRoutines();
  void EndOfFrame();
  void RemoveNow(GameObject& o);
  void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) const;
  void IndexInsert(Index& index, const std::string& key, uint32_t slot);
  void IndexErase(Index& index, const std::string& key, uint32_t slot);
  ObjectRef FirstActive(const Index& index, std::string_view key) const;
  void UnloadScene();
  std::vector<std::string> PutLive(SceneBuild build, std::string_view name, CommitMode mode);

  const ComponentRegistry& registry_;
  Services& services_;
  std::unique_ptr<Physics> physics_;
  Time time_;
  float reservedBottom_ = 0;
  SlotPool<std::unique_ptr<GameObject>> objects_;
  SlotPool<Component*> components_;  // owned by their objects
  // Live components in creation order, one list per frame hook: only those whose class has the
  // hook (and, for input, those that asked to read it).
  struct Walkers {
    std::vector<Component*> readInput, fixedUpdate, update, lateUpdate;
    void Add(Component& c);
    void Remove(const Component& c);  // one that is going
    void RemoveDead();                // every one being torn down
  };
  Walkers walkers_;
  std::vector<Component*> toStart_;
  // Each entry stays put while the list grows, so a running routine may start others.
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  int routineDepth_ = 0;  // > 0 while routines are walked or one runs: ended ones are kept until then
  uint64_t nextRoutineId_ = 1;
  int busy_ = 0;
  std::vector<DelayedRemoval> delayed_;
  std::vector<ObjectRef> removeObjects_;
  std::vector<CompRefBase> removeComponents_;
  Index byName_;
  Index byTag_;
  uint64_t nextSerial_ = 1;
  size_t liveObjects_ = 0;
  std::string sceneName_;
  int scenePlace_ = -1;
  std::optional<std::string> pendingScene_;
  double fixedAccumulator_ = 0;
  StallPolicy stallPolicy_ = StallPolicy::RunEveryStep;
  std::unordered_map<std::string, ObjectRef> templateCache_;
  std::function<void(std::string_view)> sceneLoadHook_;
};

// --- inline definitions ---------------------------------------------------------------

std::string fmt_missing_component(std::string_view type, const GameObject& o);

template <class T>
T& World::Require(std::string_view objectName) const {
  ObjectRef o = Require(objectName);
  return RequireOn<T>(*o.Get());
}

template <class T>
T& World::RequireOn(const GameObject& object) {
  T* t = object.GetComponent<T>();
  if (!t) Stop(fmt_missing_component(T::kTypeName, object));
  return *t;
}

template <class F>
void World::Guard(Component& c, std::string_view what, F&& call) {
  try {
    call();
  } catch (const OperationStopped& e) {
    std::string line = c.Describe() + ": " + std::string(what) + " stopped: " + e.what();
    LogOnce(line, line);
  }
}

}  // namespace tf
