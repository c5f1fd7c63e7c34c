#include "platform/sdl/Window.h"

#include <SDL.h>
#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/base/Host.h"
#include "platform/base/Log.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/overlays/KeyFocus.h"
#include "platform/scene/SceneSource.h"
#include "platform/sdl/Audio.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/FrameSkip.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/InputPump.h"
#include "platform/sdl/Owned.h"
#include "platform/sdl/PaintTargets.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/services/AppServices.h"

namespace tf::sdl {

namespace {

// A frame after a suspend or a debugger break counts one second; the world itself drops the
// physics catch-up after any stall (see StallPolicy).
constexpr float kMaxFrameSeconds = 1.0f;
constexpr const char* kTitle = "Tetherfight";

// The display check leaves SDL's video started for the window to open on (quitting and starting
// it again costs tens of milliseconds of the start); the window lets go of it once it holds its own.
bool displayCheckHoldsVideo = false;
void ReleaseDisplayCheck() {
  if (!displayCheckHoldsVideo) return;
  displayCheckHoldsVideo = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::filesystem::path DataDirOf(World& world) {
  if (SceneSource* lib = world.services().scenes) return lib->DataDir();
  return "data";
}

SpriteCatalog LoadCatalog(World& world) {
  std::vector<std::string> faults;
  SpriteCatalog cat = SpriteCatalog::LoadDir(DataDirOf(world) / "sprites", faults);
  for (auto& f : faults) LogOnce(f, f);
  return cat;
}

// Writes opaque ARGB8888 pixels as a PNG.
bool WritePng(uint32_t* pixels, int w, int h, int pitch, const std::filesystem::path& path, std::string& error) {
  if (pitch != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w)) {
    error = "unexpected pixel layout";
    return false;
  }
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, w, h, pitch);
  cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    error = fmt::format("cannot write {}: {}", path.string(), cairo_status_to_string(st));
    return false;
  }
  return true;
}

bool ReadAndWrite(SDL_Renderer* r, int w, int h, const std::filesystem::path& path, std::string& error) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
    error = fmt::format("cannot read the picture: {}", SDL_GetError());
    return false;
  }
  return WritePng(pixels.data(), w, h, w * 4, path, error);
}

}  // namespace

bool SaveDrawingPng(const DrawList& list, int width, int height, const std::filesystem::path& png, std::string& error) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) {
    error = fmt::format("a picture of {}x{} pixels cannot be made", width, height);
    return false;
  }
  SpriteCatalog catalog;
  SoftwareTarget target(width, height);
  {
    Painter painter(target, catalog);
    painter.Paint(list);
  }
  return WritePng(target.Pixels(), width, height, width * 4, png, error);
}

bool HasDisplay() {
  if (HostDrawsInAPage()) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wl || !*wl)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  bool real = driver && std::string_view(driver) != "dummy" && std::string_view(driver) != "offscreen";
  if (!real || displayCheckHoldsVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
  }
  displayCheckHoldsVideo = true;
  return true;
}

bool SaveScreenshot(World& world, const std::filesystem::path& png, int width, int height, std::string& error) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) {
    error = fmt::format("a screenshot of {}x{} pixels cannot be made", width, height);
    return false;
  }
  SpriteCatalog catalog = LoadCatalog(world);
  SoftwareTarget target(width, height);
  {
    Painter painter(target, catalog);
    painter.Paint(BuildDrawList(world, {static_cast<float>(width), static_cast<float>(height)}, catalog));
  }
  return WritePng(target.Pixels(), width, height, width * 4, png, error);
}

namespace {

// A dark strip across the view from `top`, `height` tall, with one wrapped line of text.
void AddBanner(DrawList& list, const std::string& text, Vec2 view, float top, float height, float fontPixels) {
  DrawItem strip;
  strip.corners = {Vec2{0, top}, Vec2{view.x, top}, Vec2{view.x, top + height}, Vec2{0, top + height}};
  strip.color = {0, 0, 0, 0.8f};
  strip.overlay = true;
  list.items.push_back(strip);
  DrawItem line;
  line.kind = DrawItem::Kind::Text;
  line.text = text;
  line.corners[0] = {view.x / 2, top + height / 2};
  line.fontPixels = fontPixels;
  line.wrapWidth = view.x * 0.95f;
  line.color = {1, 0.9f, 0.5f, 1};
  line.overlay = true;
  list.items.push_back(line);
}

}  // namespace

