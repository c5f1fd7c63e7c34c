#include "economy/Spin.h"

#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "ui/Toast.h"

namespace tf {

namespace {
// The cost panel's place on the wheel screen, and how far it steps aside.
constexpr Vec3 kCostPlanePlace{0, -2.2f, 0};
constexpr float kAsideForSpin = 999, kAsideForFreeSpin = 9999;
constexpr float kEffectLifetime = 2;  // seconds before the stop effect's copy is removed

// The resource of each prize 1 to 6.
constexpr const keys::IntKey* kResourcePrizes[] = {&keys::wood, &keys::iron,    &keys::lava,
                                                   &keys::rock, &keys::diamond, &keys::powder};
constexpr int kScrollPrize = 0, kGoldPrizeNumber = 7;

// The stock and amount prize k adds.
currency::Cost PrizeGoods(int prize) {
  if (prize == kScrollPrize) return {keys::scrollUpgrade.Name(), 1};
  if (prize == kGoldPrizeNumber) return {keys::gold.Name(), Spin::kGoldPrize};
  return {kResourcePrizes[prize - 1]->Name(), Spin::kResourcePrize};
}

LocalDateTime FreeSpinFrom(World& w) {
  const std::string& stored = keys::spine.Get(w.profile());
  auto t = LocalDateTime::Parse14(stored);
  if (!t) Stop("profile key \"spine\" holds \"" + stored + "\", not a time in the form yyMMddHHmmssmm");
  return *t;
}
}  // namespace

void Spin::Start() {
  World& w = GetWorld();
  spinCircle = w.Require(objects::spinCircle);
  if (keys::spine.Get(w.profile()).empty()) keys::spine.Set(w.profile(), w.clock().Now().Format14());
  // Due from the stored second on (the clock counts whole seconds, so a fresh profile, written
  // this very second, has its free spin at once).
  if (w.clock().Now() >= FreeSpinFrom(w)) {
    ObjectRef plane = w.Require(objects::spinCostPlane);
    plane->Translate({kAsideForFreeSpin, 0, 0}, Space::Self);  // uncovers "b_freeSpin"
  } else {
    w.Destroy(w.Require(objects::redMarkerSpin));
  }
}

void Spin::DoSpin() {
  World& w = GetWorld();
  ObjectRef plane = w.Require(objects::spinCostPlane);
  // The prize goes with the price: a stop during the turn loses neither.
  won.value = DrawPrize(w);
  angle.value = DrawAngle(w, won.value);
  GrantPrize(w, won.value);
  // The panel's place is on the wheel screen: (0, -2.2, 0) from the screen's centre.
  plane->SetLocalPosition(kCostPlanePlace);
  plane->Translate({kAsideForSpin, 0, 0}, Space::Self);
  timer = -kSpinSeconds;
}

void Spin::Update() {
  World& w = GetWorld();
  const float dt = w.time().deltaTime;
  // A timer that lands on 0 exactly has run out too: the spin would otherwise stop without a
  // prize, and the cost panel would stay away.
  bool spinOver = false;
  if (timer < 0) {
    timer += dt;
    spinCircle->Rotate({0, 0, 1}, kDegreesPerSecond * dt, Space::Self);
    spinOver = timer >= 0;
  }
  if (spinOver || timer > 0) {
    timer = 0;
    timer2 = -kCostPlaneHeldSeconds;
    if (EffectSpin) {
      ObjectRef effect = w.Instantiate(EffectSpin, Object().Position(), Object().Rotation());
      effect->SetLocalScale(effect->LocalScale() * kEffectScale);
      w.Destroy(effect, kEffectLifetime);
    }
    ShowPrize();
  }
  if (timer2 < 0) {
    timer2 += dt;
    if (timer2 >= 0) {
      timer2 = 0;
      w.Require(objects::spinCostPlane)->Translate({-kAsideForSpin, 0, 0}, Space::Self);
    }
  }
}

int Spin::DrawPrize(World& w) {
  int k = w.rand(0, kPrizes);
  if (k == kScrollPrize) k = w.rand(0, kPrizes);
  if (k == kScrollPrize) k = w.rand(0, 3);
  return k;
}

float Spin::DrawAngle(World& w, int prize) {
  return static_cast<float>(w.rand(kSectors[prize].lo, kSectors[prize].hi));
}

void Spin::GrantPrize(World& w, int prize) {
  ProfileStore& p = w.profile();
  if (prize == kScrollPrize) {
    keys::scrollUpgrade.Add(p, 1);
  } else if (prize == kGoldPrizeNumber) {
    currency::AddGoldGem(p, kGoldPrize, 0);
    w.SendMessage(w.Require(objects::Menu), "ShowGoldGem");
  } else {
    kResourcePrizes[prize - 1]->Add(p, kResourcePrize);
  }
}

void Spin::ShowPrize() {
  World& w = GetWorld();
  spinCircle->SetLocalEulerAngles({0, 0, angle.value});
  // The crafting screen shows the resource counts; the scroll is not among them.
  if (won.value != kScrollPrize)
    if (ObjectRef craft = w.Find(objects::Craft200)) w.SendMessage(craft, "UpdateResourceViewSelected");
  if (auto* sound = spinCircle->GetComponent<AudioSource>()) sound->Play();
  // The wheel names what it gave as it stops on it.
  const currency::Cost goods = PrizeGoods(won.value);
  ShowToast(w, Said{"Wheel prize: ", "Приз колеса: "} + Amount(goods.key, goods.amount));
}

}  // namespace tf
