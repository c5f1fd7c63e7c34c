// What the reference player answers and where it flies when it is not fighting: an offer that
// pauses the battle is answered whatever tutorial step is on screen, the revive offer's button
// is pressed only while the offer shows, and a disarmed hero goes for a weapon nobody holds.
#include <gtest/gtest.h>

#include "app/ReferencePlayer.h"
#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "platform/input/Input.h"
#include "profile/Keys.h"
#include "services/rewardRevive.h"
#include "support/GameWorld.h"

namespace tf {
namespace {

using support::GameWorld;

constexpr float kSharpest = 1;  // no aim noise, no lapses: the steering shows the choice alone

// Frames with the player answering what is shown, as the balance report drives it.
void Answer(GameWorld& g, ReferencePlayer& player, int frames, int64_t& frame) {
  for (int i = 0; i < frames; ++i, ++frame) {
    player.AnswerScreens(*g.world, frame);
    g.world->Frame(support::kFrame);
  }
}

TEST(ReferencePlayerAnswers, TheWeaponOfferIsTurnedDownEvenDuringTheFlightIntoTheCircle) {
  GameWorld g;
  g.ArmProfile("1");
  keys::DoWeapRew.Set(*g.profile, 99);  // this battle brings the offer
  ASSERT_TRUE(g.LoadScene("1").empty());
  g.Frames(2);
  ASSERT_TRUE(g.Find("weaponOffer")) << "the offer shows";
  ReferencePlayer player(kSharpest, 1);
  int64_t frame = 1;
  Answer(g, player, 120, frame);
  EXPECT_FALSE(g.Find("weaponOffer")) << "the offer waits behind the tutorial's circle";
  EXPECT_EQ(g.world->time().timeScale, 1);
}

TEST(ReferencePlayerAnswers, TheReviveOffersButtonIsPressedOnlyWhileTheOfferShows) {
  GameWorld g;
  g.ArmProfile("3");
  ASSERT_TRUE(g.LoadScene("3").empty());
  g.Frames(2);
  ReferencePlayer player(kSharpest, 1);
  int64_t frame = 1;
  Stats& hero = g.Get<Stats>("HERO");
  const float hp = hero.hp;
  // A pause that is not the offer's (a tutorial's, the pause button's): the offer stays parked.
  g.world->time().timeScale = 0;
  Answer(g, player, 60, frame);
  EXPECT_TRUE(g.Find("reviveHero")) << "the parked offer was turned down unseen";
  EXPECT_EQ(hero.hp, hp);
  // Shown, it is turned down: the hero gives up his last point.
  g.world->SendMessage(g.Find("reviveHero"), "DoScript");
  ASSERT_TRUE(ReviveOfferWaits(*g.world));
  Answer(g, player, 60, frame);
  EXPECT_FALSE(ReviveOfferWaits(*g.world));
  EXPECT_EQ(hero.hp, hp - 1);
}

TEST(ReferencePlayerAnswers, ADisarmedHeroGoesForAWeaponNobodyHoldsNotOneInAnEnemysHands) {
  GameWorld g;
  g.ArmProfile("3");
  ASSERT_TRUE(g.LoadScene("1multiplayer1v1").empty());
  GameObject& hero = g.Get("HERO/_BodyMain");
  Controll& control = *hero.GetComponent<Controll>();
  // The bot takes up the weapon made beside it.
  GameObject* botWeapon = nullptr;
  for (int i = 0; i < 600 && !botWeapon; ++i) {
    g.Frames(1);
    for (const ObjectRef& w : g.world->FindWithTag("WeaponFree")) {
      const WeaponMain* m = w ? w->GetComponent<WeaponMain>() : nullptr;
      if (m && m->player && m->player.Get() != &hero) botWeapon = w.Get();
    }
  }
  ASSERT_TRUE(botWeapon) << "the bot never armed";
  // Disarmed, the arena's other weapons gone, and one free sword on the side away from the bot,
  // farther than the bot's weapon.
  g.world->SendMessage(hero.Ref(), "ReleaseWeapon");
  for (const ObjectRef& w : g.world->FindWithTag("WeaponFree"))
    if (w.Get() != botWeapon) g.world->Destroy(w);
  g.Frames(1);
  ASSERT_FALSE(control.weapon);
  const Vec2 me = hero.Position().xy();
  const Vec2 toBot = botWeapon->Position().xy() - me;
  const float far = Distance(Vec2{}, toBot) + 4;
  const Vec2 away = toBot * (-far / Distance(Vec2{}, toBot));
  ASSERT_TRUE(g.LoadJson(R"({"objects": [{"template": "weapons/short_sword", "name": "spare", "position": [)" +
                         std::to_string(me.x + away.x) + ", " + std::to_string(me.y + away.y) + R"(, 0]}]})")
                  .empty());
  g.Frames(1);
  ASSERT_EQ(g.Get("spare").Tag(), "WeaponFree");
  ReferencePlayer player(kSharpest, 1);
  player.Drive(*g.world, 1);
  const Input& in = g.world->input();
  EXPECT_GT(in.horizontal * away.x + in.vertical * away.y, 0) << "the hero flies at the bot's weapon";
}

}  // namespace
}  // namespace tf
