/*
 * Records a battle as its starting state plus the time and input of its frames, and plays it back
 * by feeding the same values to a world set up alike. BattleRecorder hooks scene loads: a load
 * ends the running recording and, unless it is the main menu, starts the next; Frame appends
 * entries, and End digests the world's dump and saves. The frame stream stores changes only, so
 * EncodeFrames and DecodeFrames must carry the same running state in the same order. ReplayPlayer
 * needs SetUp before the recorded scene is loaded, then Step per frame, then Matches to compare
 * the digests.
 */
#include "app/Replay.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/services/DataPaths.h"

namespace tf {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// DecodeRecording skips exactly these nine bytes, the newline included, before it reads the
// header's length.
constexpr std::string_view kMagic = "TFREPLAY\n";
// The frame stream's own layout; a recording whose layout we do not know is refused.
constexpr int kFormat = 1;
// The main menu is no battle and is not recorded.
constexpr std::string_view kMenuScene = "MainMenu";
// A recording this long is not one of ours (a battle of hours is a few megabytes).
constexpr uint32_t kMaxSection = 256u << 20;

// Bounds of a recording's start: a battle begun after years of play is still one of ours.
constexpr double kMostStartSeconds = 1e9;
constexpr int64_t kMostStartFrame = int64_t{1} << 53;  // whole in a JSON number, far from overflow
// The game runs its clock at real speed or stops it; a faster one would pile up physics steps.
constexpr double kMostTimeScale = 1;
constexpr double kMostAdSeconds = 600;  // as the ads settings file allows
constexpr float kMostViewPixels = 16384;
constexpr float kMostPixelOrPoint = 1e7;  // a pointer's screen pixel or world point
// A recording's frames: 77 hours at 60 frames a second.
constexpr int64_t kMostFrames = int64_t{1} << 24;

// The flags byte of a stored frame.
enum FrameFlag : uint8_t {
  // The bits also give the order in which the fields follow in the stream, and they are stored in
  // files, so moving one changes the layout kFormat stands for. A frame in which nothing changed
  // is the single byte 0.
  kDt = 1,
  kPointerScreen = 2,
  kPointerWorld = 4,
  kAxes = 8,
  kKeyAxes = 16,
  kButtons = 32,
  kViewSize = 64,
  kMore = 128,  // a second flags byte follows
};
// This byte directly follows the flags byte, and is written only when one of its bits is set.
enum MoreFlag : uint8_t {
  kText = 1,
  kFollowToggled = 2,  // the world point starts (or stops) following the screen point
};

// A NaN fails these comparisons, so it counts as out of bounds.
bool InBounds(Vec2 v, float least, float most) { return v.x >= least && v.x <= most && v.y >= least && v.y <= most; }

// Compares bit patterns, not values: 0 and -0 differ here, and a NaN equals itself. A replay must
// feed back the very same bits, since a tiny difference can grow over a battle.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(Vec2 a, Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

// Packs eight on/off inputs into a byte, pressBegan in bit 0 up to focusLost in bit 7. A held
// press with a valid screen point gives 2 + 8 = 10. The byte is stored in the frames and in the
// header, so the places of the bits are part of the file layout.
uint8_t Buttons(const Input& in) {
  return static_cast<uint8_t>(in.pressBegan | in.pressHeld << 1 | in.pressEnded << 2 | in.pointerScreenValid << 3 |
                              in.pointerWorldValid << 4 | in.secondaryHeld << 5 | in.backPressed << 6 |
                              in.focusLost << 7);
}
// The masks must mirror the shifts in Buttons: bit n there is the mask 1 << n here.
void SetButtons(Input& in, uint8_t b) {
  in.pressBegan = b & 1;
  in.pressHeld = b & 2;
  in.pressEnded = b & 4;
  in.pointerScreenValid = b & 8;
  in.pointerWorldValid = b & 16;
  in.secondaryHeld = b & 32;
  in.backPressed = b & 64;
  in.focusLost = b & 128;  // pauses a battle: recordings made before it never set it
}

constexpr double kTick = 1e-5;  // frame times kept to whole ticks
// PutDt, Reader::Dt and QuantiseFrameTime share this one conversion, so the same tick count gives
// the same float bits in each of them.
float FromTicks(uint64_t ticks) { return static_cast<float>(static_cast<double>(ticks) * kTick); }

// Low byte first by shifting, so the file does not depend on the byte order of the host.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}
// Stores the bit pattern, which keeps -0 and NaN as they are.
void PutFloat(std::string& out, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}
void PutVec(std::string& out, Vec2 v) {
  PutFloat(out, v.x);
  PutFloat(out, v.y);
}
// Seven bits to a byte, lowest group first; the top bit says that another byte follows. 300
// becomes 0xAC 0x02, and values below 128 take one byte.
void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}
// A frame time: whole ticks in a varint (a window's), else 0 and the float itself.
void PutDt(std::string& out, float dt) {
  // The tick form is taken only if it reads back to the same bits. The count is stored plus one
  // because 0 announces the raw float: 0.01667 s is 1667 ticks, stored as 1668 in two bytes, while
  // a time that is off the ticks takes five. A NaN fails t >= 0 and goes out as a float.
  double t = std::round(static_cast<double>(dt) / kTick);
  if (t >= 0 && t < 4e9 && SameBits(FromTicks(static_cast<uint64_t>(t)), dt)) {
    PutVarint(out, static_cast<uint64_t>(t) + 1);
  } else {
    PutVarint(out, 0);
    PutFloat(out, dt);
  }
}
// A pixel coordinate: whole eighths of a pixel in a zigzag varint (a mouse's), else 0 and the float.
void PutPixel(std::string& out, float x) {
  // The short form must give back the same bits: 100.5 is 804 eighths, zigzagged to 1608 and
  // stored as 1609, as 0 again announces the float. A number with its sign bit set, -0 included,
  // takes the float form.
  double e = std::round(static_cast<double>(x) * 8);
  if (std::abs(e) < 1e7 && SameBits(static_cast<float>(e / 8), x) && !std::signbit(x)) {
    int64_t k = static_cast<int64_t>(e);
    PutVarint(out, (static_cast<uint64_t>(k) << 1 ^ static_cast<uint64_t>(k >> 63)) + 1);
  } else {
    PutVarint(out, 0);
    PutFloat(out, x);
  }
}

