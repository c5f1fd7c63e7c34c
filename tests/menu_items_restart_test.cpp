// The items screen through the executable's own run: an input script taps the screen's
// controls (craft, equip, delete, craft runes, upgrade); a second run on the same profile file
// finds every change and shows it.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/App.h"
#include "menus/Menu.h"
#include "platform/draw/Render.h"
#include "platform/store/ProfileStore.h"
#include "profile/WeaponItems.h"
#include "support/TempDir.h"
#include "ui/TextLabel.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// Each Run builds a new Game on the same profile file in dir_, so a second Run within one test
// acts as a restart that sees only what the first one stored.
class ItemsRestart : public ::testing::Test {
 protected:
  void TearDown() override { game_.reset(); }
  void Run(int frames, const fs::path& script) {
    AppOptions o;
    o.headless = true;
    o.scene = "MainMenu";
    o.frames = frames;
    o.seed = 5;
    // The clock is fixed so that both runs fall on the same day, the one the daily values below
    // are set for. With another date the daily window could come up over the screen.
    o.clock = *LocalDateTime::ParseIso("2026-02-03T09:07:30");
    o.profile = dir_ / "p.db";
    o.analytics = dir_ / "analytics.jsonl";
    o.input = script;
    o.profileInts = {{"dailyRew5", 3}, {"weekDay4", 3}};  // today's daily window already seen
    o.dataDir = TF_DATA_DIR;
    game_ = std::make_unique<Game>();
    std::string error;
    ASSERT_TRUE(game_->Init(o, error)) << error;
    ASSERT_EQ(game_->RunHeadless(), 0);
  }
  // A missing label gives "(none)", so the comparison fails with a readable value instead of a
  // null access.
  std::string Text(const std::string& name) {
    ObjectRef o = game_->world().Find(name);
    return o ? LabelText(*o) : "(none)";
  }
  // Declared before game_, so it is destroyed after it and the folder outlives the game that uses
  // its files.
  support::TempDir dir_{"items-restart"};
  std::unique_ptr<Game> game_;
};

TEST_F(ItemsRestart, EveryChangeOfTheSessionSurvivesARestart) {
  Run(140, fs::path(TF_TEST_DIR) / "scripts/items_session.txt");
  ProfileStore& p = game_->profile();
  EXPECT_EQ(p.GetString("items"), "2") << "crafted item 2 kept, item 1 deleted";
  EXPECT_EQ(p.GetString("weapon"), "2");
  const items::Record crafted = items::ParseRecord(p.GetString("2"));
  EXPECT_EQ(crafted.origin, "crafted");
  EXPECT_EQ(crafted.templateIndex, 3);
  // Copied out, like the runes and the gold, because p refers into the game that is dropped before
  // the second run.
  const std::string record = p.GetString("2");
  const int runesLeft = p.GetInt("starRune");
  const int gold = p.GetInt("gold");
  EXPECT_EQ(p.GetInt("rock"), 500 - 12 - 24 * 10) << "one weapon (12 rock) and 24 star runes";
  // The crafted level L cost max(2, 2L) runes, 2 of crit came with it.
  const int paidLevel = crafted.level - 1;
  EXPECT_EQ(runesLeft, 24 - 2 * paidLevel);
  // If the item was crafted at level 4 it is now 5: the upgrade took 8 runes, leaving 16, and 8000
  // gold, leaving 38500.
  EXPECT_EQ(gold, 70000 + 2000 - 1500 - 24 * 1000 - 1000 * 2 * paidLevel);
  EXPECT_FALSE(game_->world().Find("upgradePanel(Clone)")) << "closed";
  game_->Shutdown();
  game_.reset();

  // No input script this time, so everything checked below was read back from the file.
  Run(3, {});
  ProfileStore& q = game_->profile();
  EXPECT_EQ(q.GetString("items"), "2");
  EXPECT_EQ(q.GetString("weapon"), "2");
  EXPECT_EQ(q.GetString("2"), record);
  EXPECT_EQ(q.GetInt("starRune"), runesLeft);
  EXPECT_EQ(q.GetInt("gold"), gold);
  EXPECT_EQ(Text("t_gold"), std::to_string(gold));
  World& w = game_->world();
  ObjectRef grid = w.Find("itemsView");
  ASSERT_TRUE(grid);
  ObjectRef cell = grid->FindChild("2");
  ASSERT_TRUE(cell) << "the grid shows the crafted item";
  EXPECT_FALSE(grid->FindChild("1"));
  EXPECT_EQ(w.Find("weapSelect")->Position(), cell->Position()) << "marked as equipped";
  w.SendMessage(w.Find("itemsCharacteristics"), "SetSelected", std::string("2"));
  EXPECT_EQ(Text("t_weaponLevel"), std::to_string(crafted.level));
}

}  // namespace
}  // namespace tf
