// The sprite and sound catalogues: the shipped ones load without faults, faulty entries are
// reported with file, name and field and left out, sprites rasterise anti-aliased, sounds
// synthesise to bounded, repeatable samples and pitch by resampling.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/draw/SpriteCatalog.h"
#include "platform/sdl/Painter.h"
#include "platform/sound/SoundBank.h"

namespace tf {
namespace {

const std::filesystem::path kData = TF_DATA_DIR;

TEST(RenderCatalog, ShippedSpritesLoadAndIncludeTheOnesTheEngineDraws) {
  std::vector<std::string> faults;
  SpriteCatalog cat = SpriteCatalog::LoadDir(kData / "sprites", faults);
  // Each fault becomes its own failure, so one run lists everything wrong in the shipped files.
  for (auto& f : faults) ADD_FAILURE() << f;
  for (const char* name : {"particle", "ui_field", "joystick_base", "joystick_knob", "square", "circle"})
    EXPECT_TRUE(cat.Find(name)) << name;
}

// Shared by the sprite and the sound tables. Each faulty entry is called "x", so one lookup per
// case shows that it was left out.
struct FaultCase {
  const char* name;
  const char* json;
  // Only a part of the message is compared, so the wording around it may change without breaking
  // the case.
  const char* fragment;  // expected in the fault
};

TEST(RenderCatalog, FaultySpritesAreReportedAndLeftOut) {
  const FaultCase cases[] = {
      {"not json", R"({"sprites": )", "not valid JSON"},
      {"no sprites", R"({"shapes": []})", "expected {\"sprites\""},
      {"no size", R"({"sprites": {"x": {"shapes": [{"circle": {"center": [0, 0], "radius": 1}, "fill": "#fff000"}]}}})",
       "sprite \"x\": needs \"size\""},
      {"bad colour",
       R"({"sprites": {"x": {"size": [1, 1], "shapes": [{"circle": {"center": [0, 0], "radius": 1}, "fill": "red"}]}}})",
       "sprite \"x\" shape 0: \"fill\" must be a colour"},
      {"two kinds",
       R"({"sprites": {"x": {"size": [1, 1], "shapes": [{"circle": {"center": [0, 0], "radius": 1}, "box": {}, "fill": "#ffffff"}]}}})",
       "both"},
      {"unseen", R"({"sprites": {"x": {"size": [1, 1], "shapes": [{"circle": {"center": [0, 0], "radius": 1}}]}}})",
       "needs a \"fill\" or an \"outline\""},
      {"short polygon",
       R"({"sprites": {"x": {"size": [1, 1], "shapes": [{"polygon": {"points": [[0, 0], [1, 1]]}, "fill": "#ffffff"}]}}})",
       "at least three"},
      {"negative radius",
       R"({"sprites": {"x": {"size": [1, 1], "shapes": [{"circle": {"center": [0, 0], "radius": -1}, "fill": "#ffffff"}]}}})",
       "\"circle.radius\" must be a positive number"},
      {"one stop", R"({"sprites": {"x": {"size": [1, 1], "shapes": [{"circle": {"center": [0, 0], "radius": 1},
         "fill": {"linear": [[0, 0], [1, 0]], "stops": [[0, "#ffffff"]]}}]}}})",
       "at least two"},
      {"unknown key",
       R"({"sprites": {"x": {"size": [1, 1], "colour": 1, "shapes": [{"circle": {"center": [0, 0], "radius": 1}, "fill": "#ffffff"}]}}})",
       "unknown key \"colour\""},
  };
  for (const FaultCase& c : cases) {
    // A new catalogue and fault list for each case: faults[0] then belongs to this case, and "x"
    // cannot be left over from an earlier one or count as defined again.
    SpriteCatalog cat;
    std::vector<std::string> faults;
    cat.AddFromText(c.json, "sprites/test.json", faults);
    // Must stop the test when empty, because the next checks read faults[0].
    ASSERT_FALSE(faults.empty()) << c.name;
    EXPECT_NE(faults[0].find("sprites/test.json"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find(c.fragment), std::string::npos) << c.name << ": " << faults[0];
    EXPECT_FALSE(cat.Find("x")) << c.name;
  }
}

