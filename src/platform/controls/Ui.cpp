/*
 * Lays out the overlay, finds the element under a point and runs buttons and text fields.
 * Canvas::Update takes a beginning press, asks PointerTarget for the one hit on the whole screen,
 * blurs its other fields and calls OnPress if the hit is its own. That search comes back here
 * through UiElementAt, which walks CollectUi's drawing order backwards and tests each ScreenRect.
 * A button then sends its message, while a focused field reads typed text in its own Update.
 * Drawing order and hit order must therefore stay the same list.
 */
#include "platform/controls/Ui.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/controls/Tap.h"
#include "platform/scene/World.h"

namespace tf {

namespace {

// Null both when the world has no main camera and when that object carries no Camera; callers
// handle the two alike.
const Camera* MainCameraOf(World& world) {
  ObjectRef cam = world.MainCamera();
  return cam ? cam.Get()->GetComponent<Camera>() : nullptr;
}

// `top` is true only for the canvas object itself, which would otherwise be skipped as a nested
// canvas. A hidden object ends the walk for its whole subtree, but a disabled element drops only
// itself, and its children are still collected.
void CollectElements(GameObject& o, std::vector<UiElement*>& out, bool top) {
  if (!o.ActiveInHierarchy()) return;
  // A nested canvas draws as its own layer.
  if (!top && o.GetComponent<Canvas>()) return;
  for (auto& c : o.Components())
    if (auto* e = As<UiElement>(*c); e && e->Enabled() && !e->BeingRemoved()) out.push_back(e);
  for (auto& child : o.Children())
    if (GameObject* ch = child.Get()) CollectElements(*ch, out, false);
}

}  // namespace

// --- Canvas ---------------------------------------------------------------------------

ViewRect Canvas::Area(Vec2 viewSize) const {
  if (overReservedStrip) return {0, 0, viewSize.x, viewSize.y};
  World& w = GetWorld();
  // The camera's viewport already decides the picture's place, so the reserved strip is subtracted
  // only without a camera: a 720-high window with 0.1 reserved leaves 648.
  if (const Camera* cam = MainCameraOf(w)) return cam->Viewport(viewSize);
  return {0, 0, viewSize.x, viewSize.y * (1 - w.ReservedBottom())};
}

float Canvas::Scale(Vec2 viewSize) const {
  // Keeps the divisor at 1 or more, so a zero or negative reference height cannot break the
  // division. An area 1080 high over a reference of 720 gives 1.5.
  float ref = referenceResolution.y > 1 ? referenceResolution.y : 1;
  return Area(viewSize).h / ref;
}

// Screen y grows downwards, hence the minus. In a 1920x1080 area at scale 1.5, canvas point (100,
// 50) lands on (1110, 465).
Vec2 Canvas::ToScreen(Vec2 p, Vec2 viewSize) const {
  ViewRect a = Area(viewSize);
  float s = Scale(viewSize);
  Vec2 c = a.Center();
  return {c.x + p.x * s, c.y - p.y * s};
}

Vec2 Canvas::FromScreen(Vec2 screen, Vec2 viewSize) const {
  ViewRect a = Area(viewSize);
  float s = Scale(viewSize);
  // An area without height has scale 0, which would divide by zero below.
  if (s <= 0) return {};
  Vec2 c = a.Center();
  return {(screen.x - c.x) / s, (c.y - screen.y) / s};
}

// Every canvas that updates computes the same hit, but only its owner acts on it, so one press
// calls OnPress once. The others still need the pass to blur their own fields.
void Canvas::Update() {
  World& w = GetWorld();
  if (!w.input().pressBegan) return;
  auto screen = PointerScreen(w);
  if (!screen) return;
  UiElement* hit = PointerTarget(w).element;
  // A press anywhere else ends typing in this canvas's fields.
  std::vector<UiElement*> mine;
  // Fields under a nested canvas are not in this list; that canvas blurs them in its own Update.
  CollectElements(Object(), mine, true);
  for (UiElement* e : mine)
    if (auto* field = As<InputField>(*e); field && field != hit) field->Blur();
  if (hit && hit->OwnerCanvas() == this) w.Guard(*hit, "press", [&] { hit->OnPress(); });
}

// --- UiElement ------------------------------------------------------------------------

Canvas* UiElement::OwnerCanvas() const {
  for (GameObject* o = &Object(); o; o = o->ParentPtr())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

// Climbs from the element to just below the canvas, applying each parent's scale and then its
// offset. An element at x 10 under a parent at x 100 with scale 2 ends at 100 + 2 * 10 = 120. The
// element's own scale enters only the returned scale, not its position.
Vec2 UiElement::CanvasPosition(Vec2* scale) const {
  Vec2 p{0, 0}, s{1, 1};
  bool first = true;
  for (GameObject* o = &Object(); o && !o->GetComponent<Canvas>(); o = o->ParentPtr()) {
    Vec3 lp = o->LocalPosition();
    Vec3 ls = o->LocalScale();
    if (first) {
      p = {lp.x, lp.y};
      first = false;
    } else {
      p = {lp.x + ls.x * p.x, lp.y + ls.y * p.y};
    }
    s = {s.x * ls.x, s.y * ls.y};
  }
  if (scale) *scale = s;
  return p;
}

std::optional<ViewRect> UiElement::ScreenRect(Vec2 viewSize) const {
  Canvas* canvas = OwnerCanvas();
  if (!canvas) return std::nullopt;
  Vec2 s;
  Vec2 p = CanvasPosition(&s);
  Vec2 c = canvas->ToScreen(p, viewSize);
  float k = canvas->Scale(viewSize);
  // A negative scale mirrors the element, so the absolute value keeps the rectangle's width and
  // height positive. At scale 1.5 the default 160x48 becomes 240x72.
  float w = std::abs(size.x * s.x) * k, h = std::abs(size.y * s.y) * k;
  return ViewRect{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

// --- Button ---------------------------------------------------------------------------

bool Button::Interactable() const { return interactable && Enabled() && Object().ActiveInHierarchy(); }

void Button::OnPress() {
  if (Interactable()) Click();
}

float Button::SinceClick() const { return static_cast<float>(GetWorld().time().unscaledTime - state_.value.clickedAt); }

void Button::Click() {
  World& w = GetWorld();
  // Counted before anything can return or stop, so a button without a message, or with a bad
  // argument, still registers the click.
  ++state_.value.clicks;
  state_.value.clickedAt = w.time().unscaledTime;
  if (message.empty()) return;
  ObjectRef to = target.Alive() ? target : Object().Ref();
  MessageArg arg;
  if (argumentType.empty() || argumentType == "string") {
    if (!argument.empty()) arg = argument;
  } else if (argumentType == "int") {
    int v = 0;
    // Stop throws, so a malformed argument leaves before SendMessage and nothing is sent.
    if (!TryParseInt(argument, v)) Stop(fmt::format("argument \"{}\" is not a whole number", argument));
    arg = v;
  } else if (argumentType == "float") {
    try {
      size_t used = 0;
      float v = std::stof(argument, &used);
      // std::stof accepts a valid start such as "1.5x" and reports 3 characters used; comparing
      // with the full length of 4 rejects it.
      if (used != argument.size()) throw std::invalid_argument(argument);
      arg = v;
    } catch (const std::exception&) {
      Stop(fmt::format("argument \"{}\" is not a number", argument));
    }
  } else if (argumentType == "object") {
    arg = w.Require(argument);
  } else {
    Stop(fmt::format("argumentType \"{}\" is not one of string, int, float, object", argumentType));
  }
  w.SendMessage(to, message, std::move(arg));
}

// Mirrors the choices in Click without sending, and records a fault where Click would stop. A new
// argument type must be added to both. An object argument is not looked up here.
DataMessage Button::SentMessage() const {
  DataMessage m;
  m.target = target.Alive() ? target : Object().Ref();
  m.message = message;
  if (argumentType.empty() || argumentType == "string") {
    m.argument = argument.empty() ? MessageParam::None : MessageParam::String;
  } else if (argumentType == "int") {
    m.argument = MessageParam::Int;
    int v = 0;
    if (!TryParseInt(argument, v)) m.argumentFault = fmt::format("argument: \"{}\" is not a whole number", argument);
  } else if (argumentType == "float") {
    m.argument = MessageParam::Float;
    size_t used = 0;
    try {
      (void)std::stof(argument, &used);
    } catch (const std::exception&) {
      // Needed for an empty argument: stof throws with `used` still 0, which would equal the
      // length 0 and pass as a number.
      used = std::string::npos;
    }
    if (used != argument.size()) m.argumentFault = fmt::format("argument: \"{}\" is not a number", argument);
  } else if (argumentType == "object") {
    m.argument = MessageParam::Object;
  } else {
    m.argumentFault = fmt::format("argumentType: \"{}\" is not one of string, int, float, object", argumentType);
  }
  return m;
}

// --- InputField -----------------------------------------------------------------------

bool InputField::Interactable() const { return interactable && Enabled() && Object().ActiveInHierarchy(); }

void InputField::Focus() {
  if (!Interactable()) return;
  state_.value.focused = true;
}

// Deletions come first, so a backspace and a letter in the same frame replace the last character.
// With no typed text the limit is not applied, and an existing longer text is only shortened by
// the backspaces.
void InputField::Type(const std::string& typed, int backspaces) {
  for (int i = 0; i < backspaces && !text.empty(); ++i) Utf8PopBack(text);
  if (typed.empty()) return;
  std::string clean;
  // Control characters (tabs, line breaks) have no place in a one-line field.
  for (unsigned char ch : typed)
    if (ch >= 0x20 && ch != 0x7f) clean += static_cast<char>(ch);
  text += clean;
  // Trimmed after appending, so the overflow is cut from the end: "abcd" plus "xy" with limit 5
  // becomes "abcdx".
  if (characterLimit > 0 && Utf8Length(text) > static_cast<size_t>(characterLimit))
    text = Utf8Prefix(text, static_cast<size_t>(characterLimit));
}

void InputField::Update() {
  if (!state_.value.focused) return;
  // A field switched off while focused loses focus here, before this frame's typing can reach it.
  if (!interactable) {
    Blur();
    return;
  }
  const Input& in = GetWorld().input();
  if (!in.typedText.empty() || in.backspaces > 0) Type(in.typedText, in.backspaces);
}

// --- finding elements -----------------------------------------------------------------

std::vector<UiElement*> CollectUi(World& world) {
  std::vector<Canvas*> canvases;
  for (GameObject* o : world.AllObjects())
    if (o->ActiveInHierarchy() && !o->BeingRemoved())
      if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) canvases.push_back(c);
  // The stable sort keeps canvases of equal order in the sequence AllObjects gave them; an
  // unstable one could let overlapping canvases trade places.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiElement*> out;
  for (Canvas* c : canvases) CollectElements(c->Object(), out, true);
  return out;
}

namespace {
// An interactable element on this object or on one of its parents up to the canvas.
UiElement* InteractableAround(GameObject& start) {
  for (GameObject* o = &start; o; o = o->ParentPtr()) {
    for (auto& c : o->Components())
      if (auto* e = As<UiElement>(*c); e && e->Interactable()) return e;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}
}  // namespace

// Goes from the last drawn to the first, so the first match is the topmost. The order range is
// half-open, which lets TapAt split the canvases at one value without testing any twice.
UiElement* UiElementAt(World& world, Vec2 screen, int minOrder, int maxOrder) {
  auto all = CollectUi(world);
  Vec2 view = world.input().viewSize;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    UiElement* e = *it;
    if (!e->Interactable() && !e->BlocksPresses()) continue;
    const Canvas* canvas = e->OwnerCanvas();
    if (!canvas || canvas->sortingOrder < minOrder || canvas->sortingOrder >= maxOrder) continue;
    auto r = e->ScreenRect(view);
    if (!r || !r->Contains(screen)) continue;
    if (e->Interactable()) return e;
    // A blocking picture passes its press to an interactable element on its own object or an
    // ancestor; otherwise it is returned itself and so stops the search.
    UiElement* owner = InteractableAround(e->Object());
    return owner ? owner : e;
  }
  return nullptr;
}

// A real screen position wins over a world point. The world point needs a main camera to be
// projected, and without one there is no answer.
std::optional<Vec2> PointerScreen(World& world) {
  const Input& in = world.input();
  if (in.pointerScreenValid) return in.pointerScreen;
  if (!in.pointerWorldValid) return std::nullopt;
  const Camera* cam = MainCameraOf(world);
  if (!cam) return std::nullopt;
  return cam->WorldToScreen(in.pointerWorld, in.viewSize);
}

// --- UTF-8 ----------------------------------------------------------------------------

namespace {
// Bytes of the form 10xxxxxx continue a character; in "é" (C3 A9) only A9 matches.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

// Drops the trailing continuation bytes and then the lead byte, so "é" goes in one call. Empty
// text stays empty.
void Utf8PopBack(std::string& s) {
  while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// Cuts where character n + 1 begins, never inside one: for "aéb" and n = 2 it stops at "b" and
// returns 3 bytes. Shorter text comes back whole.
std::string Utf8Prefix(const std::string& s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
      if (count == n) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}

}  // namespace tf
