/*
 * Keeps four reminders scheduled on the device, one pending copy of each. Every public scheduling
 * method hands its constant row to Schedule, which cancels the notification whose id the profile
 * holds, sends a new one and stores the new id. The language is looked up at each call, so a
 * reminder keeps the words it was sent with until it is scheduled again. Start registers the
 * channel before the first send.
 */
#include "services/NotyManager.h"

#include "platform/overlays/Notifications.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"
#include "ui/Language.h"

namespace tf {

namespace {

// One reminder: its key, how far ahead it fires, its picture and its words in both languages.
struct Reminder {
  // Holds the id of the notification last sent for this row, 0 for none. Rows must not share a
  // key, or scheduling one would cancel the other.
  const keys::IntKey* key;
  // Counted from the moment of scheduling: 100 hours from noon on day 1 is 16:00 on day 5.
  int hours;
  const char* icon;
  const char* title;
  const char* titleRu;
  const char* text;
  const char* textRu;
};

// The promo code in the weapon reminder is the one the menu's code field accepts.
constexpr Reminder kChest{&keys::Notify,
                          24,
                          "icon_1",
                          "FREE CHEST!",
                          "БЕСПЛАТНЫЙ СУНДУК!",
                          "The reward is waiting for you. Take quick!",
                          "Награда ждет тебя. Забирай скорей!"};
constexpr Reminder kWeapon{&keys::Notify4,
                           100,
                           "icon_1",
                           "FREE EPIC WEAPON!",
                           "БЕСПЛАТНОЕ СУПЕР ОРУЖИЕ!",
                           "Take it quick! Use promo code: quokkabonus42",
                           "Забери скорей! Используй промо-код: quokkabonus42"};
constexpr Reminder kCrafted{&keys::Notify2,
                            48,
                            "icon_2",
                            "Someone crafted epic weapon!",
                            "Кто-то скрафтил эпик оружие!",
                            "Hurry, challenge this impudent man!",
                            "Скорей, брось вызов этому наглецу!"};
constexpr Reminder kChallenge{&keys::Notify6,
                              140,
                              "icon_3",
                              "YOU ARE CALLED TO FIGHT!",
                              "ТЕБЕ БРОСИЛИ ВЫЗОВ!",
                              "Punish this loser! He thinks he is stronger than you!",
                              "Накажи этого неудачника! Он не на того напал!"};

void Schedule(World& w, const Reminder& r, bool russian) {
  NotificationService* service = w.services().notifications;
  if (!service) return;  // a run without a notification service schedules nothing
  ProfileStore& p = w.profile();
  // The cancel has to come before the Set below, which overwrites the old id; after that the
  // earlier notification could no longer be found and both would fire.
  if (int old = r.key->Get(p); old != 0) service->Cancel(old);
  Notification n;
  n.title = russian ? r.titleRu : r.title;
  n.text = russian ? r.textRu : r.text;
  n.largeIcon = r.icon;
  n.fireTime = w.clock().Now().AddHours(r.hours);
  r.key->Set(p, service->Send(n, NotyManager::kChannelId));
}

}  // namespace

void NotyManager::Start() {
  // Without a service the channel is skipped, and the four calls below return in Schedule before
  // they touch the profile.
  if (NotificationService* service = GetWorld().services().notifications)
    service->RegisterChannel({kChannelId, kChannelName, kChannelDescription, kChannelImportance});
  Notify();
  Notify4();
  Notify2();
  Notify6();
}

// Every language other than "ru" gets the English words.
bool NotyManager::Russian() { return PlayerLanguage(GetWorld()) == "ru"; }

void NotyManager::Notify() { Schedule(GetWorld(), kChest, Russian()); }
void NotyManager::Notify4() { Schedule(GetWorld(), kWeapon, Russian()); }
void NotyManager::Notify2() { Schedule(GetWorld(), kCrafted, Russian()); }
void NotyManager::Notify6() { Schedule(GetWorld(), kChallenge, Russian()); }

std::string NotyManager::Titles() { return Russian() ? kChest.titleRu : kChest.title; }
std::string NotyManager::Descript() { return Russian() ? kChest.textRu : kChest.text; }
// The numbers here do not follow the scheduling methods: this is the title Notify4 sends, and
// Titles3 is the one of Notify2.
std::string NotyManager::Titles2() { return Russian() ? kWeapon.titleRu : kWeapon.title; }
std::string NotyManager::Descript2() { return Russian() ? kWeapon.textRu : kWeapon.text; }
std::string NotyManager::Titles3() { return Russian() ? kCrafted.titleRu : kCrafted.title; }
std::string NotyManager::Descript3() { return Russian() ? kCrafted.textRu : kCrafted.text; }
std::string NotyManager::Titles6() { return Russian() ? kChallenge.titleRu : kChallenge.title; }
std::string NotyManager::Descript6() { return Russian() ? kChallenge.textRu : kChallenge.text; }

}  // namespace tf
