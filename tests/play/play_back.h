#pragma once
// The game program for the play tests that need a fresh process (tests/support/game_program.h):
// its console on the test's data folder, and `--replay FILE` with its one JSON line.
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/game_program.h"

#ifdef VENDRIX_GAME_PROGRAM

namespace vx::test {

/// The game program's console on `data_dir`, its servers a closed port.
inline GameProgram::Options ConsoleOn(const std::filesystem::path& data_dir) {
  return {.program = VENDRIX_GAME_PROGRAM, .data_dir = data_dir};
}

/// `vendrix --headless --replay FILE`: its one JSON line and its exit status.
inline std::pair<nlohmann::json, int> PlayBack(const std::filesystem::path& file) {
  const GameProgram::Output run = GameProgram::RunOnce({.program = VENDRIX_GAME_PROGRAM, .args = {"--replay", file.string()}});
  return {nlohmann::json::parse(run.out, nullptr, false), run.status};
}

}  // namespace vx::test

#endif  // VENDRIX_GAME_PROGRAM
