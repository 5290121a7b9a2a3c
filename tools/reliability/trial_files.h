#pragma once
// Files as the reliability trials read, damage and check them. The trials start the game through
// the tests' game-program runner (tests/support/game_program.h).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vx::tools {

/// The regular files under `root` (relative paths, sorted).
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& root);
/// Whole file, or nullopt.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
bool WriteFile(const std::filesystem::path& path, const std::string& text);

/// Score ("Score" attribute) of each level element "Level{n}" of a score file's text, at index n
/// (1 to `levels`); 0 for a level without an element, and all 0 for text that is not XML.
std::vector<int> ScoresOfFile(const std::string& text, int levels = 20);

}  // namespace vx::tools