TEST(RenderCatalog, AFaultySpriteDoesNotTakeTheOthersWithIt) {
  SpriteCatalog cat;
  std::vector<std::string> faults;
  // The "bad" box has no size. That gives one fault and drops that sprite alone, while "good" from
  // the same text is still added.
  cat.AddFromText(R"({"sprites": {
    "good": {"size": [1, 1], "shapes": [{"box": {"center": [0, 0], "size": [1, 1]}, "fill": "#ffffff"}]},
    "bad": {"size": [1, 1], "shapes": [{"box": {"center": [0, 0]}, "fill": "#ffffff"}]}}})",
                  "t", faults);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_TRUE(cat.Find("good"));
  EXPECT_FALSE(cat.Find("bad"));
  // The same catalogue and fault list are used again on purpose: "good" is already known, so this
  // valid entry adds a second fault, found at faults[1].
  cat.AddFromText(
      R"({"sprites": {"good": {"size": [1, 1], "shapes": [{"box": {"center": [0, 0], "size": [1, 1]}, "fill": "#ffffff"}]}}})",
      "u", faults);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[1].find("defined again"), std::string::npos) << faults[1];
}

TEST(RenderCatalog, SpritesRasteriseAntiAliasedWithTheirPaint) {
  SpriteCatalog cat;
  std::vector<std::string> faults;
  cat.AddFromText(R"({"sprites": {"dot": {"size": [2, 1], "shapes": [
      {"circle": {"center": [-0.5, 0], "radius": 0.5}, "fill": "#ff0000"},
      {"box": {"center": [0.5, 0], "size": [1, 1]}, "fill": {"linear": [[0, 0.5], [0, -0.5]], "stops": [[0, "#ffffff"], [1, "#000000"]]}}]}}})",
                  "t", faults);
  ASSERT_TRUE(faults.empty()) << faults[0];
  // The sprite is 2 x 1 units on 64 x 32 pixels, so 32 pixels a unit with the origin at pixel (32,
  // 16). The circle's centre at x = -0.5 lands on (16, 16), and the box fills the right half,
  // columns 32 to 63.
  auto px = sdl::RasterizeSprite(*cat.Find("dot"), 64, 32);
  // Pixels are stored row by row from the top, one 32-bit value each, with alpha in the highest
  // byte and blue in the lowest. Shifting by 24 therefore reads the opacity, and masking with 0xff
  // reads the blue, which for a grey is its brightness.
  auto at = [&](int x, int y) { return px[y * 64 + x]; };
  EXPECT_EQ(at(16, 16), 0xffff0000u) << "the circle's centre is opaque red";
  EXPECT_EQ(at(0, 0) >> 24, 0u) << "outside the circle is clear";
  uint32_t edge = at(16, 0) >> 24;  // the circle's top edge
  EXPECT_GT(edge, 0u);
  EXPECT_LT(edge, 255u) << "edges are smoothed";
  // The gradient runs white at the top (y up in sprite units) to black at the bottom.
  EXPECT_GT(at(48, 2) & 0xff, 220u);
  // The middle of row 29 lies 29.5 / 32, about 92%, of the way to black, which is a brightness of
  // about 20. Row 2 mirrors it at about 235, so both limits leave some room for rounding.
  EXPECT_LT(at(48, 29) & 0xff, 35u);
  // Even the smallest picture gets a raster of 4 pixels, the lower end of the buckets.
  EXPECT_EQ(sdl::SizeBucket(1), 4);
  for (float size : {17.0f, 33.0f, 100.0f, 257.0f, 900.0f}) {
    EXPECT_GE(sdl::SizeBucket(size), size);
    // The bucket may exceed the wanted size by about a fifth at most: for 100 it must lie from 100
    // up to, but not including, 121.
    EXPECT_LT(sdl::SizeBucket(size), size * 1.2f + 1) << "a raster close to its size on screen";
  }
  // The upper end: anything larger shares the 1024 raster, so here the bucket is smaller than the
  // size asked for.
  EXPECT_EQ(sdl::SizeBucket(5000), 1024);
}

TEST(RenderCatalog, ShippedSoundsLoadAndSynthesiseBoundedRepeatableSamples) {
  std::vector<std::string> faults;
  SoundBank bank = SoundBank::Load(kData / "sounds.json", faults);
  for (auto& f : faults) ADD_FAILURE() << f;
  for (const char* name : {"hit", "clash", "pain", "click", "chest", "wheel", "upgrade", "ambient", "aggressive"}) {
    const SoundDef* d = bank.Find(name);
    ASSERT_TRUE(d) << name;
    auto s = Synthesize(*d, 22050);
    // The count is cut to a whole number, not rounded: half a second at 22050 samples a second
    // gives 11025.
    EXPECT_EQ(s.size(), static_cast<size_t>(d->duration * 22050)) << name;
    float peak = 0;
    for (float v : s) {
      // Checked before the peak is taken, because std::max(peak, NaN) returns peak and would hide
      // a broken sample.
      ASSERT_TRUE(std::isfinite(v)) << name;
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.05f) << name << " is audible";
    // Compared sample for sample without tolerance, so any noise in a sound has to start from the
    // same state on each call.
    EXPECT_EQ(s, Synthesize(*d, 22050)) << name << " is the same every time";
  }
  EXPECT_TRUE(bank.Find("ambient")->loop);
}