// Takes values off the front of a byte view it does not own, so the bytes must outlive it. A read
// returns false when the bytes run out; one made of several parts may have moved the position by
// then, so a caller has to give up at the first false.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool U8(uint8_t& v) {
    if (pos_ + 1 > s_.size()) return false;
    v = static_cast<uint8_t>(s_[pos_++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (pos_ + 4 > s_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Float(float& f) {
    uint32_t v;
    if (!U32(v)) return false;
    std::memcpy(&f, &v, 4);
    return true;
  }
  bool Vec(Vec2& v) { return Float(v.x) && Float(v.y); }
  bool Varint(uint64_t& v) {
    v = 0;
    // Ten bytes at most, with shifts from 0 to 63. A tenth byte that still announces another is
    // refused, since its successor would be shifted out of the 64 bits.
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b;
      if (!U8(b)) return false;
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Dt(float& dt) {
    uint64_t v;
    if (!Varint(v)) return false;
    if (v == 0) return Float(dt);
    // Takes off the one that PutDt added: 1668 is 1667 ticks.
    dt = FromTicks(v - 1);
    return true;
  }
  bool Pixel(float& x) {
    uint64_t v;
    if (!Varint(v)) return false;
    if (v == 0) return Float(x);
    uint64_t z = v - 1;
    // Undoes the zigzag: an even z is z / 2, an odd one a negative number. 1608 gives 804 and so
    // 100.5 pixels; 5 would give 2 ^ -1 = -3.
    int64_t k = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
    x = static_cast<float>(static_cast<double>(k) / 8);
    return true;
  }
  bool Pixels(Vec2& p) { return Pixel(p.x) && Pixel(p.y); }
  bool Bytes(size_t n, std::string& out) {
    if (pos_ + n > s_.size()) return false;
    out.assign(s_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ == s_.size(); }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// Writes each frame as its difference from the one before. The frame time and the follow state are
// compared here; the input fields rely on the `changed` bits the recorder set. Three frames of
// 0.01667 s without any input take 3 + 1 + 1 = 5 bytes.
std::string EncodeFrames(const std::vector<RecordedFrame>& frames) {
  using F = RecordedFrame;
  std::string out;
  out.reserve(frames.size() * 4);
  // What the decoder holds before the first frame: both must begin from the same values, or the
  // first frame's difference is read wrongly.
  float dt = 0;
  bool follow = false;
  for (const RecordedFrame& f : frames) {
    const Input& a = f.input;
    uint8_t flags = 0, more = 0;
    if (!SameBits(f.dt, dt)) flags |= kDt;
    if (f.changed & F::kPointerScreen) flags |= kPointerScreen;
    if (f.changed & F::kPointerWorld) flags |= kPointerWorld;
    if (f.changed & F::kAxes) flags |= kAxes;
    if (f.changed & F::kKeyAxes) flags |= kKeyAxes;
    if (f.changed & F::kButtons) flags |= kButtons;
    if (f.changed & F::kViewSize) flags |= kViewSize;
    if (f.changed & F::kText) more |= kText;
    // Stores that the state flipped, not what it is, so a long stretch of following costs nothing
    // after its first frame.
    if (f.worldFollowsScreen != follow) more |= kFollowToggled;
    if (more) flags |= kMore;
    out.push_back(static_cast<char>(flags));
    if (more) out.push_back(static_cast<char>(more));
    if (flags & kDt) PutDt(out, f.dt);
    if (flags & kPointerScreen) {
      PutPixel(out, a.pointerScreen.x);
      PutPixel(out, a.pointerScreen.y);
    }
    if (flags & kPointerWorld) PutVec(out, a.pointerWorld);
    if (flags & kAxes) PutVec(out, {a.horizontal, a.vertical});
    if (flags & kKeyAxes) PutVec(out, {a.keyHorizontal, a.keyVertical});
    if (flags & kButtons) out.push_back(static_cast<char>(Buttons(a)));
    if (flags & kViewSize) PutVec(out, a.viewSize);
    if (more & kText) {
      // The varint is unsigned: a negative count would turn into a huge one, so it is written as
      // 0.
      PutVarint(out, static_cast<uint64_t>(std::max(0, a.backspaces)));
      PutVarint(out, a.typedText.size());
      out += a.typedText;
    }
    dt = f.dt;
    follow = f.worldFollowsScreen;
  }
  return out;
}

// Rebuilds whole frames from the differences: `cur` carries the last known values from frame to
// frame, and a full copy of it is appended each time. It stops at the first faulty frame, with
// `error` counting frames from 1; `frames` then still holds those before it.
bool DecodeFrames(std::string_view bytes, size_t count, std::vector<RecordedFrame>& frames, std::string& error) {
  using F = RecordedFrame;
  Reader r(bytes);
  RecordedFrame cur;
  frames.clear();
  frames.reserve(std::min<size_t>(count, 1 << 16));  // the rest as the bytes bear them out
  for (size_t i = 0; i < count; ++i) {
    // Typed text and backspaces belong to one frame, unlike the axes or the pointer, so they must
    // not be carried into the next.
    cur.changed = 0;
    cur.input.typedText.clear();
    cur.input.backspaces = 0;
    uint8_t flags = 0, more = 0;
    // The reads follow the order of the writes in EncodeFrames. Once one fails, `ok` keeps the
    // later ones from running, and the frame is refused below.
    bool ok = r.U8(flags);
    if (ok && (flags & kMore)) ok = r.U8(more);
    if (ok && (flags & kDt)) ok = r.Dt(cur.dt);
    if (ok && (flags & kPointerScreen)) ok = r.Pixels(cur.input.pointerScreen), cur.changed |= F::kPointerScreen;
    if (ok && (flags & kPointerWorld)) ok = r.Vec(cur.input.pointerWorld), cur.changed |= F::kPointerWorld;
    if (ok && (flags & kAxes)) {
      Vec2 v;
      ok = r.Vec(v);
      cur.input.horizontal = v.x, cur.input.vertical = v.y;
      cur.changed |= F::kAxes;
    }
    if (ok && (flags & kKeyAxes)) {
      Vec2 v;
      ok = r.Vec(v);
      cur.input.keyHorizontal = v.x, cur.input.keyVertical = v.y;
      cur.changed |= F::kKeyAxes;
    }
    if (ok && (flags & kButtons)) {
      uint8_t b = 0;
      ok = r.U8(b);
      SetButtons(cur.input, b);
      cur.changed |= F::kButtons;
    }
    if (ok && (flags & kViewSize)) ok = r.Vec(cur.input.viewSize), cur.changed |= F::kViewSize;
    if (ok && (more & kText)) {
      uint64_t back = 0, len = 0;
      // Both counts stay below 1048576, so the backspaces fit an int and a damaged length cannot
      // ask for a huge text.
      ok = r.Varint(back) && r.Varint(len) && back < (1u << 20) && len < (1u << 20) &&
           r.Bytes(static_cast<size_t>(len), cur.input.typedText);
      cur.input.backspaces = static_cast<int>(back);
      cur.changed |= F::kText;
    }
    if (more & kFollowToggled) cur.worldFollowsScreen = !cur.worldFollowsScreen;
    if (!ok) {
      error = fmt::format("frame {} of {} is cut short", i + 1, count);
      return false;
    }
    // Written as a negated range so that a NaN is refused too; `cur.dt < 0 || cur.dt > 1` would
    // let it through.
    if (!(cur.dt >= 0 && cur.dt <= 1)) {
      error = fmt::format("frame {} has a frame time of {} s (0 to 1 s expected)", i + 1, cur.dt);
      return false;
    }
    // The checks look at the carried state after the frame's changes, before the frame is kept, so
    // a bad value is reported at the frame where it first stands.
    const Input& in = cur.input;
    const char* bad = nullptr;
    if (!AxesInRange(in.horizontal, in.vertical))
      bad = "joystick axes";
    else if (!AxesInRange(in.keyHorizontal, in.keyVertical))
      bad = "key axes";
    else if (!InBounds(in.pointerScreen, -kMostPixelOrPoint, kMostPixelOrPoint))
      bad = "pointer's screen point";
    else if (!InBounds(in.pointerWorld, -kMostPixelOrPoint, kMostPixelOrPoint))
      bad = "pointer's world point";
    else if (!InBounds(in.viewSize, 1, kMostViewPixels))
      bad = "view size";
    if (bad) {
      error = fmt::format("frame {} has its {} out of range or not a number", i + 1, bad);
      return false;
    }
    frames.push_back(cur);
  }
  // Bytes left over mean that the header's count and the stream disagree, so the frames read so
  // far cannot be trusted either.
  if (!r.AtEnd()) {
    error = fmt::format("{} bytes follow the last of its {} frames", bytes.size() - r.Pos(), count);
    return false;
  }
  return true;
}

// The plain fields of the objects kept across scene loads (references, sprites and lists of
// them are left out: what they point at is made again by the objects themselves).
class KeptWriter final : public FieldVisitor {
 public:
  json& out;
  // SaveKept sets this before it visits a component; it ends in "|", and the field's name is added
  // to make the key.
  std::string prefix;
  explicit KeptWriter(json& o) : out(o) {}
  void Visit(std::string_view n, bool& v) override { out[Key(n)] = v; }
  void Visit(std::string_view n, int& v) override { out[Key(n)] = v; }
  void Visit(std::string_view n, float& v) override { out[Key(n)] = v; }
  void Visit(std::string_view n, std::string& v) override { out[Key(n)] = v; }
  void Visit(std::string_view n, Vec2& v) override { out[Key(n)] = {v.x, v.y}; }
  void Visit(std::string_view n, Vec3& v) override { out[Key(n)] = {v.x, v.y, v.z}; }
  void Visit(std::string_view n, Color& v) override { out[Key(n)] = {v.r, v.g, v.b, v.a}; }
  void Visit(std::string_view, Sprite&) override {}
  void Visit(std::string_view, ObjectRef&) override {}
  void Visit(std::string_view, CompRefBase&, const CompRefType&) override {}
  void Visit(std::string_view, std::vector<ObjectRef>&) override {}
  void Visit(std::string_view n, std::vector<int>& v) override { out[Key(n)] = v; }
  void Visit(std::string_view n, std::vector<float>& v) override { out[Key(n)] = v; }
  void Visit(std::string_view n, std::vector<std::string>& v) override { out[Key(n)] = v; }
  void Visit(std::string_view, std::vector<Sprite>&) override {}
  // Lists of points are not kept either, here and in KeptReader alike.
  void Visit(std::string_view, std::vector<Vec2>&) override {}

 private:
  std::string Key(std::string_view n) const { return prefix + std::string(n); }
};

// Reads the fields back under the keys KeptWriter made. A field without an entry keeps the value
// it has. An entry of the wrong kind or length throws a json exception, which ReplayPlayer::SetUp
// catches; fields visited before it stay restored.
class KeptReader final : public FieldVisitor {
 public:
  const json& in;
  std::string prefix;
  explicit KeptReader(const json& j) : in(j) {}
  void Visit(std::string_view n, bool& v) override { Get(n, v); }
  void Visit(std::string_view n, int& v) override { Get(n, v); }
  void Visit(std::string_view n, float& v) override { Get(n, v); }
  void Visit(std::string_view n, std::string& v) override { Get(n, v); }
  void Visit(std::string_view n, Vec2& v) override {
    if (const json* j = Find(n)) v = {j->at(0).get<float>(), j->at(1).get<float>()};
  }
  void Visit(std::string_view n, Vec3& v) override {
    if (const json* j = Find(n)) v = {j->at(0).get<float>(), j->at(1).get<float>(), j->at(2).get<float>()};
  }
  void Visit(std::string_view n, Color& v) override {
    if (const json* j = Find(n))
      v = {j->at(0).get<float>(), j->at(1).get<float>(), j->at(2).get<float>(), j->at(3).get<float>()};
  }
  void Visit(std::string_view, Sprite&) override {}
  void Visit(std::string_view, ObjectRef&) override {}
  void Visit(std::string_view, CompRefBase&, const CompRefType&) override {}
  void Visit(std::string_view, std::vector<ObjectRef>&) override {}
  void Visit(std::string_view n, std::vector<int>& v) override { Get(n, v); }
  void Visit(std::string_view n, std::vector<float>& v) override { Get(n, v); }
  void Visit(std::string_view n, std::vector<std::string>& v) override { Get(n, v); }
  void Visit(std::string_view, std::vector<Sprite>&) override {}
  void Visit(std::string_view, std::vector<Vec2>&) override {}

 private:
  const json* Find(std::string_view n) const {
    auto it = in.find(prefix + std::string(n));
    return it == in.end() ? nullptr : &*it;
  }
  template <class T>
  void Get(std::string_view n, T& v) {
    if (const json* j = Find(n)) v = j->get<T>();
  }
};

// The topmost parent decides for the whole tree under it: a child's own setting does not matter,
// and trees whose root is an overlay are left out.
bool UnderKeptRoot(const GameObject& o) {
  const GameObject* root = &o;
  while (root->ParentPtr()) root = root->ParentPtr();
  return root->KeptOnLoad() && !root->Overlay();
}

// Each component's fields under "path|type#n|", and whether it had its first frame.
void SaveKept(World& world, json& out) {
  KeptWriter v(out);
  for (GameObject* o : world.AllObjects()) {
    if (!UnderKeptRoot(*o)) continue;
    // Numbers the components of one object from 0, whatever their type, so two of the same type
    // get different keys. The key therefore depends on the order of the components.
    int i = 0;
    for (auto& c : o->Components()) {
      v.prefix = fmt::format("{}|{}#{}|", o->Path(), c->TypeName(), i++);
      c->VisitFields(v);
      out[v.prefix + "@started"] = c->Started();
    }
  }
}
// Must walk the objects and number the components just as SaveKept does; a key that comes out
// differently is not found, and its field silently stays as it is.
void RestoreKept(World& world, const json& in) {
  KeptReader v(in);
  for (GameObject* o : world.AllObjects()) {
    if (!UnderKeptRoot(*o)) continue;
    int i = 0;
    for (auto& c : o->Components()) {
      v.prefix = fmt::format("{}|{}#{}|", o->Path(), c->TypeName(), i++);
      c->VisitFields(v);
      auto started = in.find(v.prefix + "@started");
      // Only a recorded true is acted on; a component that had not started is left as the world
      // has it.
      if (started != in.end() && started->get<bool>()) world.MarkStarted(*c);
    }
  }
}

// The header's fields, read by their dotted names ("start.timeScale") and range-checked before
// anything uses them; a fault names the field.
struct FieldFault {
  // DecodeRecording catches this and joins the two parts into a message such as: its "start.time"
  // is missing.
  std::string field, what;
};

class HeaderFields {
 public:
  explicit HeaderFields(const json& root) : root_(root) {}

  // Steps from object to object along the dots: "start.timeScale" looks up "start", then
  // "timeScale" in it. A fault bears the full dotted name, whichever step failed. Entries of a
  // list cannot be reached this way.
  const json& At(const std::string& name) const {
    const json* j = &root_;
    size_t from = 0;
    while (true) {
      size_t dot = name.find('.', from);
      std::string key = name.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
      if (!j->is_object() || !j->contains(key)) throw FieldFault{name, "is missing"};
      j = &(*j)[key];
      if (dot == std::string::npos) return *j;
      from = dot + 1;
    }
  }
  std::string Text(const std::string& name) const {
    const json& j = At(name);
    if (!j.is_string()) throw FieldFault{name, fmt::format("is {}, not a text", j.dump())};
    return j.get<std::string>();
  }
  bool Flag(const std::string& name) const {
    const json& j = At(name);
    if (!j.is_boolean()) throw FieldFault{name, fmt::format("is {}, not true or false", j.dump())};
    return j.get<bool>();
  }
  int64_t Whole(const std::string& name, int64_t least, int64_t most) const {
    return Whole(name, At(name), least, most);
  }
  // Takes the value itself and uses the name only for the message, which serves list entries that
  // At cannot reach.
  static int64_t Whole(const std::string& name, const json& j, int64_t least, int64_t most) {
    // The parser keeps large positive numbers unsigned; one above INT64_MAX would turn negative
    // when read as int64_t, so it is refused first. A number written as 4.0 is not an integer to
    // the parser and is refused as well.
    const bool whole =
        j.is_number_integer() && (j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(INT64_MAX) : true);
    if (!whole || j.get<int64_t>() < least || j.get<int64_t>() > most)
      throw FieldFault{name, fmt::format("is {} ({} to {} expected)", j.dump(), least, most)};
    return j.get<int64_t>();
  }
  double Real(const std::string& name, double least, double most) const { return Real(name, At(name), least, most); }
  static double Real(const std::string& name, const json& j, double least, double most) {
    // Anything that is not a number becomes a NaN, so the one range check below refuses it too.
    const double v = j.is_number() ? j.get<double>() : std::nan("");
    if (!(v >= least && v <= most))  // NaN and infinities fail too
      throw FieldFault{name, fmt::format("is {} ({} to {} expected)", j.dump(), least, most)};
    return v;
  }
  Vec2 Pair(const std::string& name, float least, float most) const {
    const json& j = At(name);
    if (!j.is_array() || j.size() != 2) throw FieldFault{name, fmt::format("is {}, not two numbers", j.dump())};
    return {static_cast<float>(Real(name, j[0], least, most)), static_cast<float>(Real(name, j[1], least, most))};
  }
  uint64_t Hex64(const std::string& name, const json& j) const {
    const std::string t = j.is_string() ? j.get<std::string>() : "";
    // Sixteen hexadecimal digits are just 64 bits, so after this check stoull can neither overflow
    // nor meet a character it does not know. A value that is not a text becomes the empty one and
    // fails here as well.
    if (t.empty() || t.size() > 16 || t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      throw FieldFault{name, fmt::format("is {}, not up to 16 hexadecimal digits", j.dump())};
    return std::stoull(t, nullptr, 16);
  }

 private:
  // Held by reference: the parsed header must outlive this object and the references At returns.
  const json& root_;
};

// The input as it stands before the first frame. Typed text and backspaces are not stored, since
// they last a single frame.
json InputJson(const Input& in) {
  return {{"pointerScreen", {in.pointerScreen.x, in.pointerScreen.y}},
          {"pointerWorld", {in.pointerWorld.x, in.pointerWorld.y}},
          {"buttons", Buttons(in)},
          {"viewSize", {in.viewSize.x, in.viewSize.y}},
          {"axes", {in.horizontal, in.vertical}},
          {"keyAxes", {in.keyHorizontal, in.keyVertical}}};
}
Input InputFrom(const HeaderFields& h) {
  Input in;
  in.pointerScreen = h.Pair("input.pointerScreen", -kMostPixelOrPoint, kMostPixelOrPoint);
  in.pointerWorld = h.Pair("input.pointerWorld", -kMostPixelOrPoint, kMostPixelOrPoint);
  // The range makes the cast to a byte lossless.
  SetButtons(in, static_cast<uint8_t>(h.Whole("input.buttons", 0, 255)));
  in.viewSize = h.Pair("input.viewSize", 1, kMostViewPixels);
  Vec2 a = h.Pair("input.axes", -1, 1), k = h.Pair("input.keyAxes", -1, 1);
  in.horizontal = a.x, in.vertical = a.y, in.keyHorizontal = k.x, in.keyVertical = k.y;
  return in;
}

json TimeJson(const Time& t) {
  return {{"time", t.time},
          {"unscaledTime", t.unscaledTime},
          {"frameCount", t.frameCount},
          {"timeScale", t.timeScale},
          {"fixedDeltaTime", t.fixedDeltaTime}};
}
// A time scale of 0 is allowed, as that is a stopped clock, but the physics step has a lower bound
// above 0.
Time TimeFrom(const HeaderFields& h) {
  Time t;
  t.time = h.Real("start.time", 0, kMostStartSeconds);
  t.unscaledTime = h.Real("start.unscaledTime", 0, kMostStartSeconds);
  t.frameCount = h.Whole("start.frameCount", 0, kMostStartFrame);
  t.timeScale = static_cast<float>(h.Real("start.timeScale", 0, kMostTimeScale));
  t.fixedDeltaTime = static_cast<float>(h.Real("start.fixedDeltaTime", 1e-4, 1));
  if (!(t.fixedDeltaTime > 0)) throw FieldFault{"start.fixedDeltaTime", "rounds to 0"};
  return t;
}

// Padded to 16 digits, so that digests can be compared as plain text: 255 gives 00000000000000ff.
// Hex64 reads it back.
std::string Hex(uint64_t v) { return fmt::format("{:016x}", v); }

json AdsJson(const AdsSettings& a) {
  return {{"appId", a.appId},
          {"bannerUnit", a.bannerUnit},
          {"interstitialUnit", a.interstitialUnit},
          {"rewardedUnit", a.rewardedUnit},
          {"showBanner", a.showBanner},
          {"fillRate", a.fillRate},
          {"loadDelay", a.loadDelay},
          {"interstitialLength", a.interstitialLength},
          {"videoLength", a.videoLength},
          {"autoClose", a.autoClose},
          {"seed", Hex(a.seed)}};
}
// Called only when the header's "ads" is not null, which is how a recording without ads settings
// is written.
AdsSettings AdsFrom(const HeaderFields& h) {
  AdsSettings a;
  a.appId = h.Text("ads.appId");
  a.bannerUnit = h.Text("ads.bannerUnit");
  a.interstitialUnit = h.Text("ads.interstitialUnit");
  a.rewardedUnit = h.Text("ads.rewardedUnit");
  a.showBanner = h.Flag("ads.showBanner");
  a.fillRate = h.Real("ads.fillRate", 0, 1);
  a.loadDelay = h.Real("ads.loadDelay", 0, kMostAdSeconds);
  a.interstitialLength = h.Real("ads.interstitialLength", 0, kMostAdSeconds);
  a.videoLength = h.Real("ads.videoLength", 0, kMostAdSeconds);
  a.autoClose = h.Flag("ads.autoClose");
  a.seed = h.Hex64("ads.seed", h.At("ads.seed"));
  return a;
}

// The 64-bit FNV-1a hash. Passing the last result as `h` continues it over another piece, as
// DataDigest does from file to file. The loop takes unsigned chars, so bytes above 127 hash the
// same whether or not char is signed.
uint64_t Fnv(std::string_view s, uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace

// Rounds to whole ticks, so that PutDt can store the time in its short form: 1/60 s becomes 1667
// ticks, 0.01667 s. Negative times and NaN give 0. For the recording to be exact, the battle must
// run on the rounded time, not on the one passed in.
float QuantiseFrameTime(float dt) { return FromTicks(static_cast<uint64_t>(std::max(0.0, std::round(dt / kTick)))); }

// End makes the recorded digest and Matches the replayed one through this function; a change to it
// makes recordings already saved fail to match.
std::string TextDigest(const std::string& text) { return Hex(Fnv(text)); }

namespace {
// The fonts and the icon change how the game looks, never how a battle goes: a new font keeps old recordings.
constexpr std::array kFoldersThatSteerNoBattle{"fonts", "icons"};
}  // namespace

// Hashes the path and then the content of each file found, so a renamed, edited, added or removed
// file changes the result. A folder that cannot be opened gives the digest of no files, not an
// error.
std::string DataDigest(const fs::path& dataDir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dataDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Depth 0 means directly in `dataDir`: a folder called "fonts" further down still counts.
    if (it.depth() == 0 && it->is_directory(ec) &&
        std::find(kFoldersThatSteerNoBattle.begin(), kFoldersThatSteerNoBattle.end(), it->path().filename().string()) !=
            kFoldersThatSteerNoBattle.end()) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Directory iteration has no fixed order, and the hash depends on the order, so the files are
  // sorted first.
  std::sort(files.begin(), files.end());
  uint64_t h = 0xcbf29ce484222325ull;
  for (auto& f : files) {
    // Relative and with forward slashes, so that the place where the data is installed does not
    // enter the digest.
    h = Fnv(fs::relative(f, dataDir, ec).generic_string(), h);
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    h = Fnv(ss.str(), h);
  }
  return Hex(h);
}

// Layout: the magic, the header's length and its JSON, the frames' unpacked and packed lengths,
// then the packed frames. The frames are encoded first because the header holds their checksum,
// which is taken over the unpacked bytes.
std::string EncodeRecording(const Recording& r) {
  std::string frames = EncodeFrames(r.frames);
  json profile = json::array();
  // A list of [key, value] pairs keeps the entries' order, and the JSON kind of the value keeps
  // their type: the number 5 and the text "5" come back as different entries.
  for (auto& e : r.profile) {
    if (e.isInt)
      profile.push_back({e.key, e.intValue});
    else
      profile.push_back({e.key, e.stringValue});
  }
  json header = {
      {"game", r.gameVersion},
      {"platform", r.platform},
      {"format", kFormat},
      {"data", r.dataDigest},
      {"scene", r.scene},
      {"random", {Hex(r.random[0]), Hex(r.random[1]), Hex(r.random[2]), Hex(r.random[3])}},
      {"clock", r.clock},
      {"start", TimeJson(r.startTime)},
      {"dropAfterStall", r.dropAfterStall},
      {"profile", profile},
      {"input", InputJson(r.input)},
      {"kept", r.kept},
      {"adsState", r.adsState},
      {"frames", r.frames.size()},
      {"framesCrc", crc32(0, reinterpret_cast<const Bytef*>(frames.data()), static_cast<uInt>(frames.size()))}};
  header["ads"] = r.ads ? AdsJson(*r.ads) : json(nullptr);
  if (r.hasEnd) header["end"] = {{"digest", r.endDigest}, {"leftScene", r.leftScene}};
  // Profile text may hold bytes that are not UTF-8 (outside editing): they are written replaced,
  // as the menu's dump shows them, rather than ending the battle's recording.
  std::string head = header.dump(-1, ' ', false, json::error_handler_t::replace);
  // compressBound gives the size needed at worst; compress2 replaces it with the size actually
  // used, and the buffer is then cut to that.
  uLongf packedSize = compressBound(frames.size());
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(frames.data()),
            frames.size(), 9);
  packed.resize(packedSize);
  std::string out(kMagic);
  PutU32(out, static_cast<uint32_t>(head.size()));
  out += head;
  PutU32(out, static_cast<uint32_t>(frames.size()));
  PutU32(out, static_cast<uint32_t>(packed.size()));
  out += packed;
  return out;
}

// Gives a whole recording or nothing, with `error` beginning with `source`. Version, platform and
// layout are checked before the other header fields, so a recording from elsewhere is refused for
// that reason and not for some field that differs. The frames are unpacked only once the header
// holds up.
std::optional<Recording> DecodeRecording(const std::string& bytes, const std::string& source, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = fmt::format("{}: {}", source, what);
    return std::nullopt;
  };
  if (!std::string_view(bytes).starts_with(kMagic))
    return fail("not a Tetherfight recording (it does not begin with \"TFREPLAY\")");
  Reader r(std::string_view(bytes).substr(kMagic.size()));
  uint32_t headSize = 0;
  std::string head;
  // The length is checked against the limit and against the bytes that are there before anything
  // is copied.
  if (!r.U32(headSize) || headSize > kMaxSection || !r.Bytes(headSize, head))
    return fail("the recording is cut short in its header");
  json h;
  try {
    h = json::parse(head);
  } catch (const json::exception& e) {
    return fail(fmt::format("its header is not JSON ({})", e.what()));
  }
  Recording rec;
  uint32_t crc = 0;
  uint64_t count = 0;
  try {
    HeaderFields f(h);
    rec.gameVersion = f.Text("game");
    // Another version may play the same input differently: refused before anything is read further.
    if (rec.gameVersion != kGameVersion)
      return fail(
          fmt::format("it was recorded by Tetherfight {} and this is {}; a recording plays only in the "
                      "version that made it",
                      rec.gameVersion, kGameVersion));
    // A header without a platform is taken for kPlatformOfUntaggedRecordings and then has to pass
    // the same check.
    rec.platform = h.contains("platform") ? f.Text("platform") : std::string(kPlatformOfUntaggedRecordings);
    if (rec.platform != HostPlatformTag())
      return fail(
          fmt::format("it was recorded on {} and this game runs on {}, whose maths differ in their last "
                      "digits; a recording plays only on the platform that made it",
                      rec.platform, HostPlatformTag()));
    if (!f.At("format").is_number_integer() || f.At("format").get<int64_t>() != kFormat)
      return fail(
          fmt::format("its frames are stored in layout {}, which this game does not read", f.At("format").dump()));
    rec.dataDigest = f.Text("data");
    rec.scene = f.Text("scene");
    if (rec.scene.empty()) throw FieldFault{"scene", "is empty"};
    const json& rnd = f.At("random");
    if (!rnd.is_array() || rnd.size() != 4) return fail("its \"random\" is not four numbers");
    // The dotted name is only for the message; the value comes straight from the list.
    for (int i = 0; i < 4; ++i) rec.random[i] = f.Hex64(fmt::format("random.{}", i), rnd[i]);
    rec.clock = f.Text("clock");
    // ReplayPlayer::SetUp uses the parsed clock without testing it, so a text that does not parse
    // must be refused here.
    if (!LocalDateTime::ParseIso(rec.clock))
      return fail(fmt::format("its clock \"{}\" is not a local time", rec.clock));
    rec.startTime = TimeFrom(f);
    rec.dropAfterStall = f.Flag("dropAfterStall");
    const json& profile = f.At("profile");
    if (!profile.is_array()) throw FieldFault{"profile", "is not a list"};
    for (auto& e : profile) {
      if (!e.is_array() || e.size() != 2 || !e[0].is_string())
        return fail("its profile holds an entry that is not [key, value]");
      // The JSON kind decides the entry's type. A fraction such as 5.0, a true or a null is
      // neither a whole number nor a text and is refused below.
      ProfileStore::Entry entry{e[0].get<std::string>(), e[1].is_number_integer(), 0, ""};
      if (entry.isInt)
        entry.intValue = static_cast<int>(HeaderFields::Whole("profile." + entry.key, e[1], INT32_MIN, INT32_MAX));
      else if (e[1].is_string())
        entry.stringValue = e[1].get<std::string>();
      else
        return fail(fmt::format("its profile value of \"{}\" is neither a number nor a text", entry.key));
      rec.profile.push_back(std::move(entry));
    }
    rec.input = InputFrom(f);
    // Only its being an object is checked here; the single fields are met in RestoreKept, where a
    // misfit is logged and does not refuse the recording.
    rec.kept = f.At("kept");
    rec.adsState = f.Text("adsState");
    if (!rec.kept.is_object()) return fail("its \"kept\" is not an object");
    // The key must be there even without settings: At throws when it is missing, and null means
    // none.
    if (!f.At("ads").is_null()) rec.ads = AdsFrom(f);
    count = static_cast<uint64_t>(f.Whole("frames", 0, kMostFrames));
    crc = static_cast<uint32_t>(f.Whole("framesCrc", 0, UINT32_MAX));
    if (h.contains("end")) {
      rec.hasEnd = true;
      rec.endDigest = f.Text("end.digest");
      rec.leftScene = f.Flag("end.leftScene");
    }
  } catch (const FieldFault& e) {
    return fail(fmt::format("its \"{}\" {}", e.field, e.what));
  } catch (const std::exception& e) {
    return fail(fmt::format("its header is incomplete ({})", e.what()));
  }
  uint32_t rawSize = 0, packedSize = 0;
  std::string packed;
  // rawSize is limited before the buffer for it is made below; packedSize is limited by the bytes
  // that are left.
  if (!r.U32(rawSize) || !r.U32(packedSize) || rawSize > kMaxSection || !r.Bytes(packedSize, packed))
    return fail("the recording is cut short in its frames");
  if (!r.AtEnd()) return fail("bytes follow the end of the recording");
  std::string raw(rawSize, '\0');
  // In: the room in the buffer; out: the bytes unpacked. Fewer than the stored length counts as
  // damage, though zlib itself reports success.
  uLongf got = rawSize;
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &got, reinterpret_cast<const Bytef*>(packed.data()),
                 packedSize) != Z_OK ||
      got != rawSize)
    return fail("its frames are damaged (they do not unpack)");
  if (crc32(0, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size())) != crc)
    return fail("its frames are damaged (their checksum does not match)");
  // Each frame takes a byte at least: a count beyond the section's size cannot be right.
  if (count > rawSize)
    return fail(
        fmt::format("its \"frames\" is {} but its frames take {} bytes (a frame takes one at least)", count, rawSize));
  std::string why;
  if (!DecodeFrames(raw, static_cast<size_t>(count), rec.frames, why)) return fail(why);
  return rec;
}

std::optional<Recording> LoadRecording(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read ({})", path.string(), fs::exists(path) ? "no permission" : "no such file");
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return DecodeRecording(ss.str(), path.string(), error);
}

// Tests only that the path is not a folder. A missing permission or a full disk shows up when
// SaveRecording writes.
bool CanWriteRecording(const fs::path& path, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = fmt::format("cannot record to {}: it is a folder; give the recording a file name (such as {})",
                        path.string(), (path / "battle.tfreplay").string());
    return false;
  }
  return true;
}

// Writes a ".part" file beside the target and renames it when it is complete, so a failed write
// leaves an earlier recording of that name untouched. The temporary file stays in the same folder
// because a rename does not work across file systems.
bool SaveRecording(const Recording& r, const fs::path& path, std::string& error) {
  if (!CanWriteRecording(path, error)) return false;
  std::error_code ec;
  // A failure here is not reported by itself: opening the file below then fails and gives the
  // error.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << EncodeRecording(r);
    // Closed before the test, since the last buffered bytes are written only now and may fail.
    out.close();
    if (!out) {
      error = fmt::format("cannot write the recording to {}", path.string());
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    error = fmt::format("cannot write the recording to {} ({})", path.string(), ec.message());
    fs::remove(temp, ec);
    return false;
  }
  HostFilesWritten();
  return true;
}

fs::path RecordingsDir() { return UserDataDir() / "replays"; }

// Removes the first names in order until `keep` recordings are left: with 23 files and keep at 20,
// those at 0, 1 and 2 go. Files with another extension are neither counted nor removed, and a
// folder that cannot be opened is left alone.
void PruneRecordings(const fs::path& dir, int keep) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".tfreplay") files.push_back(it->path());
  // Names begin with the local time, so their order is the order they were played in.
  std::sort(files.begin(), files.end());
  for (size_t i = 0; i + keep < files.size(); ++i) fs::remove(files[i], ec);
}

