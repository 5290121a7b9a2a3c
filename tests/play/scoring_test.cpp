// Score and stars of a completed level, and the table resource of a level.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "play/game_controller.h"

namespace vx {
namespace {

ScoreInputs Arcade(int holes, int tries, int remaining, int timeLeft) {
  ScoreInputs in;
  in.numberOfHoles = holes;
  in.tries = tries;
  in.remainingBalls = remaining;
  in.timeLeft = timeLeft;
  return in;
}

ScoreInputs MaxHits(int hits, int levelTime, int timeLeft = 0, int remaining = 0) {
  ScoreInputs in;
  in.hitsMode = true;
  in.hits = hits;
  in.levelTime = levelTime;
  in.timeLeft = timeLeft;
  in.remainingBalls = remaining;
  in.numberOfHoles = 1;
  in.tries = 40;  // no malus in hits mode, however many shots
  return in;
}

TEST(ScoringTest, ArcadeScoreAndStars) {
  struct Case {
    ScoreInputs in;
    int score, stars;
  } cases[] = {
      // Blue and red, 4 shots, 2 balls left, 20 whole seconds: 2200 + 1000 + 1000 - 200.
      {Arcade(2, 4, 2, 20), 4000, 3},
      // 2H tries is still 3 stars, 2H + 1 is 2, 4H is 2, 4H + 1 is 1.
      {Arcade(2, 5, 0, 0), 2200 - 200, 2},
      {Arcade(3, 6, 0, 0), 3300 - 200, 3},
      {Arcade(3, 7, 0, 0), 3300 - 200, 2},
      {Arcade(3, 12, 0, 0), 3300 - 400, 2},
      {Arcade(3, 13, 0, 0), 3300 - 400, 1},
      // The malus is tries / H in whole numbers.
      {Arcade(1, 1, 9, 0), 1100 + 4500 - 100, 3},
      // The floor: a score never goes below 100.
      {Arcade(1, 40, 0, 0), 100, 1},
      // No colour in play: no malus at all.
      {Arcade(0, 5, 0, 0), 100, 1},
  };
  for (const auto& c : cases) {
    LevelResult r = GameController::ComputeResult(c.in);
    EXPECT_EQ(r.score, c.score) << "H " << c.in.numberOfHoles << " tries " << c.in.tries;
    EXPECT_EQ(r.stars, c.stars) << "H " << c.in.numberOfHoles << " tries " << c.in.tries;
  }
}

TEST(ScoringTest, MaxHitsStarsAtSixtySeconds) {
  const int stars[] = {1, 1, 1, 2, 2, 2, 3, 3};  // by hits 0 to 7 with Time 60
  for (int hits = 0; hits < 8; ++hits)
    EXPECT_EQ(GameController::ComputeResult(MaxHits(hits, 60)).stars, stars[hits]) << hits << " hits";
  // Time 45: 45 / 10 = 4 hits for 3 stars, 45 / 20 = 2 for 2.
  EXPECT_EQ(GameController::ComputeResult(MaxHits(4, 45)).stars, 3);
  EXPECT_EQ(GameController::ComputeResult(MaxHits(2, 45)).stars, 2);
  EXPECT_EQ(GameController::ComputeResult(MaxHits(1, 45)).stars, 1);
}

TEST(ScoringTest, MaxHitsScoreCountsHitsTimeAndBalls) {
  EXPECT_EQ(GameController::ComputeResult(MaxHits(7, 60, 0, 3)).score, 7000 + 1500);
  EXPECT_EQ(GameController::ComputeResult(MaxHits(2, 60, 12, 0)).score, 2000 + 600);
  EXPECT_EQ(GameController::ComputeResult(MaxHits(0, 60)).score, 100);
}

TEST(ScoringTest, TableResourceNamedBySequentialNumber) {
  WorldItem world(2);
  EpisodeItem first(1, &world), second(2, &world);
  LevelItem w2e1l1(1, &first), w2e2l1(1, &second), w2e1l20(20, &first);
  EXPECT_EQ(GameController::TableResourcePath(w2e1l1), "Prefabs/Levels/Level81");
  EXPECT_EQ(GameController::TableResourcePath(w2e2l1), "Prefabs/Levels/Level101");
  EXPECT_EQ(GameController::TableResourcePath(w2e1l20), "Prefabs/Levels/Level100");
}

}  // namespace
}  // namespace vx
