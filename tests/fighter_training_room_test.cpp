// The training room run headless with a scripted joystick: the hero picks up the starter
// sword and swings it into the dummies.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const json* FieldsOf(const json& dump, const std::string& path, const std::string& type) {
  for (auto& o : dump["objects"])
    if (o["path"] == path)
      for (auto& c : o["components"])
        if (c["type"] == type) return &c["fields"];
  return nullptr;
}

TEST(TrainingRoom, AScriptedHeroPicksUpTheSwordAndHurtsADummy) {
  fs::path dir = fs::temp_directory_path() / ("tf-training-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string cmd = std::string(TF_EXE) + " --headless --scene TrainingRoom --frames 600 --seed 7" + " --profile " +
                    (dir / "p.db").string() + " --analytics " + (dir / "a.jsonl").string() + " --input " + TF_TEST_DIR +
                    "/scripts/training_room.txt --dump " + (dir / "dump.json").string() + " > " +
                    (dir / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  std::ifstream in(dir / "dump.json");
  json dump = json::parse(in);

  const json* hero = FieldsOf(dump, "HERO/_BodyMain", "Controll");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ((*hero)["weapon"], "WeaponRack/StarterSword");
  EXPECT_FALSE((*FieldsOf(dump, "WeaponRack/StarterSword", "WeaponMain"))["player"].is_null());

  int hurt = 0;
  for (const char* dummy : {"Dummy1", "Dummy2", "Dummy3"}) {
    const json* stats = FieldsOf(dump, dummy, "Stats");
    ASSERT_NE(stats, nullptr) << dummy << " is still standing";
    if ((*stats)["hp"].get<float>() < (*stats)["maxHp"].get<float>()) ++hurt;
  }
  EXPECT_GE(hurt, 1) << "a dummy has less hp than it started with";
  const json* heroStats = FieldsOf(dump, "HERO", "Stats");
  ASSERT_NE(heroStats, nullptr);
  EXPECT_EQ((*heroStats)["hp"], (*heroStats)["maxHp"]) << "the hero never hurts himself";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tf