fs::path NewRecordingPath(const fs::path& dir, const std::string& scene) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::string safe;
  // Letters and digits stay and any other character becomes "_", so a scene's name cannot add a
  // folder to the path: "Arena 1" gives "Arena_1".
  for (char c : scene) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  // The time has whole seconds only; the counter finds a free name when the same scene was already
  // recorded in that second.
  for (int n = 0;; ++n) {
    fs::path p = dir / fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}-{}-{}.tfreplay", tm.tm_year + 1900, tm.tm_mon + 1,
                                   tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, n, safe);
    if (!fs::exists(p)) return p;
  }
}

// `first` names the file of the first recording written, `folder` takes the others. Either may be
// empty; with both empty, battles are recorded but not saved.
BattleRecorder::BattleRecorder(fs::path first, fs::path folder, std::string dataDigest, std::optional<AdsSettings> ads)
    : first_(std::move(first)), folder_(std::move(folder)), dataDigest_(std::move(dataDigest)), ads_(std::move(ads)) {}

void BattleRecorder::Attach(World& world) {
  // The hook holds `this` and `world` by address, so both must live as long as it can be called.
  world.SetSceneLoadHook([this, &world](std::string_view scene) {
    // The running battle ends first: End saves current_ and releases the clock, while Start
    // overwrites the one and fixes the other anew. ReplayPlayer dumps the world in the same hook,
    // so the two digests are taken at the same point.
    if (active_) End(world, world.DumpJson(), true);
    if (scene != kMenuScene) Start(world, std::string(scene));
  });
}

