// The character, skins, shop and achievements pages played headless through the executable
// with the mouse taps of an input script, and what they bought still there on the next run of
// the same profile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

using ExeRun = support::ExeResult;
ExeRun Exe(const std::string& args) { return support::RunExe(args); }

class MenuPagesRestart : public ::testing::Test {
 protected:
  std::string Files() { return " --profile " + (dir / "p.db").string() + " --analytics " + (dir / "a.jsonl").string(); }
  ExeRun Menu(int frames, const std::string& extra) {
    return Exe("--headless --scene MainMenu --seed 2 --clock 2026-02-03T09:07:30 --frames " + std::to_string(frames) +
               Files() + " " + extra);
  }
  std::string Key(const std::string& key) {
    std::string v = Exe("profile get " + key + " --profile " + (dir / "p.db").string()).output;
    if (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
  }
  void Set(const std::string& key, int value) {
    ASSERT_EQ(
        Exe("profile set " + key + " " + std::to_string(value) + " --int --profile " + (dir / "p.db").string()).status,
        0);
  }
  // The dumped object at `path` (the last one of that path).
  static const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* found = nullptr;
    for (auto& o : dump["objects"])
      if (o.value("path", "") == path) found = &o;
    return found;
  }
  static std::string Text(const nlohmann::json* o) {
    if (!o) return "(none)";
    for (auto& c : (*o)["components"])
      if (c.value("type", "") == "TextMesh") return c["fields"].value("text", c.value("text", ""));
    return "(no text)";
  }
  support::TempDir dir{"menu-pages"};
};

TEST_F(MenuPagesRestart, WhatThePagesSoldIsStillThereOnTheNextRun) {
  ASSERT_EQ(Menu(2, "").status, 0);  // a new player
  Set("gem", 1000);
  Set("SurvDeath", 5);
  ASSERT_EQ(Menu(2, "").status, 0);  // the next opening reaches the five-kill achievement
  ASSERT_EQ(Key("ach7"), "1");
  const std::string items = Key("items");
  Set("dailyRew5", 3);  // today's daily reward and calendar taken, so their window stays shut
  Set("weekDay4", 3);
  const int goldBefore = std::stoi(Key("gold"));  // a new player's and the first days' gold

  std::ofstream(dir / "in.txt") << "10 tapobj b_items\n"
                                   "20 tapobj b_skin\n"
                                   "30 tapobj skinGrid/3\n"
                                   "40 tapobj b_buySkin\n"
                                   "50 tapobj b_character\n"
                                   "60 tapobj b_skillLevelUp\n"
                                   "70 tapobj b_shop\n"
                                   "80 tapobj b_buyWeap\n"
                                   "90 tapobj b_story\n"
                                   "100 tapobj b_achievements\n"
                                   "110 tap 493.125 -2.05\n";  // the five-kill achievement
  ExeRun played = Menu(120, "--input " + (dir / "in.txt").string());
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_EQ(Key("s3"), "1");
  EXPECT_EQ(Key("curSkin"), "3");
  EXPECT_EQ(Key("gold"), std::to_string(goldBefore - 800 + 3000)) << "the knight, then the achievement's gold";
  EXPECT_EQ(Key("charLevel"), "2");
  EXPECT_EQ(Key("ach7"), "2");
  EXPECT_NE(Key("items"), items) << "a weapon bought in the shop";
  const std::string gems = Key("gem");
  EXPECT_LT(std::stoi(gems), 1000 - 32 + 10);

  // The next run shows it all as it was left.
  ExeRun again = Menu(3, "--dump " + (dir / "d.json").string());
  ASSERT_EQ(again.status, 0) << again.output;
  const nlohmann::json dump = nlohmann::json::parse(std::ifstream(dir / "d.json"));
  EXPECT_EQ(Key("gem"), gems);
  EXPECT_EQ(Text(Object(dump, "Menu/t_gem")), gems);
  const std::string page = "itemsScreen/ItemMenus/page_character/characterPage/100.Character/";
  EXPECT_EQ(Text(Object(dump, page + "t_charLevel")), "2");
  EXPECT_EQ(Text(Object(dump, page + "t_costGemUpgrade")), "34");
  const nlohmann::json* knight = Object(dump, "itemsScreen/ItemMenus/page_skin/skinPage/skinGrid/3");
  const nlohmann::json* worn = Object(dump, "itemsScreen/ItemMenus/page_skin/skinPage/currentSkin");
  ASSERT_TRUE(knight && worn);
  EXPECT_EQ((*knight)["position"], (*worn)["position"]) << "the knight is worn";
  EXPECT_FALSE(Object(dump, "itemsScreen/ItemMenus/page_skin/skinPage/skinGrid/3/cost")) << "and owned";
}

}  // namespace
}  // namespace tf
