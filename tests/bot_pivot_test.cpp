// The bots' steering pivot: it faces the target, sweeps around the bot for 3.1 - 0.005 *
// speedRot seconds, faces again for 0.2 seconds; the chase value 0.4 redraws the sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Fixture.h"
#include "battle/BotMovePivot.h"

namespace tf {
namespace {

constexpr float kDt = 1.0f / 100;

class PivotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Load(R"({"gravity": [0, 0], "objects": [
      {"name": "Body", "position": [2, 1]},
      {"name": "Target", "position": [12, 1]},
      {"template": "arena/botPivot", "set": {":BotMovePivot": {"parents": "Body", "target": "Target"}}}]})");
    f.Frames(1, kDt);  // first frame: 300 degrees per second, facing for 0.5 s
  }
  BotMovePivot& Pivot() { return f.Get<BotMovePivot>("BotPivot"); }
  GameObject& PivotObject() { return f.Get("BotPivot"); }
  // The forward axis points at the target (within 0.05 degrees; a sweep turns at least 0.2
  // degrees a frame).
  bool Facing() {
    Vec3 to = (f.Get("Target").Position() - PivotObject().Position()).Normalized();
    return Dot(PivotObject().Forward(), to) > std::cos(0.05f * kDegToRad);
  }
  // Seconds of facing and of sweeping, in turn, from now on. A sweep that comes round past
  // the target for a single frame is still a sweep.
  std::vector<float> Phases(int count) {
    std::vector<bool> facing;
    for (int i = 0; i < 1000; ++i) {
      f.Frames(1, kDt);
      facing.push_back(Facing());
    }
    for (size_t i = 1; i + 1 < facing.size(); ++i)
      if (facing[i] && !facing[i - 1] && !facing[i + 1]) facing[i] = false;
    std::vector<float> out;
    bool state = true;
    float run = 0;
    for (bool fc : facing) {
      if (fc == state) {
        run += kDt;
      } else {
        out.push_back(run);
        if (static_cast<int>(out.size()) == count) break;
        state = fc;
        run = kDt;
      }
    }
    return out;
  }
  test::Fixture f{3};
};

TEST_F(PivotTest, FacesHalfASecondThenSweepsAtThreeHundredDegreesPerSecond) {
  EXPECT_FLOAT_EQ(Pivot().speedRot, 300);
  std::vector<float> p = Phases(4);
  EXPECT_NEAR(p[0], 0.5f - kDt, 2.5f * kDt);
  EXPECT_NEAR(p[1], 3.1f - 0.005f * 300, 2.5f * kDt) << "a sweep of 1.6 seconds";
  EXPECT_NEAR(p[2], 0.2f, 2.5f * kDt);
  EXPECT_NEAR(p[3], 1.6f, 2.5f * kDt);
}

TEST_F(PivotTest, TheChaseValueFlipsTheSideAndRedrawsTheSpeedThenFacesForPointFourSeconds) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    int side = Pivot().side;
    Pivot().timer = 0.4f;  // what the bot writes while the target is out of range
    f.Frames(1, kDt);
    EXPECT_EQ(Pivot().side, 1 - side);
    float speed = Pivot().speedRot;
    EXPECT_GE(speed, 20);
    EXPECT_LT(speed, 470);
    EXPECT_EQ(speed, std::floor(speed));
    std::vector<float> p = Phases(3);
    EXPECT_NEAR(p[0] + kDt, 0.4f, 2.5f * kDt);
    EXPECT_NEAR(p[1], 3.1f - 0.005f * speed, 2.5f * kDt);
    EXPECT_NEAR(p[2], 0.2f, 2.5f * kDt);
  }
}

TEST_F(PivotTest, SideZeroTurnsDownwardFirstAndSideOneUpward) {
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(Facing());
    Pivot().side = side;
    Pivot().timer = 0.001f;  // facing ends in the next frame, which turns once
    float speed = Pivot().speedRot;
    f.Frames(1, kDt);
    Vec3 fwd = PivotObject().Forward();
    EXPECT_NEAR(fwd.z, 0, 1e-4f) << "the sweep stays in the screen plane";
    if (side == 0)
      EXPECT_LT(fwd.y, 0);
    else
      EXPECT_GT(fwd.y, 0);
    float degrees = std::atan2(std::abs(fwd.y), fwd.x) * kRadToDeg;
    EXPECT_NEAR(degrees, speed * kDt, 0.05f);
    // Back to facing the target for the next side.
    Pivot().timer = 1;
    f.Frames(1, kDt);
  }
}

TEST_F(PivotTest, RidesOnTheBodyAndGoesWithIt) {
  f.Get("Body").SetPosition({-4, 3, 0});
  f.Frames(1, kDt);
  EXPECT_EQ(PivotObject().Position(), (Vec3{-4, 3, 0}));
  f.world->Destroy(f.Find("Body"));
  f.Frames(2, kDt);
  EXPECT_FALSE(f.Find("BotPivot")) << "a pivot without its bot removes itself";
}

TEST_F(PivotTest, WithoutATargetItOnlyRides) {
  f.world->Destroy(f.Find("Target"));
  f.Frames(1, kDt);
  Quat before = PivotObject().Rotation();
  float timer = Pivot().timer;
  f.Frames(10, kDt);
  EXPECT_EQ(PivotObject().Rotation(), before);
  EXPECT_NEAR(Pivot().timer, timer - 10 * kDt, 1e-5f) << "the timer still counts down";
}

}  // namespace
}  // namespace tf