// Takes down the state ReplayPlayer::SetUp puts back; whatever else comes to steer a battle has to
// be added in both places and in the header.
void BattleRecorder::Start(World& world, const std::string& scene) {
  current_ = Recording{};
  current_.dataDigest = dataDigest_;
  current_.scene = scene;
  current_.ads = ads_;
  Services& s = world.services();
  current_.random = s.random.State();
  // A battle reads the local time as it moves on with the battle's own time, so that playing
  // it again reads the same; a window's clock goes back to the device's time after it.
  if (!s.clock.IsFixed()) {
    // Fixed before it is read below, so that the recorded time is the very one the battle starts
    // from. fixedClock_ notes that End has to release it; a clock someone else had fixed stays
    // fixed.
    s.clock.SetFixed(s.clock.Now());
    fixedClock_ = true;
  }
  current_.clock = s.clock.Now().ToIso();
  current_.startTime = world.time();
  current_.dropAfterStall = world.GetStallPolicy() == StallPolicy::DropAfterStall;
  if (s.profile) current_.profile = s.profile->Entries();
  // The scene load comes before the end of the frame clears what lasts one frame.
  current_.input = world.input();
  current_.input.EndFrame();
  // The playback begins with this same input, so the first frame's changes are counted from it.
  after_ = current_.input;
  worldFollowsScreen_ = false;
  // Another kind of ads service leaves the text empty, and SetUp then restores nothing.
  if (auto* ads = dynamic_cast<LocalAds*>(s.ads)) current_.adsState = ads->SaveState();
  current_.kept = json::object();
  SaveKept(world, current_.kept);
  active_ = true;
}

