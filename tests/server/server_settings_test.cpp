// Where the server's settings come from, and the starts it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "server/settings/server_settings.h"
#include "support/temp_dir.h"

namespace vxs {
namespace {

bool Load(ServerSettings& s, std::vector<std::string> args, std::string& error) {
  std::vector<const char*> argv = {"vendrix-server"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  bool help = false;
  return s.Load(static_cast<int>(argv.size()), argv.data(), error, help);
}

void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(ServerSettingsTest, CommandLineBeatsEnvironmentBeatsFile) {
  vx::test::TempDir dir;
  Write(dir / "s.json", R"({"port": 9001, "threads": 8, "listen": "0.0.0.0", "signing_key": "from-file"})");
  setenv("VENDRIX_SERVER_PORT", "9002", 1);
  setenv("VENDRIX_SERVER_THREADS", "12", 1);
  ServerSettings s;
  std::string error;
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
  Write(dir / "key", "live-key-0123456789\n");
  struct Case {
    std::vector<std::string> args;
    bool starts;
    std::string key;  // when it starts
  };
  const std::vector<Case> cases = {
      {{}, false, ""},  // no key at all
      {{"--signing_key", "bM3YNPw5K0VPVSAWfDB"}, true, "bM3YNPw5K0VPVSAWfDB"},
      {{"--signing_key", "bM3YNPw5K0VPVSAWfDB", "--mode", "production"}, false, ""},
      {{"--key_file", (dir / "key").string(), "--mode", "production"}, true, "live-key-0123456789"},
      {{"--key_file", (dir / "missing").string()}, false, ""},
      {{"--signing_key", "k", "--port", "70000"}, false, ""},
      {{"--signing_key", "k", "--threads", "many"}, false, ""},
      {{"--signing_key", "k", "--colour", "blue"}, false, ""},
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

TEST(ServerSettingsTest, TheDevelopmentSettingsHoldTheKeyTheGameShipsWith) {
  std::ifstream game(VENDRIX_SOURCE_DIR "/assets/Settings/settings.json");
  nlohmann::json settings = nlohmann::json::parse(game, nullptr, false);
  ASSERT_TRUE(settings.is_object());
  ServerSettings s;
  std::string error;
  ASSERT_TRUE(Load(s, {"--config", VENDRIX_SOURCE_DIR "/server/vendrix-server.json"}, error)) << error;
  EXPECT_EQ(s.signing_key, settings["signing_key"].get<std::string>());
  EXPECT_TRUE(s.UsesDevelopmentKey());
  // The game's default addresses name this server.
  EXPECT_EQ(settings["game_server_url"], s.PublicUrl());
  EXPECT_EQ(settings["config_host"], "http://" + s.listen + ":" + std::to_string(s.port));
}

}  // namespace
}  // namespace vxs
