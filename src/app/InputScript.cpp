/*
 * Turns a text script into timed input for a headless run. Parsing stops at the first fault, so a
 * script loads whole or not at all, and the lines are then sorted by frame. Apply is called with
 * rising frame numbers; a cursor that never moves back walks the sorted lines and writes those due
 * into the world's input. Presses, the drop key, axes and seeking outlast the call that starts
 * them, so their state is kept in the object, and one object serves one run.
 */
#include "app/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/base/Log.h"
#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldByName.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
// Takes a whole word as a finite number. The end pointer must reach the end of the word, so "3x"
// is refused, and the finite test turns away "inf", "nan" and values too large for a float, such
// as "1e99".
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// The key errors print this list, but ParseKey compares against its own names, so a new key has to
// be added in both places.
constexpr const char* kKeyNames = "escape, mouse2down, mouse2up, drop, tab, backtab, left, right, up, down, enter";

// A key's name into its line; false for a name that is none.
bool ParseKey(const std::string& name, ScriptLine& s) {
  using Nav = Input::Navigation;
  static const std::pair<const char*, bool Nav::*> kNavigation[] = {
      {"tab", &Nav::next}, {"backtab", &Nav::previous}, {"left", &Nav::left},      {"right", &Nav::right},
      {"up", &Nav::up},    {"down", &Nav::down},        {"enter", &Nav::activate},
  };
  if (name == "escape")
    s.kind = ScriptLine::Kind::Escape;
  else if (name == "mouse2down")
    s.kind = ScriptLine::Kind::Mouse2Down;
  else if (name == "mouse2up")
    s.kind = ScriptLine::Kind::Mouse2Up;
  else if (name == "drop")
    s.kind = ScriptLine::Kind::Drop;
  else {
    auto it = std::find_if(std::begin(kNavigation), std::end(kNavigation), [&](auto& k) { return name == k.first; });
    if (it == std::end(kNavigation)) return false;
    s.kind = ScriptLine::Kind::Navigate;
    s.navigation.*(it->second) = true;
  }
  return true;
}

}  // namespace

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read input script " + path.string();
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path.string(), error);
}

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source, std::string& error) {
  InputScript script;
  script.source_ = source;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", source, number, what);
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    // Splitting into words would drop the '\r' of a Windows line end, but the text command keeps
    // the rest of the line as written and would carry it into the field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string frameText, verb;
    if (!(words >> frameText) || frameText[0] == '#') continue;
    ScriptLine s;
    s.sourceLine = number;
    // The word must be a number to its last character: "12" passes, while "12a", "1.5" and "+3"
    // fail, as does 0 because frames start at 1.
    auto [p, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), s.frame);
    if (ec != std::errc() || p != frameText.data() + frameText.size() || s.frame < 1)
      return fail("expected a frame number (1 or more) at the start, got \"" + frameText + "\"");
    if (!(words >> verb)) return fail("missing command after the frame number");
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    if (verb == "tap" || verb == "axis") {
      if (args.size() != 2) return fail(verb + " takes two numbers");
      float a, b;
      if (!ParseFloat(args[0], a) || !ParseFloat(args[1], b)) return fail(verb + " takes two numbers");
      s.kind = verb == "tap" ? ScriptLine::Kind::Tap : ScriptLine::Kind::Axis;
      if (verb == "axis" && !AxesInRange(a, b)) return fail("axis values lie in [-1, 1]");
      s.point = {a, b};
    } else if (verb == "seek") {
      if (!args.empty()) return fail("seek takes nothing");
      s.kind = ScriptLine::Kind::Seek;
    } else if (verb == "tapobj") {
      if (args.size() != 1) return fail("tapobj takes one object name");
      s.kind = ScriptLine::Kind::TapObject;
      s.name = args[0];
    } else if (verb == "key") {
      if (args.size() != 1) return fail(fmt::format("key takes one of {}", kKeyNames));
      if (!ParseKey(args[0], s)) return fail(fmt::format("unknown key \"{}\" ({})", args[0], kKeyNames));
    } else if (verb == "focuslost") {
      if (!args.empty()) return fail("focuslost takes nothing");
      s.kind = ScriptLine::Kind::FocusLost;
    } else if (verb == "text") {
      if (args.empty()) return fail("text takes an input field name and the text");
      s.kind = ScriptLine::Kind::Text;
      s.name = args[0];
      // The text is cut from the raw line, since splitting into words would lose its inner
      // spacing. The search starts past the verb, so a field called "text" is not found in the
      // command itself. In "10 text Name a  b" the verb is at 3, the search starts at 7, the name
      // is at 8, and the rest from 12 becomes "a  b". With nothing after the name the text is
      // empty, which clears the field.
      auto at = line.find(args[0], line.find(verb) + verb.size()) + args[0].size();
      std::string rest = line.substr(at);
      rest.erase(0, rest.find_first_not_of(" \t"));
      s.text = rest;
    } else {
      return fail("unknown command \"" + verb + "\" (tap, tapobj, axis, seek, key, focuslost, text)");
    }
    script.lines_.push_back(std::move(s));
  }
  // Apply walks the lines once from front to back and needs rising frames. The stable sort keeps
  // lines of one frame in file order, so the later of two axis lines wins.
  std::stable_sort(script.lines_.begin(), script.lines_.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  return script;
}

