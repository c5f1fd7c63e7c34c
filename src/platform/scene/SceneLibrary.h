// Scene data: the ordered scene list, scene files and template files under data/.
// Loading checks everything and reports every fault with file, object path and field; a
// faulty scene is not loaded.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneSource.h"

namespace tf {

class SceneLibrary : public SceneSource {
 public:
  // data/scenes.json lists the scenes in order: {"scenes": ["MainMenu", "1", ...]}.
  // Scene "NAME" lives in data/scenes/NAME.json; template "a/b" in data/templates/a/b.json.
  explicit SceneLibrary(std::filesystem::path dataDir);
  ~SceneLibrary() override;
  // The player's scene list, and the developers' scenes (the drawing demonstration), which
  // a developer run (--dev) and the tests add after it so no player's place moves.
  static constexpr std::string_view kPlayersList = "scenes.json";
  static constexpr std::string_view kDevelopersList = "scenes-dev.json";
  // Appends the scenes of another list file of the data folder; its faults join ListFaults.
  void AddList(std::string_view fileName);
  // Faults of the scene list itself (missing file, bad JSON); empty when fine.
  const std::vector<std::string>& ListFaults() const { return listFaults_; }
  const std::vector<std::string>& SceneList() const override { return scenes_; }
  int PlaceOf(std::string_view name) const override;
  const std::filesystem::path& DataDir() const override { return dataDir_; }

  SceneBuild Build(World& world, std::string_view sceneName) override;
  // A scene given as JSON text (fixture scenes in tests); `source` names it in faults.
  SceneBuild BuildFromText(World& world, std::string_view jsonText, std::string source);
  ObjectRef Template(World& world, std::string_view name, std::vector<std::string>& faults) override;
  // A check of the game's own on a built scene (staged, not live), adding its faults.
  using SceneCheck =
      std::function<void(std::string_view scene, const SceneBuild& build, std::vector<std::string>& faults)>;
  // Checks every scene of the list, and each that builds with `also` when given; returns all
  // faults (for tests and --check-data).
  std::vector<std::string> CheckAll(World& world, const SceneCheck& also = {});

  struct Cache;

 private:
  friend class Builder;
  // As Template, placed from inside `chain` (the templates being placed where it is named),
  // so a template that reaches itself through a reference is a cycle, not a recursion.
  ObjectRef Template(World& world, std::string_view name, std::vector<std::string>& faults,
                     const std::vector<std::string>& chain);

  std::filesystem::path dataDir_;
  std::vector<std::string> scenes_;
  std::vector<std::string> listFaults_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace tf
