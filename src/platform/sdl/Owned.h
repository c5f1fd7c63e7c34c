// Owning handles for SDL's objects: each goes back to SDL when its owner goes, in the reverse
// order of their making, on every way out.
#pragma once

#include <SDL.h>

#include <memory>

namespace tf::sdl {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using OwnedWindow = std::unique_ptr<SDL_Window, SdlDeleter>;
using OwnedRenderer = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using OwnedTexture = std::unique_ptr<SDL_Texture, SdlDeleter>;

// SDL's subsystems `flags`, started for as long as this lives; false when they could not start
// (SDL_GetError says why).
class Subsystems {
 public:
  explicit Subsystems(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  ~Subsystems() {
    if (flags_) SDL_QuitSubSystem(flags_);
  }
  Subsystems(const Subsystems&) = delete;
  Subsystems& operator=(const Subsystems&) = delete;
  explicit operator bool() const { return flags_ != 0; }

 private:
  Uint32 flags_;
};

// Text input events flow for as long as this lives.
class TextInput {
 public:
  TextInput() { SDL_StartTextInput(); }
  ~TextInput() { SDL_StopTextInput(); }
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
};

}  // namespace tf::sdl
