#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/game_program.h"

namespace vx::test {

/// A swipe from the ball toward a table point of the running game, as its aim helper computes it
/// (the start and end a player's finger would take).
inline void ShootToward(GameProgram& game, double x, double z) {
  nlohmann::json aim = game.Ask("aim " + std::to_string(x) + " " + std::to_string(z));
  ASSERT_EQ(aim["ok"], true) << aim.dump();
  const auto& from = aim["from"];
  const auto& to = aim["to"];
  ASSERT_EQ(game.Ask("swipe " + std::to_string(from[0].get<double>()) + " " + std::to_string(from[1].get<double>()) +
                     " " + std::to_string(to[0].get<double>()) + " " + std::to_string(to[1].get<double>()) + " 0.2")["ok"],
            true);
}

}  // namespace vx::test
