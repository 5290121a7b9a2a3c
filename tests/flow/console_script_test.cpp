// The game flow through the game program itself, driven by the automation console.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "platform/core/file_system.h"
#include "play/game_program.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

#ifdef VENDRIX_GAME_PROGRAM
namespace vx::test {
namespace {

using nlohmann::json;

std::vector<json> RunScript(const TempDir& dir, const std::string& script) {
  const std::filesystem::path file = dir / "script.txt";
  EXPECT_TRUE(FileSystem::WriteTextAtomic(file, script));
  const std::string suppressions = std::string(VENDRIX_ASSETS_DIR) + "/../scripts/lsan.supp";
  if (std::getenv("LSAN_OPTIONS") == nullptr) setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
  const std::string command = std::string("\"") + VENDRIX_GAME_PROGRAM + "\" --headless --script \"" + file.string() +
                              "\" --data-dir \"" + (dir / "data").string() + "\" 2>\"" + (dir / "stderr.txt").string() + "\"";
  std::vector<json> answers;
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return answers;
  std::string line;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    answers.push_back(json::parse(line, nullptr, false));
    line.clear();
  }
  int status = pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return answers;
}

TEST(FlowConsoleTest, HelpListsEveryOptionWithItsMeaningAndEachOneParses) {
  TempDir dir;
  const std::string command = std::string("\"") + VENDRIX_GAME_PROGRAM + "\" --help 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string help;
  for (int c; (c = std::fgetc(out)) != EOF;) help += static_cast<char>(c);
  const int status = pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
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
  auto answers = RunScript(dir, "scene\nget StartingText\nquit\n");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0]["scene"], "GameStart");
  EXPECT_EQ(answers[1]["visible"], true);
}

TEST(FlowConsoleTest, OfflineStartThenTheBalanceSurvivesARestart) {
  TempDir dir;
  auto first = RunScript(dir, "advance 8\npanels\nstate\ncoins 25\nquit\n");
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

  auto second = RunScript(dir, "advance 8\nstate\ncoins -1\nquit\n");
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[1]["coins"], 25);
  EXPECT_EQ(second[2]["ok"], false);
}

// Two games on one data folder would each write over the other's coins: the second one says the
// game is running and touches nothing; the first one's lock goes with it, even killed.
TEST(FlowConsoleTest, ASecondGameOnTheSameFolderSaysSoAndWritesNothing) {
  // Offline: no game server answers these games (the shipped address is not theirs to reach).
  struct Offline {
    Offline() {
      setenv("VENDRIX_GAME_SERVER_URL", "", 1);
      setenv("VENDRIX_CONFIG_HOST", "", 1);
    }
    ~Offline() {
      unsetenv("VENDRIX_GAME_SERVER_URL");
      unsetenv("VENDRIX_CONFIG_HOST");
    }
  } offline;
  TempDir dir;
  GameConsole first(dir / "data");
  ASSERT_EQ(first.Ask("advance 1")["ok"], true);
  ASSERT_EQ(first.Ask("coins 5000")["ok"], true);
  const FolderContent before = FolderSnapshot(dir / "data");
  for (const char* language : {"en", "fr"}) {
    const std::filesystem::path script = dir / "second.txt";
    ASSERT_TRUE(FileSystem::WriteTextAtomic(script, "coins 1233\nquit\n"));
    const std::string command = std::string("\"") + VENDRIX_GAME_PROGRAM + "\" --headless --system-language " +
                                language + " --script \"" + script.string() + "\" --data-dir \"" +
                                (dir / "data").string() + "\" 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    const int status = pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 3) << text;
    EXPECT_NE(text.find(std::string(language) == "fr" ? "Vendrix est déjà ouvert" : "Vendrix is already running"),
              std::string::npos)
        << text;
  }
  EXPECT_EQ(ChangedFiles(before, FolderSnapshot(dir / "data")), std::vector<std::string>{});
  first.Kill();
  auto after = RunScript(dir, "advance 8\nstate\nquit\n");
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1]["coins"], 5000) << "the killed game's lock went with it";
}

TEST(FlowConsoleTest, UnlockOpensTheLevelsUpToOneForALaterRun) {
  TempDir dir;
  auto first = RunScript(dir, "advance 8\nlevel 10106\nunlock 10106\nunlock 99999\nquit\n");
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[1]["ok"], false) << "locked on a first start";
  EXPECT_EQ(first[2]["unlocked"], 10106);
  EXPECT_EQ(first[3]["ok"], false);
  auto second = RunScript(dir, "advance 8\nlevel 10106\nquit\n");
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[1]["level"], 10106) << second[1].dump();
}

}  // namespace
}  // namespace vx::test
#endif
