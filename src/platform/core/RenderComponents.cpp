#include "platform/core/RenderComponents.h"

#include "platform/core/Joystick.h"
#include "platform/core/Render.h"
#include "platform/core/Ui.h"

namespace tf {

void RegisterRenderComponents(ComponentRegistry& r) {
  r.Register<Camera>();
  r.Register<SpriteRenderer>();
  r.Register<TextMesh>();
  r.Register<LineRenderer>();
  r.Register<ParticleSystem>().Message("Play", &ParticleSystem::Play).Message("Stop", &ParticleSystem::Stop);
  r.Register<AudioSource>().Message("Play", &AudioSource::Play).Message("Stop", &AudioSource::Stop);
  r.Register<Canvas>();
  r.Register<Button>().Message("Click", &Button::Click);
  r.Register<InputField>().Message("Focus", &InputField::Focus);
  r.Register<Image>();
  r.Register<Text>();
  r.Register<Joystick>();
}

}  // namespace tf
