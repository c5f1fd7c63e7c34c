/*
 * Hands the registry the component types that draw, play sound or take touch input; World later
 * looks a component's type up in that registry by name.
 */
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
  r.Register<ParticleSystem>();
  r.Register<AudioSource>();
  r.Register<Canvas>();
  r.Register<Button>();
  r.Register<InputField>();
  r.Register<Image>();
  r.Register<Text>();
  r.Register<Joystick>();
}

}  // namespace tf