void AddWindowLines(DrawList& list, const World& world, Vec2 view, const std::string& notice,
                    const std::string& status) {
  if (!notice.empty()) {
    const float height = std::max(48.0f, view.y * 0.1f);
    AddBanner(list, notice, view, 0, height, std::max(16.0f, height / 5));
  }
  if (!status.empty()) {
    // Above the strip the world keeps at the bottom, where the ad banner shows.
    const float height = std::max(40.0f, view.y * 0.06f);
    AddBanner(list, status, view, view.y * (1 - world.ReservedBottom()) - height, height, std::max(20.0f, height / 2));
  }
}

namespace {

// The window with its renderer and what it offers.
struct Screen {
  Subsystems sdl{SDL_INIT_VIDEO | SDL_INIT_EVENTS};
  OwnedWindow window;
  OwnedRenderer renderer;
  bool vsync = false;
  // Without a graphics card (a software GL counts as none) the frame is painted in memory, as
  // screenshots are, and shown as one texture: our rasteriser is faster than SDL's software
  // renderer (sdl/RendererChoice.h).
  bool inMemory = false;
  int refreshHz = 0;  // 0: not known
};

bool OpenScreen(Screen& screen, const WindowOptions& options) {
  if (!screen.sdl) {
    LogLine(fmt::format("no window: {}", SDL_GetError()));
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  screen.window.reset(SDL_CreateWindow(kTitle, options.x.value_or(SDL_WINDOWPOS_CENTERED),
                                       options.y.value_or(SDL_WINDOWPOS_CENTERED), options.width, options.height,
                                       flags));
  if (!screen.window) {
    LogLine(fmt::format("no window: {}", SDL_GetError()));
    return false;
  }
  SDL_Window* window = screen.window.get();
  if (std::string error; !options.icon.empty() && !SetWindowIcon(window, options.icon, error)) LogLine(error);
  SDL_SetWindowMinimumSize(window, 320, 180);
  ChosenRenderer chosen = ChooseRenderer(window);
  screen.renderer = std::move(chosen.renderer);
  screen.inMemory = chosen.inMemory;
  if (!screen.renderer) {
    LogLine(fmt::format("no renderer: {}", SDL_GetError()));
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(screen.renderer.get(), &info);
  screen.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0)
    screen.refreshHz = mode.refresh_rate;
  return true;
}

// Paints the frames into the window: on the graphics card, or in memory and shown as one texture.
class WindowPainter {
 public:
  WindowPainter(World& world, const Screen& screen)
      : renderer_(screen.renderer.get()),
        catalog_(LoadCatalog(world)),
        memory_(screen.inMemory ? std::make_unique<SoftwareTarget>(1, 1) : nullptr),
        card_(screen.inMemory ? nullptr : std::make_unique<RendererTarget>(renderer_)),
        painter_(memory_ ? static_cast<PaintTarget&>(*memory_) : *card_, catalog_) {}

  const SpriteCatalog& Catalog() const { return catalog_; }

  // Paints `list` on a picture of pw x ph pixels.
  void Paint(const DrawList& list, int pw, int ph) {
    if (memory_ && (memory_->Width() != pw || memory_->Height() != ph || !shown_)) {
      memory_->Resize(pw, ph);
      shown_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph));
      // The picture is opaque: copied over the window as it is, not blended pixel by pixel.
      if (shown_) SDL_SetTextureBlendMode(shown_.get(), SDL_BLENDMODE_NONE);
    }
    painter_.Paint(list);
    if (memory_ && shown_) {
      SDL_UpdateTexture(shown_.get(), nullptr, memory_->Pixels(), pw * 4);
      SDL_RenderCopy(renderer_, shown_.get(), nullptr, nullptr);
    }
  }