// Appends one frame with marks on what differs from after_. ReplayPlayer::Step puts the input in
// place and then runs World::Frame, so the input seen here must be the one that the frame with
// this `dt` works on.
void BattleRecorder::Frame(World& world, float dt) {
  if (!active_) return;
  using F = RecordedFrame;
  const Input& in = world.input();
  RecordedFrame f;
  f.dt = dt;
  f.input = in;
  // Bits are compared, not values, so that even a change from 0 to -0 is carried over.
  if (!SameBits(in.pointerScreen, after_.pointerScreen)) f.changed |= F::kPointerScreen;
  if (!SameBits(Vec2{in.horizontal, in.vertical}, Vec2{after_.horizontal, after_.vertical})) f.changed |= F::kAxes;
  if (!SameBits(Vec2{in.keyHorizontal, in.keyVertical}, Vec2{after_.keyHorizontal, after_.keyVertical}))
    f.changed |= F::kKeyAxes;
  if (Buttons(in) != Buttons(after_)) f.changed |= F::kButtons;
  if (!SameBits(in.viewSize, after_.viewSize)) f.changed |= F::kViewSize;
  // Marked by being there, not by differing: the same letter typed in two frames running counts
  // twice.
  if (!in.typedText.empty() || in.backspaces != 0) f.changed |= F::kText;
  // The window sets the world point from the screen point through the camera every frame; a
  // playback works it out again instead of storing it.
  ObjectRef camObj = world.MainCamera();
  const Camera* cam = camObj ? camObj.Get()->GetComponent<Camera>() : nullptr;
  // While the world point is not valid the follow state keeps its last value, which saves a toggle
  // each time the pointer goes and comes back.
  if (in.pointerWorldValid) {
    // Only an exact match counts as following, since the playback will put the camera's result in
    // place of the recorded point.
    worldFollowsScreen_ = cam && SameBits(in.pointerWorld, cam->ScreenToWorld(in.pointerScreen, in.viewSize));
  }
  // The point is stored when the playback cannot work it out: it does not follow the screen point,
  // or it is not valid, in which case Step leaves it alone.
  if ((!worldFollowsScreen_ || !in.pointerWorldValid) && !SameBits(in.pointerWorld, after_.pointerWorld))
    f.changed |= F::kPointerWorld;
  f.worldFollowsScreen = worldFollowsScreen_;
  current_.frames.push_back(std::move(f));
}