namespace {

// Closer than this the hero circles its target instead of flying straight at it.
constexpr float kCircleWithin = 4;
// The hero turns the other way round its target after this many frames.
constexpr int64_t kCircleTurnFrames = 300;

// The hero flies at the weakest living enemy (the nearest of equals), then circles it so the
// weapon on its rope whips round into it.
Vec2 SeekAxes(World& world, int64_t frame) {
  ObjectRef manager = world.Find(objects::MainConfig);
  const MainConfig* config = manager ? manager->GetComponent<MainConfig>() : nullptr;
  if (!config || config->players.empty() || !config->players.front()) return {0, 0};
  Vec2 me = config->players.front()->Position().xy();
  float bestScore = std::numeric_limits<float>::max(), best = 0;
  Vec2 aim;
  for (const ObjectRef& p : config->players) {
    if (!p || p == config->players.front() || !p->ParentPtr()) continue;
    const Stats* stats = p->ParentPtr()->GetComponent<Stats>();
    if (!stats || stats->hp <= 0) continue;
    float d = Distance(p->Position().xy(), me);
    // One point of health weighs as much as 100 units of distance: 10 hp at distance 50 scores
    // 1050 and beats 11 hp at distance 5, which scores 1105.
    float score = stats->hp * 100 + d;
    if (score < bestScore) bestScore = score, best = d, aim = p->Position().xy();
  }
  if (bestScore == std::numeric_limits<float>::max()) return {0, 0};
  // `best` is the distance, so this is a unit vector; the lower bound avoids a division by zero
  // when hero and target coincide.
  Vec2 to = (aim - me) / std::max(best, 0.001f);
  // A quarter turn of `to` whose sense flips with the frame count: frames 0 to 299 use the second
  // form, 300 to 599 the first.
  Vec2 side = (frame / kCircleTurnFrames) % 2 ? Vec2{to.y, -to.x} : Vec2{-to.y, to.x};
  // While circling, the small share of `to` keeps pulling the hero inward. With the target along
  // (1, 0) at frame 100, `side` is (0, 1) and the axes become (0.3, 0.9).
  Vec2 dir = best > kCircleWithin ? to : side * 0.9f + to * 0.3f;
  return {std::clamp(dir.x, -1.0f, 1.0f), std::clamp(dir.y, -1.0f, 1.0f)};
}

}  // namespace

