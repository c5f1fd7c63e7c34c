// The show of a battle's events: damage and heal numbers, callouts, sounds, camera shakes and
// flames, made in the order the rules reported them.
#include <cmath>

#include "battle/BattleCallouts.h"
#include "battle/BattleEvents.h"
#include "battle/CameraComponents.h"
#include "battle/dmgTextEffect.h"
#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
constexpr float kCritNumberScale = 1.2f;
constexpr float kFlameSeconds = 10;

// A sound whose object is gone, or has no AudioSource, is skipped. The pitch is set before Play
// and stays on the source afterwards.
void PlaySound(const BattleEvent& e) {
  if (GameObject* o = e.on.Get())
    if (auto* s = o->GetComponent<AudioSource>()) {
      s->pitch = e.pitch;
      s->Play();
    }
}

// `look` must still refer to a live object, as it is dereferenced unchecked. The copy gets its
// colour, size and words first and is placed last, because Place expects them to be final.
void ShowDamageNumber(World& world, BattleCallouts* callouts, const BattleEvent& e) {
  GameObject& templ = *e.look;
  ObjectRef number = world.Instantiate(e.look, e.at, templ.Rotation());
  World::RequireOn<dmgTextEffect>(*number).SetEnabled(true);
  TextMesh& text = World::RequireOn<TextMesh>(*number);
  // A crit replaces the template's text with "!", while other hits keep that text as a prefix. The
  // digits are appended below, so a crit of 37.8 reads "!37".
  if (e.crit) {
    text.color = Color::Red();
    text.text.assign(1, '!');  // not = "!": GCC 12 warns falsely about that one
    number->SetLocalScale(number->LocalScale() * kCritNumberScale);
  }
  if (callouts) {
    text.characterSize *= callouts->NumberScale(e.amount);  // the scale keeps the pop of the number's effect
    callouts->Heavy(e.amount);
  }
  text.text += FormatReal(std::trunc(e.amount));  // whole damage, never a cast that can overflow
  if (callouts) callouts->Place(*number);
}

// The heal number takes the rotation of `on` while that object exists, else the template's. Its
// text is replaced whole, so 12.9 shows as "+12".
void ShowHealNumber(World& world, const BattleEvent& e) {
  GameObject& templ = *world.Require(objects::restoreHp);
  ObjectRef number = world.Instantiate(templ.Ref(), e.at, e.on ? e.on->Rotation() : templ.Rotation());
  World::RequireOn<TextMesh>(*number).text = "+" + FormatReal(std::trunc(e.amount));
  World::RequireOn<dmgTextEffect>(*number).SetEnabled(true);
  PlaceText(world, *number);
}

// The flame becomes a child of the piece, so it moves with it, and the zero local position centres
// it there. A piece already gone gets no flame.
void ShowFlame(World& world, const BattleEvent& e) {
  GameObject* piece = e.on.Get();
  if (!piece) return;
  GameObject& flameTemplate = *world.Require(objects::flameEffect);
  ObjectRef flame = world.Instantiate(flameTemplate.Ref(), piece->Position(), flameTemplate.Rotation(), piece->Ref());
  flame->SetLocalPosition({0, 0, 0});
  world.Destroy(flame, kFlameSeconds);
}
}  // namespace

void ShowBattleEvents(World& world, const BattleEvents& events) {
  if (events.empty()) return;
  // Looked up once for the whole batch. When it is null, callouts and the hit log are skipped, but
  // sounds, numbers, shakes and flames still happen.
  BattleCallouts* callouts = Callouts(world);
  for (const BattleEvent& e : events) {
    switch (e.kind) {
      case BattleEvent::Kind::Sound:
        PlaySound(e);
        break;
      case BattleEvent::Kind::DamageNumber:
        ShowDamageNumber(world, callouts, e);
        break;
      case BattleEvent::Kind::Callout:
        if (callouts && e.on) callouts->Show(*e.on, e.text);
        break;
      case BattleEvent::Kind::Stunned:
        // With `stunFrom` at 1, a stun of 0.6 seconds shows nothing and one of exactly 1 second
        // does.
        if (callouts && e.on && e.amount >= callouts->stunFrom) callouts->Show(*e.on, "stun");
        break;
      case BattleEvent::Kind::Shake:
        ShakeMainCamera(world, e.amount);
        break;
      case BattleEvent::Kind::HealNumber:
        ShowHealNumber(world, e);
        break;
      case BattleEvent::Kind::Flame:
        ShowFlame(world, e);
        break;
      case BattleEvent::Kind::HitDealt:
        // The values fill HitReport by position, so their order must match its fields: victim,
        // attackerBody, weaponName, damage, crit.
        if (callouts) callouts->Log({e.on, e.by, e.text, e.amount, e.crit});
        break;
    }
  }
}

}  // namespace tf