void BattleRecorder::Finish(World& world) {
  if (active_) End(world, world.DumpJson(), false);
}
// For a caller that already has the world's dump. Like the other Finish it does nothing when no
// recording is running, so a second call is harmless.
void BattleRecorder::Finish(World& world, const std::string& dump) {
  if (active_) End(world, dump, false);
}

void BattleRecorder::End(World& world, const std::string& dump, bool leftScene) {
  // Cleared before anything can fail, so the recording ends here even if it cannot be saved.
  active_ = false;
  if (fixedClock_) {
    world.services().clock.SetReal();
    fixedClock_ = false;
  }
  current_.hasEnd = true;
  current_.endDigest = TextDigest(dump);
  current_.leftScene = leftScene;
  fs::path path;
  // written_ grows only on success: if the first file could not be written, the next battle tries
  // that path again.
  if (!first_.empty() && written_.empty())
    path = first_;
  else if (!folder_.empty())
    path = NewRecordingPath(folder_, current_.scene);
  if (path.empty()) return;
  std::string error;
  // A failed save is logged and remembered in failed_, and the game goes on.
  if (!SaveRecording(current_, path, error)) {
    LogLine(error);
    failed_ = true;
    return;
  }
  written_.push_back(path);
  // Old recordings are removed only after a save into the folder itself; one written to a `first`
  // path elsewhere removes nothing.
  if (!folder_.empty() && path.parent_path() == folder_) PruneRecordings(folder_);
}