  // Writes the picture just painted as a PNG.
  bool Save(int pw, int ph, const std::filesystem::path& path, std::string& error) {
    return memory_ ? WritePng(memory_->Pixels(), pw, ph, pw * 4, path, error)
                   : ReadAndWrite(renderer_, pw, ph, path, error);
  }

 private:
  SDL_Renderer* renderer_;
  SpriteCatalog catalog_;
  std::unique_ptr<SoftwareTarget> memory_;
  std::unique_ptr<RendererTarget> card_;
  OwnedTexture shown_;  // the in-memory picture on its way to the window
  Painter painter_;
};

// Whether a window event may leave the shown picture spoilt (or of another size).
bool SpoilsThePicture(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

// The window's events of this frame into the world's input; false once the window is closed.
// F11 toggles full screen. A window uncovered, resized or shown again is painted afresh.
bool PollEvents(World& world, SDL_Window* window, const WindowOptions& options, InputPump& pump, float pixelScale,
                bool& fullscreen, FrameSkip& skip) {
  Input& in = world.mutableInput();
  bool running = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && SpoilsThePicture(e.window.event)) skip.Invalidate();
    if (e.type == SDL_QUIT)
      running = false;
    else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      fullscreen = !fullscreen;
      SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else {
      if (e.type == SDL_KEYDOWN && !e.key.repeat && options.onKey &&
          ((e.key.keysym.sym >= 32 && e.key.keysym.sym < 127) || e.key.keysym.sym == SDLK_ESCAPE))
        options.onKey(static_cast<char>(e.key.keysym.sym));
      pump.Handle(e, in, pixelScale);
    }
  }
  return running;
}

// The frames, until the window closes, the app quits or the last frame: one Step() a frame, then
// End(), 1 when a screenshot could not be written. It owns the screen and everything the frames
// use, so that a host whose browser calls each frame holds it between them.
class FrameLoop {
 public:
  FrameLoop(World& world, std::unique_ptr<Screen> screen, WindowOptions options, std::function<void(World&)> feedInput)
      : world_(world),
        screen_(std::move(screen)),
        options_(std::move(options)),
        feedInput_(std::move(feedInput)),
        window_(screen_->window.get()),
        renderer_(screen_->renderer.get()),
        pacer_(screen_->refreshHz, screen_->vsync && !screen_->inMemory),
        painter_(world, *screen_),
        audio_(DataDirOf(world) / "sounds.json"),
        previousAudio_(world.services().audio),
        freq_(static_cast<double>(SDL_GetPerformanceFrequency())),
        last_(SDL_GetPerformanceCounter()),
        fullscreen_(options_.fullscreen),
        noticeLeft_(options_.noticeSeconds),
        notice_(options_.notice),
        stats_(options_.frameStats) {
    audio_.SetMasterVolume(previousAudio_ ? previousAudio_->MasterVolume() : 1.0f);
    world.services().audio = &audio_;
  }

