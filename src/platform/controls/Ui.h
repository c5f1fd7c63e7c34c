// The user-interface overlay, drawn in screen space above the world: a Canvas object and its
// element children (buttons, text fields, images, labels).
//
// Canvas pixels: a canvas maps its reference resolution (1280x720 by default) onto the main
// camera's picture (or the whole window without a camera), matching heights. An element's
// local position is in canvas pixels, x to the right and y up, from its parent element's
// centre (the canvas centre for direct children); local scale multiplies down the tree. The
// canvas object's own transform does not matter. Rotations are not applied to the overlay.
//
// Presses: a press that begins over a shown, interactable element goes to it (the topmost
// one, in drawing order), unless something drawn above its canvas has it (controls/Tap.h).
// An image catches presses too (unless told not to): over a button's own picture or a picture
// inside a button the press goes to that button; over any other picture (a panel) it goes
// nowhere, so controls behind a panel cannot be pressed through it. Labels do not catch
// presses.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/draw/Render.h"
#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"

namespace tf {

class World;
class UiElement;

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;  // canvases with a larger order are drawn above
  // Laid over the whole window, the camera's bars and the strip the world keeps at the bottom
  // included (only the platform's own overlays, such as the ads', which draw that strip).
  bool overReservedStrip = false;
  TF_COMPONENT(Canvas, referenceResolution, sortingOrder, overReservedStrip)

  // The screen rectangle the canvas covers and its screen pixels per canvas pixel.
  ViewRect Area(Vec2 viewSize) const;
  float Scale(Vec2 viewSize) const;
  // Canvas pixels (from the centre, y up) to screen pixels, and back.
  Vec2 ToScreen(Vec2 canvasPoint, Vec2 viewSize) const;
  Vec2 FromScreen(Vec2 screen, Vec2 viewSize) const;

  void Update() override;  // hands a beginning press to the element under it
};

// What every overlay element shares: its size and its place on the canvas.
class UiElement : public Component {
 public:
  Vec2 size{160, 48};  // canvas pixels
  TF_FIELDS(size)

  // The canvas this element belongs to (the nearest ancestor with one), or nullptr.
  Canvas* OwnerCanvas() const;
  // The element's rectangle on screen; nullopt when it is not under a canvas.
  std::optional<ViewRect> ScreenRect(Vec2 viewSize) const;
  // The element's centre in canvas pixels and its scale, through its parents.
  Vec2 CanvasPosition(Vec2* scale = nullptr) const;

  // Catches presses now (shown, enabled and switched on).
  virtual bool Interactable() const { return false; }
  // Stops presses from reaching what lies under it, without acting on them.
  virtual bool BlocksPresses() const { return false; }
  virtual void OnPress() {}
};

// Sends a named message when pressed: to `target`, or to its own object without one.
class Button : public UiElement {
 public:
  bool interactable = true;
  ObjectRef target;
  std::string message;
  std::string argument;      // none when empty
  std::string argumentType;  // "string" (default), "int", "float" or "object" (a name to find)
  TF_COMPONENT_OF(Button, UiElement, interactable, target, message, argument, argumentType)
  static void Messages(auto& type) { type.Message("Click", &Button::Click); }

  bool Interactable() const override;
  void OnPress() override;
  // Presses the button as a click would, whatever its state (scripts, tests).
  void Click();
  // What a click sends, for the check when the scene loads.
  DataMessage SentMessage() const;
  int ClickCount() const { return state_.value.clicks; }
  // Seconds of unscaled time since the last click (large when never clicked).
  float SinceClick() const;

 private:
  struct State {
    int clicks = 0;
    double clickedAt = -1e9;
  };
  Transient<State> state_;
};

// A one-line text field: focused by a press on it, typed into through the window's text
// input (UTF-8), a backspace removes one whole character. The limit counts characters.
class InputField : public UiElement {
 public:
  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // 0: no limit
  float fontSize = 28;     // canvas pixels
  Color textColor{0.1f, 0.1f, 0.12f, 1};
  Color placeholderColor{0.45f, 0.45f, 0.5f, 1};
  Color backgroundColor{0.95f, 0.95f, 0.97f, 1};
  bool interactable = true;
  TF_COMPONENT_OF(InputField, UiElement, text, placeholder, characterLimit, fontSize, textColor, placeholderColor,
                  backgroundColor, interactable)
  static void Messages(auto& type) { type.Message("Focus", &InputField::Focus); }

  bool Interactable() const override;
  void OnPress() override { Focus(); }
  void Focus();
  void Blur() { state_.value.focused = false; }
  bool IsFocused() const { return state_.value.focused; }
  // Applies one frame of typing: `backspaces` deletions, then the typed text up to the limit.
  void Type(const std::string& typed, int backspaces);

  void Update() override;
  void OnActiveChanged(bool active) override {
    if (!active) Blur();
  }

 private:
  struct State {
    bool focused = false;
  };
  Transient<State> state_;
};

// A picture or a plain rectangle; `fillAmount` shows only its left part (a fill bar).
class Image : public UiElement {
 public:
  Sprite sprite;  // none: a plain rectangle of `color`
  Color color{1, 1, 1, 1};
  float fillAmount = 1;  // 0 to 1, filled from the left
  bool catchesPresses = true;
  TF_COMPONENT_OF(Image, UiElement, sprite, color, fillAmount, catchesPresses)
  bool BlocksPresses() const override { return catchesPresses; }
};

// An overlay text label.
class Text : public UiElement {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 32;               // canvas pixels
  std::string alignment = "center";  // "left", "center" or "right" within the element
  bool bold = false;
  bool wrap = false;  // break long lines at the element's width
  TF_COMPONENT_OF(Text, UiElement, text, color, fontSize, alignment, bold, wrap)
};

// Every shown overlay element in drawing order: canvases by sorting order, then creation; in
// each canvas its tree depth first, parents before children.
std::vector<UiElement*> CollectUi(World& world);
// Where a press at a screen point goes among the canvases of sorting order `minOrder` up to
// (not including) `maxOrder`: the topmost interactable element there (through the picture it
// shows), a picture that only stops the press, or nullptr. What a press hits on the whole
// screen, the world too, is TapAt (controls/Tap.h).
UiElement* UiElementAt(World& world, Vec2 screen, int minOrder = std::numeric_limits<int>::min(),
                       int maxOrder = std::numeric_limits<int>::max());
// The pointer's screen position this frame: the real pointer, or the scripted world point
// seen through the main camera; nullopt when there is neither.
std::optional<Vec2> PointerScreen(World& world);

// UTF-8 helpers for text fields (by whole characters, never splitting one).
size_t Utf8Length(const std::string& s);
void Utf8PopBack(std::string& s);
// The first `n` characters of `s`.
std::string Utf8Prefix(const std::string& s, size_t n);

}  // namespace tf
