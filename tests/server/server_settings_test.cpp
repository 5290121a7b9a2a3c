// Where the server's settings come from, and the starts it refuses.
#include <gtest/gtest.h>

#include <iterator>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "server/settings/server_settings.h"
#include "support/temp_dir.h"

namespace vxs {
namespace {

// Builds the argv that main would receive, with the program name first. The pointers lead into
// args, which is held by value and so outlives the call. The help flag is dropped: callers see
// only whether the settings were accepted and why not.
bool Load(ServerSettings& s, std::vector<std::string> args, std::string& error) {
  std::vector<const char*> argv = {"vendrix-server"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  bool help = false;
  return s.Load(static_cast<int>(argv.size()), argv.data(), error, help);
}

// The temporary stream closes at the end of the statement, so the text is on file before the
// caller reads it back.
void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(ServerSettingsTest, CommandLineBeatsEnvironmentBeatsFile) {
  vx::test::TempDir dir;
  // The port is given in all three places and goes 9001, 9002, 9003; threads stop at the
  // environment's 12; listen and signing_key come from the file alone.
  Write(dir / "s.json", R"({"port": 9001, "threads": 8, "listen": "0.0.0.0", "signing_key": "from-file"})");
  setenv("VENDRIX_SERVER_PORT", "9002", 1);
  setenv("VENDRIX_SERVER_THREADS", "12", 1);
  ServerSettings s;
  std::string error;
  // An EXPECT and not an ASSERT: the environment belongs to the whole process, and the two
  // variables must be unset even when loading fails, or later tests would read them.
  EXPECT_TRUE(Load(s, {"--config", (dir / "s.json").string(), "--port=9003"}, error)) << error;
  unsetenv("VENDRIX_SERVER_PORT");
  unsetenv("VENDRIX_SERVER_THREADS");
  EXPECT_EQ(s.port, 9003);
  EXPECT_EQ(s.threads, 12);
  EXPECT_EQ(s.listen, "0.0.0.0");
  EXPECT_EQ(s.signing_key, "from-file");
  EXPECT_EQ(s.Database(), "sqlite:server-data/vendrix.db");
  EXPECT_EQ(s.PublicUrl(), "http://0.0.0.0:9003/vdx/");
}

TEST(ServerSettingsTest, TheKeyComesFromASettingOrAKeyFileAndProductionRefusesTheDevelopmentKey) {
  vx::test::TempDir dir;
  // The newline at the end must not become part of the key; the cases below expect the key without
  // it.
  Write(dir / "key", "live-key-0123456789\n");
  struct Case {
    std::vector<std::string> args;
    bool starts;
    std::string key;  // when it starts
  };
  // Rows differ by one argument where they can: the development key starts alone and is refused
  // with production, although it is as long as the accepted live key (19 characters). 70000 is
  // above 65535, the highest TCP port. "20,20/" leaves the second world empty and "20,0" has an
  // episode without levels.
  const std::vector<Case> cases = {
      {{}, false, ""},  // no key at all
      {{"--signing_key", "bM3YNPw5K0VPVSAWfDB"}, true, "bM3YNPw5K0VPVSAWfDB"},
      {{"--signing_key", "bM3YNPw5K0VPVSAWfDB", "--mode", "production"}, false, ""},
      {{"--key_file", (dir / "key").string(), "--mode", "production"}, true, "live-key-0123456789"},
      {{"--key_file", (dir / "missing").string()}, false, ""},
      {{"--signing_key", "k", "--port", "70000"}, false, ""},
      {{"--signing_key", "k", "--threads", "many"}, false, ""},
      {{"--signing_key", "k", "--colour", "blue"}, false, ""},
      // Production refuses a short key and the development social provider, where anyone signs
      // in as any account.
      {{"--signing_key", "short-live-key", "--mode", "production"}, false, ""},
      {{"--key_file", (dir / "key").string(), "--mode", "production", "--social", "true"}, false, ""},
      {{"--key_file", (dir / "key").string(), "--social", "true"}, true, "live-key-0123456789"},
      {{"--signing_key", "k", "--catalogue", "20,20/"}, false, ""},
      {{"--signing_key", "k", "--catalogue", "20,0"}, false, ""},
  };
  for (const Case& c : cases) {
    ServerSettings s;
    std::string error;
    bool started = Load(s, c.args, error);
    EXPECT_EQ(started, c.starts) << ::testing::PrintToString(c.args) << ": " << error;
    if (started) EXPECT_EQ(s.signing_key, c.key);
    else EXPECT_FALSE(error.empty());
    // The key never appears in what the server says back.
    EXPECT_EQ(error.find("live-key"), std::string::npos);
    EXPECT_EQ(error.find("bM3YNPw5K0VPVSAWfDB"), std::string::npos);
  }
}

// The server refuses levels outside its catalogue setting: by default the shape of the catalogue the
// game ships (its episodes' level counts in assets/Files/Worlds.xml).
TEST(ServerSettingsTest, TheDefaultCatalogueIsTheShippedOnesShape) {
  std::ifstream in(VENDRIX_SOURCE_DIR "/assets/Files/Worlds.xml");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int> shipped;
  // The 8 is the length of the searched text up to and including the opening quote, and atoi stops
  // at the closing one.
  for (size_t at = text.find("Levels=\""); at != std::string::npos; at = text.find("Levels=\"", at + 1))
    shipped.push_back(std::atoi(text.c_str() + at + 8));
  // All counts land in one flat list, which equals the catalogue's shape only while there is a
  // single world.
  ASSERT_EQ(text.find("<World2"), std::string::npos) << "one world shipped; the default names one";
  ServerSettings s;
  EXPECT_EQ(s.CatalogueShape(), std::vector<std::vector<int>>{shipped});
  std::string error;
  // Commas part the episodes and slashes the worlds, and the space after a comma is skipped.
  ASSERT_TRUE(s.Set("catalogue", "20, 20/10", error)) << error;
  EXPECT_EQ(s.CatalogueShape(), (std::vector<std::vector<int>>{{20, 20}, {10}}));
}

TEST(ServerSettingsTest, TheDevelopmentSettingsHoldTheKeyTheGameShipsWith) {
  std::ifstream game(VENDRIX_SOURCE_DIR "/assets/Settings/settings.json");
  // Parsing without exceptions turns a missing or broken file into a discarded value, which the
  // next assertion reports.
  nlohmann::json settings = nlohmann::json::parse(game, nullptr, false);
  ASSERT_TRUE(settings.is_object());
  ServerSettings s;
  std::string error;
  ASSERT_TRUE(Load(s, {"--config", VENDRIX_SOURCE_DIR "/server/vendrix-server.json"}, error)) << error;
  // The game signs with one file's key and the server checks with the other's, so the two must
  // change together.
  EXPECT_EQ(s.signing_key, settings["signing_key"].get<std::string>());
  EXPECT_TRUE(s.UsesDevelopmentKey());
  // The game's default addresses name this server.
  EXPECT_EQ(settings["game_server_url"], s.PublicUrl());
  EXPECT_EQ(settings["config_host"], "http://" + s.listen + ":" + std::to_string(s.port));
}

TEST(ServerSettingsTest, TheHelpListsEverySettingWithItsMeaningInOneColumn) {
  std::istringstream help(ServerSettings::Help());
  std::string line;
  size_t column = 0, settings = 0;
  while (std::getline(help, line)) {
    // Searching back from position 0 matches at the line's start only, so headings and other text
    // are passed over.
    if (line.rfind("  --", 0) != 0) continue;
    // The meaning starts after the name and at least one space, in the same column on every line.
    const size_t name_end = line.find(' ', 4);
    ASSERT_NE(name_end, std::string::npos) << line;
    const size_t meaning = line.find_first_not_of(' ', name_end);
    ASSERT_NE(meaning, std::string::npos) << line;
    // The first setting fixes the column for the rest. Zero can mean "not known yet" because a
    // meaning never starts before the name.
    if (column == 0) column = meaning;
    EXPECT_EQ(meaning, column) << line;
    ++settings;
  }
  // Without this a help text with no matching line would pass, as the loop would have checked
  // nothing.
  EXPECT_GT(settings, 20u);
  EXPECT_NE(ServerSettings::Help().find("--social_token_lifetime"), std::string::npos);
}

}  // namespace
}  // namespace vxs
