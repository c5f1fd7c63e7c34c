#include "platform/sdl/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace tf::sdl {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
// What GL_RENDERER says of the software rasterisers, in lower case.
constexpr std::array<std::string_view, 4> kSoftwareGl = {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The GL_RENDERER of the renderer's context, current after SDL made it; empty when the renderer
// is none of SDL's GL ones.
std::string GlRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || !std::string_view(info.name).starts_with("opengl"))
    return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

bool IsSoftwareGl(std::string_view glRenderer) {
  const std::string name = Lower(glRenderer);
  return std::any_of(kSoftwareGl.begin(), kSoftwareGl.end(),
                     [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

bool MayHaveGraphicsCard() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().starts_with("renderD")) return true;
  return std::filesystem::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

ChosenRenderer ChooseRenderer(SDL_Window* window) {
  ChosenRenderer chosen;
  if (MayHaveGraphicsCard()) {
    chosen.renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (chosen.renderer && IsSoftwareGl(GlRendererOf(chosen.renderer.get()))) chosen.renderer.reset();
  }
  if (chosen.renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(chosen.renderer.get(), &info);
    chosen.inMemory = (info.flags & SDL_RENDERER_ACCELERATED) == 0;
    return chosen;
  }
  // SDL would show a software renderer's pixels through a GL texture of its own where it can
  // (on X11 too): the window's own framebuffer (shared memory on X11) starts no GL at all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  chosen.renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
  chosen.inMemory = true;
  return chosen;
}

}  // namespace tf::sdl