  // One frame; false once the run is over.
  bool Step() {
    World& world = world_;
    const WindowOptions& options = options_;
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    stats_.FrameStart();
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    float pixelScale = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
    if (options.wantedPlace)
      if (std::optional<WindowPlace> wanted = options.wantedPlace()) {
        ApplyPlace(window_, *wanted);
        fullscreen_ = wanted->fullscreen;
      }
    if (!PollEvents(world, window_, options, pump_, pixelScale, fullscreen_, skip_)) return false;
    Vec2 view{static_cast<float>(pw), static_cast<float>(ph)};
    pump_.Finish(world, view);
    if (feedInput_) feedInput_(world);
    if (options.keyFocus) focus_.Apply(world);

    Uint64 now = SDL_GetPerformanceCounter();
    float measured = static_cast<float>((now - last_) / freq_);
    last_ = now;
    float dt = options.fixedDt > 0 ? options.fixedDt : std::clamp(measured, 0.0f, kMaxFrameSeconds);
    if (options.runFrame)
      options.runFrame(world, dt);
    else
      world.Frame(dt);
    ++frame_;

    DrawList list = BuildDrawList(world, view, painter_.Catalog());
    noticeLeft_ -= dt;
    if (std::string news = options.news ? options.news() : ""; !news.empty()) {
      notice_ = std::move(news);
      noticeLeft_ = options.noticeSeconds;
    }
    AddWindowLines(list, world, view, noticeLeft_ > 0 ? notice_ : std::string(),
                   options.status ? options.status() : std::string());
    if (auto ring = focus_.FocusRect()) AddFocusRing(list, *ring);
    for (auto& [f, path] : options.screenshots)
      if (f == frame_) skip_.Invalidate();  // read back from what is painted now
    const bool paint = skip_.NeedsPaint(list, pw, ph);
    if (paint) painter_.Paint(list, pw, ph);
    for (auto& [f, path] : options.screenshots) {
      if (f != frame_) continue;
      std::string error;
      if (!painter_.Save(pw, ph, path, error)) {
        LogLine("screenshot " + path.string() + ": " + error);
        status_ = 1;
      }
    }
    // A frame that shows nothing new is not presented: the window keeps the picture it has.
    if (paint) SDL_RenderPresent(renderer_);
    stats_.FrameEnd(frame_, paint);
    if (frame_ == 1) {
      // Slow devices start once the first picture is up.
      audio_.AllowOpen();
      pump_.EnableGamepads();
      last_ = SDL_GetPerformanceCounter();  // opening them is no game time (nor a stall)
    }
    // A present that does not wait for the display would spin the loop on a whole core.
    // A frame not presented did not wait for the display either. The browser paces its frames
    // itself: a sleep there would only hold its page still.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq_;
    double wait = paint ? pacer_.AfterPresent(spent) : pacer_.Interval() - spent;
    if (wait > 0 && HostRunsThreads()) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    if (world.services().app && world.services().app->QuitRequested()) return false;
    if (options.maxFrames > 0 && frame_ >= options.maxFrames) return false;
    return true;
  }

  int End() {
    if (options_.closedAt) {
      WindowPlace opened{options_.width, options_.height, options_.x, options_.y, options_.fullscreen};
      options_.closedAt(ReadPlace(window_, opened));
    }
    world_.services().audio = previousAudio_;
    if (previousAudio_) previousAudio_->SetMasterVolume(audio_.MasterVolume());
    return status_;
  }

 private:
  World& world_;
  std::unique_ptr<Screen> screen_;
  WindowOptions options_;
  std::function<void(World&)> feedInput_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  FramePacer pacer_;
  WindowPainter painter_;
  SdlAudio audio_;
  AudioOutput* previousAudio_;
  InputPump pump_;
  TextInput textInput_;
  int status_ = 0;
  double freq_;
  Uint64 last_;
  bool fullscreen_;
  int64_t frame_ = 0;
  float noticeLeft_;
  std::string notice_;
  FrameStats stats_;
  FrameSkip skip_;
  KeyFocus focus_;
};

}  // namespace

void RunWindowThen(World& world, WindowOptions options, std::function<void(World&)> feedInput,
                   std::function<void(int)> ended) {
  auto screen = std::make_unique<Screen>();
  const bool opened = OpenScreen(*screen, options);
  ReleaseDisplayCheck();
  if (!opened) {
    ended(1);
    return;
  }
  auto loop = std::make_shared<FrameLoop>(world, std::move(screen), std::move(options), std::move(feedInput));
  // The screen closes before `ended` runs, as it did when the frames ran in a loop.
  HostRunFrames([loop, ended = std::move(ended)]() mutable {
    if (loop->Step()) return true;
    const int status = loop->End();
    loop.reset();
    ended(status);
    return false;
  });
}

int RunWindow(World& world, const WindowOptions& options, const std::function<void(World&)>& feedInput) {
  int status = 1;
  RunWindowThen(world, options, feedInput, [&status](int s) { status = s; });
  return status;
}

}  // namespace tf::sdl
