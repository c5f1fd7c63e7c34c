// Where a world gets its scenes from: the ordered scene list, a scene's staged build and the
// template objects scenes place. SceneLibrary reads them from the data folder; the world knows
// only this, so loading a scene needs nothing of how scene files are read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Ref.h"

namespace tf {

class World;

struct SceneBuild {
  std::vector<ObjectRef> roots;  // staged, not yet live
  std::vector<std::string> faults;
  float fixedStep = 0.02f;
  Vec2 gravity{0, -9.81f};
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual const std::vector<std::string>& SceneList() const = 0;
  // The scene's place in the list, -1 when it is not in it.
  virtual int PlaceOf(std::string_view name) const = 0;
  // The folder the scenes' data (and the sprites and sounds they name) comes from.
  virtual const std::filesystem::path& DataDir() const = 0;
  virtual SceneBuild Build(World& world, std::string_view sceneName) = 0;
  // The template object of a template file, built once per world; none with faults.
  virtual ObjectRef Template(World& world, std::string_view name, std::vector<std::string>& faults) = 0;
};

}  // namespace tf
