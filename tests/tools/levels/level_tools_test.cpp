// The level tools' player model on the game's own table simulation: a person's hands move each
// release by 3% of the swipe, a missed shot is shot again while its colour lasts, the stored win
// of level 5 (a bank) wins with exact inputs, and seeded trials come out the same every run.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/core/file_system.h"
#include "play/table_controller.h"
#include "solver/level_definition.h"
#include "solver/model_report.h"
#include "solver/player_model.h"
#include "solver/solutions_file.h"
#include "solver/table_sim.h"
#include "support/temp_dir.h"

namespace vx::solver {
namespace {

class LevelToolsTest : public ::testing::Test {
 protected:
  LevelDefinition Definition(int level) { return LevelDefinition::Read(VENDRIX_ASSETS_DIR, level); }
  TableSim sim;
};

TEST(TableSimHands, TheReleaseLandsTheHandsShareOfTheSwipeAwayInItsDirection) {
  const Vec2 from{384, 200}, to{420, 700};
  const float length = (to - from).Length();
  for (float angle : {0.0f, 1.0f, 2.5f, 4.0f, 6.0f}) {
    SCOPED_TRACE(angle);
    const Vec2 release = TableSim::Release(from, to, {0.03f, angle});
    EXPECT_NEAR((release - to).Length(), 0.03f * length, 1e-3f);
    EXPECT_NEAR(std::atan2(release.y - to.y, release.x - to.x), std::remainder(angle, 6.2831853f), 1e-3f);
  }
  EXPECT_EQ(TableSim::Release(from, to, {}), to) << "exact hands";
}

TEST_F(LevelToolsTest, AMissedShotIsShotAgainWhileBallsOfItsColourAreLeft) {
  // Level 1: one blue hole straight ahead, 10 blue balls; the shot aims well left of it.
  PlayerModel model(sim, 1, Definition(1));
  PlannedShot miss;
  miss.shot = {ColorEnum::Blue, false, -3.0f, -12.0f, 1.5f, 100};
  miss.target = 0;
  const TrialResult r = model.Trial({miss}, std::nullopt, nullptr);
  EXPECT_EQ(r.tries, 10);
  EXPECT_EQ(r.hits, 0);
  EXPECT_FALSE(r.cleared);
  EXPECT_FALSE(r.won);
  EXPECT_EQ(sim.Table()->RemainingBalls(), 0);
}

TEST_F(LevelToolsTest, TheStoredBankOfLevelFiveWinsExactlyAndSeededTrialsRepeat) {
  SolutionsFile solutions;
  std::string error;
  ASSERT_TRUE(solutions.Load(std::string(VENDRIX_ASSETS_DIR) + "/../tests/play/level_solutions.json", error)) << error;
  const auto shots = solutions.Shots(5, std::nullopt);
  ASSERT_TRUE(shots.has_value());
  PlayerModel model(sim, 5, Definition(5));
  std::string why;
  const auto plan = model.Plan(*shots, std::nullopt, why);
  ASSERT_TRUE(plan.has_value()) << why;
  const TrialResult exact = model.Trial(*plan, std::nullopt, nullptr);
  EXPECT_TRUE(exact.cleared);
  EXPECT_EQ(exact.tries, static_cast<int>(shots->size()));
  EXPECT_EQ(exact.stars, 3);
  // The same seed, the same play; a bank under the hands' noise does not always take its hole
  // first time, while exact inputs always do.
  int retried = 0;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    std::mt19937 a(seed), b(seed);
    const TrialResult first = model.Trial(*plan, std::nullopt, &a), again = model.Trial(*plan, std::nullopt, &b);
    EXPECT_EQ(first.tries, again.tries);
    EXPECT_EQ(first.cleared, again.cleared);
    EXPECT_EQ(first.end_step, again.end_step);
    retried += first.tries > exact.tries ? 1 : 0;
  }
  EXPECT_GT(retried, 0);
}

TEST(ModelReportTest, ALevelThatWasNotWonCountsAtNothingAndTheMarkdownSaysWhy) {
  // A solver run's entries: level 1 won by every trial, level 2 not won (no trials, no stars).
  nlohmann::json report = {{"levels",
                            {{"1", {{"mode", "Arcade"}, {"time", 0}, {"won", true}, {"par", 1}, {"stars_at_par", 3},
                                    {"win_rate", 1.0}, {"stars", {0.0, 0.0, 0.0, 1.0}}, {"time_matters", false},
                                    {"median_won", true}}},
                             {"2", {{"won", false}, {"why", "all: no shot found for shot 2"}, {"win_rate", 0.0}}}}},
                           {"cpu_seconds", 1.0},
                           {"trials_run", 10}};
  ModelReport::Summarise(report);
  const nlohmann::json& first = report["episodes"][0];
  EXPECT_EQ(first["levels"], 2);
  EXPECT_DOUBLE_EQ(first["lowest"].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(first["average"].get<double>(), 0.5);
  EXPECT_FALSE(first["meets_goal"].get<bool>());
  test::TempDir dir;
  const std::string md = (dir / "report.md").string();
  ASSERT_TRUE(ModelReport::WriteMarkdown(report, md));
  const std::string text = FileSystem::ReadText(md).value_or("");
  EXPECT_NE(text.find("| 2 |  | | no: all: no shot found for shot 2 |"), std::string::npos) << text;
}

}  // namespace
}  // namespace vx::solver