// Fills a new in-memory store, so the replay starts from the recorded entries alone. Numbers and
// texts go through their own setters to keep their types.
std::unique_ptr<ProfileStore> ProfileFromRecording(const Recording& r) {
  auto store = ProfileStore::InMemory();
  for (auto& e : r.profile) {
    if (e.isInt)
      store->SetInt(e.key, e.intValue);
    else
      store->SetString(e.key, e.stringValue);
  }
  store->Commit();
  return store;
}

// Must run before the recorded scene is loaded: the hook set at the end takes the first load for
// that scene and any later one for leaving the battle.
void ReplayPlayer::SetUp(World& world) {
  Services& s = world.services();
  s.random.SetState(rec_.random);
  // The time is used untested: DecodeRecording has checked it, and a Recording made in another way
  // must hold a valid one.
  s.clock.SetFixed(*LocalDateTime::ParseIso(rec_.clock));
  world.time() = rec_.startTime;
  world.mutableInput() = rec_.input;
  if (auto* ads = dynamic_cast<LocalAds*>(s.ads); ads && !rec_.adsState.empty())
    ads->RestoreState(world, rec_.adsState);
  // A field that does not fit stops the restoring of the rest but not the replay; if it mattered,
  // Matches will find a different end.
  try {
    RestoreKept(world, rec_.kept);
  } catch (const json::exception& e) {
    LogLine(fmt::format("a kept object's recorded field does not fit: {}", e.what()));
  }
  world.SetStallPolicy(rec_.dropAfterStall ? StallPolicy::DropAfterStall : StallPolicy::RunEveryStep);
  world.SetSceneLoadHook([this, &world](std::string_view) {
    if (!started_) {
      started_ = true;  // the recorded scene itself
      return;
    }
    left_ = true;
    // Dumped here, as the recorder does when a scene load ends a battle.
    leftDump_ = world.DumpJson();
  });
}

