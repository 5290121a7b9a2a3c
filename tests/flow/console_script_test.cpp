// The game flow through the game program itself, driven by the automation console.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "support/folder_snapshot.h"
#include "support/game_program.h"
#include "support/temp_dir.h"

#ifdef VENDRIX_GAME_PROGRAM
namespace vx::test {
namespace {

using nlohmann::json;

// One run of the game program on the test's data folder (its servers a closed port): the answers.
std::vector<json> RunFlowScript(const TempDir& dir, const std::vector<std::string>& commands) {
  GameProgram::ScriptRun run = GameProgram::RunScript({.program = VENDRIX_GAME_PROGRAM, .data_dir = dir / "data"}, commands);
  EXPECT_EQ(run.status, 0) << run.log;
  return run.answers;
}

TEST(FlowConsoleTest, HelpListsEveryOptionWithItsMeaningAndEachOneParses) {
  const GameProgram::Output run = GameProgram::RunOnce({.program = VENDRIX_GAME_PROGRAM, .args = {"--help"}});
  EXPECT_EQ(run.status, 0) << run.log;
  const std::string& help = run.out;
  ASSERT_FALSE(AppOptions::OptionList().empty());
  for (const AppOptions::OptionHelp& o : AppOptions::OptionList()) {
    // One line per option: its name, its value and its meaning together.
    const std::string head = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : std::string());
    const size_t at = help.find(head);
    ASSERT_NE(at, std::string::npos) << o.name << " in:\n" << help;
    const std::string line = help.substr(at, help.find('\n', at) - at);
    EXPECT_NE(line.find(o.meaning), std::string::npos) << line;
    EXPECT_GT(std::string(o.meaning).size(), 10u) << o.name;
    // The option is one the program takes.
    std::vector<std::string> args{o.name};
    const std::map<std::string, std::string> typed_values = {{"--screen", "800x600"}, {"--seed", "42"}};
    if (*o.value) args.push_back(typed_values.contains(o.name) ? typed_values.at(o.name) : "x");
    std::string error;
    EXPECT_TRUE(AppOptions::Parse(args, error).has_value()) << o.name << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(AppOptions::Parse({"--no-such-option"}, error).has_value());
}

TEST(FlowConsoleTest, TheStartSceneIsThereBeforeTheFirstFrame) {
  TempDir dir;
  auto answers = RunFlowScript(dir, {"scene", "get StartingText", "quit"});
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0]["scene"], "GameStart");
  EXPECT_EQ(answers[1]["visible"], true);
}

TEST(FlowConsoleTest, OfflineStartThenTheBalanceSurvivesARestart) {
  TempDir dir;
  auto first = RunFlowScript(dir, {"advance 8", "panels", "state", "coins 25", "quit"});
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[1]["panels"], json({"Background", "MainMenu"}));
  const json& state = first[2];
  EXPECT_EQ(state["scene"], "MainScene");
  EXPECT_EQ(state["server_available"], false);
  EXPECT_EQ(state["coins"], 0);
  EXPECT_TRUE(state["level"].is_null());
  EXPECT_TRUE(state["play_state"].is_null() || state["play_state"].is_string());
  EXPECT_EQ(state["ping"]["scheduled"], 2);  // the start-up's ping and the bypass's one, both backing off
  EXPECT_EQ(state["ping"]["time_out"], 180.0);
  EXPECT_EQ(first[3]["coins"], 25);

  auto second = RunFlowScript(dir, {"advance 8", "state", "coins -1", "quit"});
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[1]["coins"], 25);
  EXPECT_EQ(second[2]["ok"], false);
}

// Two games on one data folder would each write over the other's coins: the second one says the
// game is running and touches nothing; the first one's lock goes with it, even killed.
TEST(FlowConsoleTest, ASecondGameOnTheSameFolderSaysSoAndWritesNothing) {
  TempDir dir;
  GameProgram first({.program = VENDRIX_GAME_PROGRAM, .data_dir = dir / "data"});
  ASSERT_EQ(first.Ask("advance 1")["ok"], true);
  ASSERT_EQ(first.Ask("coins 5000")["ok"], true);
  const FolderContent before = FolderSnapshot(dir / "data");
  for (const char* language : {"en", "fr"}) {
    GameProgram::ScriptRun second = GameProgram::RunScript(
        {.program = VENDRIX_GAME_PROGRAM, .data_dir = dir / "data", .args = {"--system-language", language}},
        {"coins 1233", "quit"});
    EXPECT_EQ(second.status, 3) << second.log;
    EXPECT_TRUE(second.answers.empty());
    EXPECT_NE(second.log.find(std::string(language) == "fr" ? "Vendrix est déjà ouvert" : "Vendrix is already running"),
              std::string::npos)
        << second.log;
  }
  EXPECT_EQ(ChangedFiles(before, FolderSnapshot(dir / "data")), std::vector<std::string>{});
  first.Kill();
  auto after = RunFlowScript(dir, {"advance 8", "state", "quit"});
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1]["coins"], 5000) << "the killed game's lock went with it";
}

TEST(FlowConsoleTest, UnlockOpensTheLevelsUpToOneForALaterRun) {
  TempDir dir;
  auto first = RunFlowScript(dir, {"advance 8", "level 10106", "unlock 10106", "unlock 99999", "quit"});
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[1]["ok"], false) << "locked on a first start";
  EXPECT_EQ(first[2]["unlocked"], 10106);
  EXPECT_EQ(first[3]["ok"], false);
  auto second = RunFlowScript(dir, {"advance 8", "level 10106", "quit"});
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[1]["level"], 10106) << second[1].dump();
}

}  // namespace
}  // namespace vx::test
#endif
