// The level menus through the game program itself, driven by the automation console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_program.h"
#include "support/temp_dir.h"

#ifdef VENDRIX_GAME_PROGRAM
namespace vx::test {
namespace {

using nlohmann::json;

/// One run of the game on the headless device (its servers a closed port): the answers of its
/// commands, one per command, its exit status and its log.
GameProgram::ScriptRun RunMenuScript(const TempDir& dir, const std::vector<std::string>& commands,
                                     std::vector<std::string> options = {}) {
  // The data folder lies inside the caller's temporary directory, so a run keeps its saved state
  // apart from that of the other tests.
  return GameProgram::RunScript({.program = VENDRIX_GAME_PROGRAM, .data_dir = dir / "data", .args = std::move(options)},
                                commands);
}

// Looks for an exact name in a JSON array. A null list has no items and gives false, which is why
// the tests pair an absence check with a presence check on the same answer.
bool Has(const json& list, const std::string& name) {
  for (const json& item : list)
    if (item == name) return true;
  return false;
}

// Goes into the level list, back out and in again, then tries a locked level before an open one.
// Answers are matched to commands by position, so adding or removing a command shifts the indexes
// used below; the numbers beside the commands help to keep them in step.
TEST(ConsoleScriptTest, MainMenuPlayEpisodeLockedLevelThenFirstLevel) {
  TempDir dir;
  const std::vector<std::string> commands = {
      "advance 8",                   // 0: start-up to the main menu
      "panels",                      // 1
      "tap MainMenu/PlayButton",     // 2
      "advance 1",                   // 3
      "panels",                      // 4
      "tap LevelsPanel/BackButton",  // 5: back to the main menu
      "advance 1",                   // 6
      "panels",                      // 7
      "tap MainMenu/PlayButton",     // 8
      "advance 1",                   // 9
      "tap LevelsPanel/Episode1",    // 10
      "advance 0.5",                 // 11
      "get LevelsPanel/Level2",      // 12
      "tap LevelsPanel/Level2",      // 13: locked
      "notices",                     // 14
      "state",                       // 15
      "tap LevelsPanel/Level1",      // 16
      "advance 3",                   // 17
      "state",                       // 18
      "quit",                        // 19
  };
  GameProgram::ScriptRun run = RunMenuScript(dir, commands);
  // Stops here if the program ended early, because the checks below index the answers directly.
  // The log is printed to show how far the run got.
  ASSERT_EQ(run.answers.size(), commands.size()) << run.log;
  for (size_t i = 0; i < run.answers.size(); ++i)
    ASSERT_TRUE(run.answers[i].is_object() && run.answers[i]["ok"] == true) << commands[i] << ": " << run.answers[i].dump();
  EXPECT_TRUE(Has(run.answers[1]["panels"], "MainMenu"));
  EXPECT_TRUE(Has(run.answers[4]["panels"], "LevelsPanel"));
  EXPECT_FALSE(Has(run.answers[4]["panels"], "MainMenu"));
  EXPECT_TRUE(Has(run.answers[7]["panels"], "MainMenu"));
  EXPECT_FALSE(Has(run.answers[7]["panels"], "LevelsPanel"));
  EXPECT_EQ(run.answers[12]["text"], "2");
  bool locked = false;
  // Other notices may be present too, so one with both the right template and the right message is
  // enough.
  for (const json& n : run.answers[14]["notices"]) locked |= n["template"] == "QuickMessagePanel" && n["message"] == "Locked";
  EXPECT_TRUE(locked) << run.answers[14].dump();
  EXPECT_TRUE(run.answers[15]["level"].is_null()) << "the locked level did not load";
  // The same query gave null after the locked level was tapped, so the level reported here can
  // only come from the later tap on Level1.
  EXPECT_EQ(run.answers[18]["level"], 10101) << run.answers[18].dump();
  EXPECT_EQ(run.status, 0);
}

// Plays a level, abandons it through the pause menu and returns to the main scene, where the list
// is built a second time. The help page that opens with the level is closed first, so that the
// pause button can be tapped.
TEST(ConsoleScriptTest, WorldListIsBuiltAfreshWhenTheMainSceneIsLoadedBack) {
  TempDir dir;
  const std::vector<std::string> commands = {
      "advance 8",       "tap MainMenu/PlayButton", "advance 1", "tap LevelsPanel/Level1", "advance 3",
      "tap Help1/CloseButton", "advance 1", "tap PauseButton", "advance 1", "tap GamePausedMenu/AbandonButton",
      "advance 4",       "state",                   "find World1", "find Episode1", "find Level1", "quit",
  };
  GameProgram::ScriptRun run = RunMenuScript(dir, commands);
  ASSERT_EQ(run.answers.size(), commands.size()) << run.log;
  for (size_t i = 0; i < run.answers.size(); ++i)
    ASSERT_TRUE(run.answers[i]["ok"] == true) << commands[i] << ": " << run.answers[i].dump();
  EXPECT_EQ(run.answers[11]["scene"], "MainScene");
  // Exactly one path for each name: none would mean the list was not rebuilt, two that entries of
  // the first build were still there.
  for (size_t i : {12u, 13u, 14u}) EXPECT_EQ(run.answers[i]["paths"].size(), 1u) << commands[i] << ": " << run.answers[i].dump();
}

TEST(ConsoleScriptTest, SpanishSystemLanguageGivesSpanishCaptions) {
  TempDir dir;
  // The language is given as the device's, not chosen in the game. The levels title is read
  // without opening its panel, so captions have to be translated on hidden panels too.
  GameProgram::ScriptRun run = RunMenuScript(
      dir, {"advance 8", "get MainMenu/PlayButton", "get LevelsPanel/LevelsTitleText", "pref Language", "quit"},
      {"--system-language", "es"});
  // Five commands, five answers; the indexes below rely on it.
  ASSERT_EQ(run.answers.size(), 5u) << run.log;
  EXPECT_EQ(run.answers[1]["text"], "Jugar") << run.answers[1].dump();
  EXPECT_EQ(run.answers[2]["text"], "Niveles") << run.answers[2].dump();
  EXPECT_TRUE(run.answers[3]["value"].is_null()) << "the device's language is not stored as a choice";
}

}  // namespace
}  // namespace vx::test
#endif
