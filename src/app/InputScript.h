// Scripted input for headless runs: frame-numbered lines, frames counted from 1.
//   F tap X Y            a press begins at frame F at world point (X, Y)
//   F tapobj NAME        a press at the named object's collider centre (its position without one)
//   F axis H V           joystick axes from frame F on
//   F seek               from frame F on (until the next axis line) the hero flies at the
//                        weakest enemy and circles it, whipping the weapon round into it
//   F key escape         the back key
//   F key mouse2down     the secondary mouse button goes down (mouse2up: up)
//   F key drop           the drop key, held until a physics step has read it
//   F key tab            the keyboard focus: tab, backtab (Shift+Tab), left, right, up, down,
//                        enter (presses the focused control)
//   F focuslost          the window loses the keyboard focus (the player turned to another window)
//   F text NAME TEXT...  the text of the named input field becomes TEXT
// Blank lines and lines starting with "#" are ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/input/Input.h"

namespace tf {

class World;

struct ScriptLine {
  enum class Kind { Tap, TapObject, Axis, Seek, Escape, Mouse2Down, Mouse2Up, Drop, Navigate, FocusLost, Text };
  int64_t frame = 0;
  Kind kind = Kind::Tap;
  Vec2 point;
  std::string name;
  std::string text;
  Input::Navigation navigation;  // Navigate: the one key
  int sourceLine = 0;
};

class InputScript {
 public:
  // Reads and checks the whole script; on a fault `error` names file and line.
  static std::optional<InputScript> Load(const std::filesystem::path& path, std::string& error);
  static std::optional<InputScript> Parse(const std::string& text, const std::string& source, std::string& error);

  // Sets the world's input for frame `frame` (call before World::Frame).
  void Apply(World& world, int64_t frame);
  const std::vector<ScriptLine>& Lines() const { return lines_; }

 private:
  std::vector<ScriptLine> lines_;
  std::string source_;
  size_t next_ = 0;
  bool releaseNext_ = false;
  std::optional<double> dropSince_;  // the game time the drop key went down
  bool haveAxes_ = false;
  bool seeking_ = false;
  Vec2 axes_;
};

}  // namespace tf
