/*
 * Decides once, at Start, from the stored story level whether the button stays as built or is
 * turned into its locked form.
 */
#include "modes/unlockOnline.h"

#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"

namespace tf {

namespace {
constexpr int kUnlockAfterLevel = 10;
constexpr Color kLocked{0.4f, 0.4f, 0.4f, 1};
}  // namespace

void unlockOnline::Start() {
  World& w = GetWorld();
  // Level 10 is still locked; 11 is the first to unlock.
  if (keys::StoryLevelNumber(w.profile()) > kUnlockAfterLevel) {
    if (texts) w.Destroy(texts);
    return;
  }
  if (auto* sprite = Object().GetComponent<SpriteRenderer>()) sprite->color = kLocked;
  if (label) label->SetLocalPosition(label->LocalPosition() + Vec3{0, lockedLabelRise, 0});
  Object().SetTag("Untagged");
}

}  // namespace tf
