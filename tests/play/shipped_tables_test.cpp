// The shipped tables of levels 1 to 5 played to a win with aimed swipes through real physics:
// the holes are reachable in their colours, and level 5 only by a bank off the left rail.
#include <gtest/gtest.h>

#include "play/play_fixture.h"

namespace vx::test {
namespace {

class ShippedTablesTest : public PlayFixture {
 protected:
  void SetUp() override {
    BootToMainMenu();
    UnlockUpTo(10105);
  }
  void Play(int unique) {
    PlayLevel(unique);
    if (IsVisible("Help1")) menus().HideHelp("Help1");
    Advance(0.5);
    ASSERT_EQ(Gc().CurState(), States::Playing);
  }
  /// Waits for the next ball, switches it to `color`, aims it at (x, z) and lets it run.
  void Shoot(ColorEnum color, float x, float z) {
    for (int i = 0; i < 90 && !Balls().BallCreated(); ++i) Frames(1);
    ASSERT_TRUE(Balls().BallCreated());
    if (Balls().CurrentColor() != color) Gc().CreateBall(color);
    ASSERT_EQ(Balls().Ball()->GetComponent<BallAI>()->Color, color);
    ShootToward(x, z);
    const size_t open = Table().OpenHoles().size();
    for (int i = 0; i < 60 * 8 && Table().OpenHoles().size() == open; ++i) Frames(1);
    Advance(0.5);
  }
  void ShootAtHole(ColorEnum ball, int hole_index) {
    HoleAI* hole = Table().AllHoles().at(hole_index);
    const Vec3 at = hole->transform().position();
    Shoot(ball, at.x, at.z);
  }
  bool Won() { return Gc().IsLevelFinished() && Gc().CurState() != States::Idle; }
};

TEST_F(ShippedTablesTest, LevelsOneToFourAreWonByAimingAtTheirHoles) {
  struct Shot {
    ColorEnum ball;
    int hole;
  };
  struct Case {
    int level;
    std::vector<Shot> shots;
  } cases[] = {
      {10101, {{ColorEnum::Blue, 0}}},
      {10102, {{ColorEnum::Blue, 0}, {ColorEnum::Yellow, 1}}},
      // Starts with white balls (no blue on this table); a white ball also takes the red hole.
      {10103, {{ColorEnum::NoColor, 0}, {ColorEnum::NoColor, 1}}},
      {10104, {{ColorEnum::Blue, 0}, {ColorEnum::Blue, 1}, {ColorEnum::Blue, 2}, {ColorEnum::Blue, 3},
               {ColorEnum::Blue, 4}, {ColorEnum::Blue, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    for (const Shot& shot : c.shots) {
      EXPECT_FALSE(Gc().IsLevelFinished());
      ShootAtHole(shot.ball, shot.hole);
      const std::vector<HoleAI*> open = Table().OpenHoles();
      EXPECT_EQ(std::count(open.begin(), open.end(), Table().AllHoles().at(shot.hole)), 0)
          << "hole " << shot.hole << " still open; balls at " << [&] {
               std::string where;
               for (BallAI* b : Balls().BallsList())
                 where += "(" + std::to_string(b->transform().position().x) + ", " +
                          std::to_string(b->transform().position().z) + ") ";
               return where;
             }();
    }
    EXPECT_TRUE(Won());
    EXPECT_TRUE(Table().OpenHoles().empty());
    Advance(1);
    EXPECT_GT(Level(c.level)->Score(), 0);
    EXPECT_EQ(Level(c.level)->Stars(), 3);
  }
}

TEST_F(ShippedTablesTest, LevelFiveNeedsABankOffTheLeftRail) {
  Play(10105);
  const Vec3 hole = Table().AllHoles().at(0)->transform().position();
  for (float force : {1.5f, 3.0f}) {
    Balls().Force = force;
    Shoot(ColorEnum::Blue, hole.x, hole.z);
    EXPECT_FALSE(Gc().IsLevelFinished()) << "straight at the hole with force " << force;
  }
  // The same table afresh (the straight balls lie against the barrier), then the bank.
  game().RestartLevel();
  Advance(1);
  Play(10105);
  Balls().Force = 3.5f;
  Shoot(ColorEnum::Blue, -6.0f, -5.2f);
  EXPECT_TRUE(Won());
}

}  // namespace
}  // namespace vx::test