TEST(RenderCatalog, ALoopJoinsItsEndToItsStart) {
  SoundBank bank;
  std::vector<std::string> faults;
  // 97 Hz for one second is a whole number of cycles, so the wave itself can meet its start. With
  // an attack of 0 there is no fade-in to cover a jump at the join.
  bank.AddFromText(
      R"({"sounds": {"hum": {"duration": 1, "loop": true, "layers": [{"wave": "sine", "freq": 97, "attack": 0}]}}})",
      "t", faults);
  ASSERT_TRUE(faults.empty());
  auto s = Synthesize(*bank.Find("hum"), 8000);
  // Going from the last sample back to the first is no bigger a step than any other.
  float maxStep = 0;
  // The largest step between neighbours is the yardstick. For a steady 97 Hz sine at 8000 samples
  // a second it is about 2 * pi * 97 / 8000, or 0.076 of the amplitude.
  for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), maxStep * 1.5f);
}

TEST(RenderCatalog, FaultySoundsAreReportedAndLeftOut) {
  const FaultCase cases[] = {
      {"no layers", R"({"sounds": {"x": {"duration": 1}}})", "needs \"layers\""},
      {"bad wave", R"({"sounds": {"x": {"duration": 1, "layers": [{"wave": "organ"}]}}})", "layer 0: \"wave\" must be"},
      {"wave not text", R"({"sounds": {"x": {"duration": 1, "layers": [{"wave": 3}]}}})",
       "layer 0: \"wave\" must be a string"},
      {"too long", R"({"sounds": {"x": {"duration": 3600, "layers": [{"wave": "sine"}]}}})", "\"duration\" must be"},
      {"bad freq", R"({"sounds": {"x": {"duration": 1, "layers": [{"freq": [0, 100]}]}}})", "\"freq\""},
      {"unknown key", R"({"sounds": {"x": {"duration": 1, "pitch": 2, "layers": [{"wave": "sine"}]}}})",
       "unknown key \"pitch\""},
  };
  for (const FaultCase& c : cases) {
    SoundBank bank;
    std::vector<std::string> faults;
    bank.AddFromText(c.json, "sounds.json", faults);
    ASSERT_FALSE(faults.empty()) << c.name;
    // The fault must begin its trail with the source name handed to AddFromText and the sound's
    // name, so that an author can find the entry.
    EXPECT_NE(faults[0].find("sounds.json: sound \"x\""), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find(c.fragment), std::string::npos) << c.name << ": " << faults[0];
    EXPECT_FALSE(bank.Find("x")) << c.name;
  }
  std::vector<std::string> faults;
  // A file that cannot be read is reported as a single fault holding its path; the load still
  // returns instead of throwing.
  SoundBank::Load("/nonexistent/sounds.json", faults);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("/nonexistent/sounds.json"), std::string::npos);
}

TEST(RenderCatalog, PitchResamplesFasterAndHigher) {
  std::vector<float> ramp(1000);
  // Each value gives away its own position, so a resampled value shows which place in the input it
  // was read from.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = i / 1000.0f;
  EXPECT_EQ(Resample(ramp, 2).size(), 500u);
  EXPECT_EQ(Resample(ramp, 0.5f).size(), 2000u);
  // At pitch 2 output sample i is read from input 2i, so 100 comes from 200, and 1000 samples
  // shrink to 500.
  EXPECT_NEAR(Resample(ramp, 2)[100], ramp[200], 1e-6f);
  // At half pitch output 201 falls on input 100.5, midway between two samples, and must be blended
  // from both: 0.1005.
  EXPECT_NEAR(Resample(ramp, 0.5f)[201], (ramp[100] + ramp[101]) / 2, 1e-6f);
  EXPECT_EQ(Resample(ramp, 1), ramp);
}

}  // namespace
}  // namespace tf