void InputScript::Apply(World& world, int64_t frame) {
  Input& in = world.mutableInput();
  // A scripted press lasts one frame, and the next call ends it. This runs before the lines are
  // read, so a tap on the very next frame can still begin a new press.
  if (releaseNext_) {
    in.pressHeld = false;
    in.pressEnded = true;
    releaseNext_ = false;
  }
  auto press = [&](Vec2 p) {
    in.pressBegan = true;
    in.pressHeld = true;
    in.pointerWorld = p;
    in.pointerWorldValid = true;
    in.pointerScreenValid = false;  // the overlay works the screen point out through the camera
    releaseNext_ = true;
  };
  // The drop key is let go once the game has run a physics step with it down (the weapon is
  // dropped in the step); a paused game keeps it down.
  if (dropSince_ && world.time().time >= *dropSince_ + world.time().fixedDeltaTime) {
    in.secondaryHeld = false;
    dropSince_.reset();
  }
  for (; next_ < lines_.size() && lines_[next_].frame <= frame; ++next_) {
    const ScriptLine& s = lines_[next_];
    // Lines for frames already gone by are used up without effect: if the first call is for frame
    // 10, a line for frame 4 does nothing.
    if (s.frame < frame) continue;
    std::string where = fmt::format("{}:{}", source_, s.sourceLine);
    switch (s.kind) {
      case ScriptLine::Kind::Tap:
        press(s.point);
        break;
      case ScriptLine::Kind::TapObject: {
        ObjectRef o = world.FindPath(s.name);
        if (!o) {
          LogLine(fmt::format("{}: tapobj: no shown object named \"{}\" at frame {}", where, s.name, frame));
          break;
        }
        if (auto* ui = o->GetComponent<UiElement>())
          if (auto rect = ui->ScreenRect(in.viewSize)) {
            // An overlay control is pressed on screen; the world point is what lies behind it.
            Vec2 screen = rect->Center();
            Vec2 behind = screen;
            if (ObjectRef cam = world.MainCamera())
              if (auto* camera = cam->GetComponent<Camera>()) behind = camera->ScreenToWorld(screen, in.viewSize);
            press(behind);
            in.pointerScreen = screen;
            // Must follow press(), which marks the screen point as invalid.
            in.pointerScreenValid = true;
            break;
          }
        auto* c = o->GetComponent<Collider2D>();
        press(c ? c->WorldCenter() : o->Position().xy());
        break;
      }
      case ScriptLine::Kind::Axis:
        haveAxes_ = true;
        // Ends a seek, which would otherwise overwrite these axes after the loop.
        seeking_ = false;
        axes_ = s.point;
        break;
      case ScriptLine::Kind::Seek:
        seeking_ = true;
        break;
      case ScriptLine::Kind::Escape:
        in.backPressed = true;
        break;
      case ScriptLine::Kind::Mouse2Down:
        // Stays down until a mouse2up line or the release of a drop key, since both share this
        // flag.
        in.secondaryHeld = true;
        break;
      case ScriptLine::Kind::Mouse2Up:
        in.secondaryHeld = false;
        break;
      case ScriptLine::Kind::Drop:
        in.secondaryHeld = true;
        dropSince_ = world.time().time;
        break;
      case ScriptLine::Kind::Navigate: {
        const Input::Navigation& n = s.navigation;
        Input::Navigation& to = in.navigation;
        // Merged rather than assigned, so several key lines in one frame all count.
        to.next |= n.next, to.previous |= n.previous, to.left |= n.left, to.right |= n.right;
        to.up |= n.up, to.down |= n.down, to.activate |= n.activate;
        break;
      }
      case ScriptLine::Kind::FocusLost:
        in.focusLost = true;
        break;
      case ScriptLine::Kind::Text: {
        ObjectRef o = world.Find(s.name);
        Component* field = o ? o->GetComponentByTypeName("InputField") : nullptr;
        if (!field) {
          LogLine(fmt::format("{}: text: no shown input field named \"{}\" at frame {}", where, s.name, frame));
          break;
        }
        if (std::string* text = FieldByName<std::string>(*field, "text")) *text = s.text;
        break;
      }
    }
  }
  if (seeking_) {
    haveAxes_ = true;
    axes_ = SeekAxes(world, frame);
  }
  // Until the script gives axes, the input's own values are left alone; from then on they are
  // overwritten on each call.
  if (haveAxes_) {
    in.horizontal = axes_.x;
    in.vertical = axes_.y;
  }
}

}  // namespace tf