// Lays the recorded changes over the world's own input, runs one frame and tells whether more are
// left. Fields that are not marked keep what the world has in them, just as they did while
// recording.
bool ReplayPlayer::Step(World& world) {
  if (Done()) return false;
  using F = RecordedFrame;
  const RecordedFrame& f = rec_.frames[next_++];
  Input& in = world.mutableInput();
  const Input& r = f.input;
  if (f.changed & F::kPointerScreen) in.pointerScreen = r.pointerScreen;
  if (f.changed & F::kPointerWorld) in.pointerWorld = r.pointerWorld;
  if (f.changed & F::kAxes) in.horizontal = r.horizontal, in.vertical = r.vertical;
  if (f.changed & F::kKeyAxes) in.keyHorizontal = r.keyHorizontal, in.keyVertical = r.keyVertical;
  // The byte serves as a copy of the eight flags in one step.
  if (f.changed & F::kButtons) SetButtons(in, Buttons(r));
  if (f.changed & F::kViewSize) in.viewSize = r.viewSize;
  if (f.changed & F::kText) in.typedText = r.typedText, in.backspaces = r.backspaces;
  // Needs the screen point, the view size and the valid flag of this frame, so it comes after
  // them; it comes before World::Frame because the recorder compared with the camera as it stood
  // before the frame ran.
  if (f.worldFollowsScreen && in.pointerWorldValid) {
    ObjectRef camObj = world.MainCamera();
    if (const Camera* cam = camObj ? camObj.Get()->GetComponent<Camera>() : nullptr)
      in.pointerWorld = cam->ScreenToWorld(in.pointerScreen, in.viewSize);
  }
  world.Frame(f.dt);
  return !Done();
}

// True when the end is the recorded one, or when the recording has no end to compare with;
// `message` tells which.
bool ReplayPlayer::Matches(World& world, std::string& message) const {
  if (!rec_.hasEnd) {
    message = "the recording has no end (the game stopped while it was made); played all its frames";
    return true;
  }
  // The same dump is not enough: the battle must also have ended in the same way, by a scene load
  // or not, and with no recorded frame left over.
  bool same = TextDigest(FinalDump(world)) == rec_.endDigest && left_ == rec_.leftScene && next_ == rec_.frames.size();
  if (same)
    message = fmt::format("the replay reached the recorded end after {} frames", next_);
  else if (!left_ && next_ < rec_.frames.size())
    message = fmt::format("the replay stopped after {} of its {} frames", next_, rec_.frames.size());
  else if (left_ && !rec_.leftScene)
    message = fmt::format("the replay left the battle at frame {} of {}: it went differently from the recording", next_,
                          rec_.frames.size());
  else
    message = fmt::format("the replay ended differently from the recorded battle after {} frames", next_);
  return same;
}

}  // namespace tf
