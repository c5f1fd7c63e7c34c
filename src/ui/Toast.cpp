/*
 * Shows messages through one named object that is reused: ShowToast finds or builds it, then sets
 * its time, height and text, and ToastText walks the same child names to read it back. Update
 * counts the time down and destroys the object. GoodsName, Amount and CostSaid build both
 * languages side by side, so the choice of language waits until ShowToast.
 */
#include "ui/Toast.h"

#include <fmt/format.h>

#include "platform/controls/Ui.h"
#include "platform/scene/World.h"
#include "ui/Language.h"

namespace tf {

namespace {
// ShowToast and ToastText look the message up by this name, and ShowToast expects a Toast
// component on what it finds.
constexpr std::string_view kToastObject = "toast";
// Over the game's canvases and pop-ups (up to the quit question's 90), under an ad (900).
constexpr int kToastOrder = 800;
constexpr Vec2 kStripSize{1040, 64};
constexpr float kStripY = 232;          // canvas pixels above the middle: under the top bar, over a screen's title
constexpr float kStayingStripY = -230;  // a battle's result: under its end screen's panel
constexpr float kFontSize = 28;         // a capital stands 17.5 px at 720 lines
constexpr Color kStripColor{0.06f, 0.08f, 0.14f, 1};  // opaque: what it covers does not show through
constexpr Color kTextColor{1, 0.92f, 0.6f, 1};

struct Name {
  std::string_view key, en, ru;
};
constexpr Name kNames[] = {
    {"gold", "gold", "золота"},
    {"gem", "gems", "кристаллов"},
    {"wood", "wood", "дерева"},
    {"iron", "iron", "железа"},
    {"rock", "stone", "камня"},
    {"powder", "powder", "пороха"},
    {"lava", "lava", "лавы"},
    {"diamond", "diamonds", "алмазов"},
    {"fireRune", "fire runes", "рун огня"},
    {"starRune", "star runes", "рун звезды"},
    {"lightningRune", "lightning runes", "рун молнии"},
    {"sunRune", "sun runes", "рун солнца"},
    {"waterRune", "water runes", "рун воды"},
    {"scrollUpgrade", "upgrade scrolls", "свитков улучшения"},
};
}  // namespace

Said& Said::operator+=(const Said& more) {
  en += more.en;
  ru += more.ru;
  return *this;
}
Said operator+(Said a, const Said& b) { return a += b; }

void Toast::Update() {
  // A time of 0 or less on entry means the message stays, so a countdown that reaches 0 must
  // destroy the object in that same frame.
  if (left <= 0) return;
  if ((left -= GetWorld().time().unscaledDeltaTime) > 0) return;
  GetWorld().Destroy(Object().Ref());
}

void ShowToast(World& w, const Said& said, float seconds) {
  const std::string& text = PlayerLanguage(w) == "ru" ? said.ru : said.en;
  ObjectRef toast = w.Find(kToastObject);
  // Built only when none is found; a later message keeps the object and restarts its countdown.
  if (!toast) {
    toast = w.CreateObject(std::string(kToastObject));
    toast->AddComponent<Canvas>().sortingOrder = kToastOrder;
    toast->AddComponent<Toast>();
    ObjectRef strip = w.CreateObject("toastStrip", toast);
    Image& back = strip->AddComponent<Image>();
    back.size = kStripSize;
    back.color = kStripColor;
    back.catchesPresses = false;
    ObjectRef label = w.CreateObject("toastText", strip);
    Text& t = label->AddComponent<Text>();
    t.size = kStripSize;
    t.fontSize = kFontSize;
    t.bold = true;
    t.wrap = true;
    t.color = kTextColor;
  }
  toast->GetComponent<Toast>()->left = seconds;
  // Set on each call, since a reused strip may stand at the other height: 2.5 seconds puts it at
  // 232, 0 seconds at -230.
  toast->FindChild("toastStrip")->SetLocalPosition({0, seconds > 0 ? kStripY : kStayingStripY, 0});
  World::RequireOn<Text>(*toast->FindChild("toastStrip")->FindChild("toastText")).text = text;
}

std::string ToastText(World& w) {
  ObjectRef toast = w.Find(kToastObject);
  if (!toast) return "";
  ObjectRef strip = toast->FindChild("toastStrip");
  ObjectRef label = strip ? strip->FindChild("toastText") : ObjectRef{};
  const Text* t = label ? label->GetComponent<Text>() : nullptr;
  return t ? t->text : "";
}

Said GoodsName(std::string_view key) {
  for (const Name& n : kNames)
    if (n.key == key) return {std::string(n.en), std::string(n.ru)};
  // An unknown key stands for itself in both languages.
  return {std::string(key), std::string(key)};
}

Said Amount(std::string_view key, int amount) {
  const Said name = GoodsName(key);
  // The plus sign is printed too, so 50 gives "+50 " and 0 gives "+0 ".
  const std::string n = fmt::format("{:+d} ", amount);
  return {n + name.en, n + name.ru};
}

Said CostSaid(std::span<const currency::Cost> price) {
  Said out;
  // Prices are held as positive amounts and negated here to read as payments. Each part brings its
  // own leading comma, so the result can follow other text: 100 gold and 0 gems give ", -100
  // gold".
  for (const currency::Cost& p : price)
    if (p.amount > 0) out += Said{", ", ", "} + Amount(p.key, -p.amount);
  return out;
}

}  // namespace tf
