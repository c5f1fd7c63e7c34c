// The training room run headless with a scripted joystick: the hero picks up the starter
// sword and swings it into the dummies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RunExe.h"
#include "support/TempDir.h"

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
  const support::TempDir dir("training");
  const support::ExeResult run =
      support::RunExe("--headless --scene TrainingRoom --frames 600 --seed 7 --profile " + (dir / "p.db").string() +
                      " --analytics " + (dir / "a.jsonl").string() + " --input " + TF_TEST_DIR +
                      "/scripts/training_room.txt --dump " + (dir / "dump.json").string());
  ASSERT_EQ(run.status, 0) << run.output;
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
}

}  // namespace
}  // namespace tf
