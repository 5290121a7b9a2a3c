/*
 * Checks how settings are layered and how encrypted preferences behave when something is wrong.
 * Settings are loaded into one process-wide current value: the shipped file first, then an
 * override file, then environment variables. The tests therefore have to put back the resource
 * root, the environment and the current settings. The secure preferences are tested over plain
 * Preferences in a temporary directory, including a second object on the same file that stands for
 * the next run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "flow/secure_preferences.h"
#include "flow/settings.h"
#include "platform/core/file_system.h"
#include "platform/core/resources.h"
#include "platform/services/preferences.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // Settings are found through the resource root, which is shared by the whole process, so a root
  // left by another test has to be undone first.
  SettingsTest() { Resources::ResetRoot(); }
  ~SettingsTest() override {
    // The environment and the current settings outlive the test object. Left as they are, they
    // would decide what the next test loads.
    unsetenv("VENDRIX_GAME_SERVER_URL");
    Settings::ResetForTesting();
  }
  TempDir dir;
};

TEST_F(SettingsTest, ShippedFileHasEverySettingInShape) {
  LogCapture log;
  // Load returns its list of problems, so an empty list means the file was accepted whole.
  EXPECT_TRUE(Settings::Load().empty()) << log.lines().front();
  const Settings& s = Settings::Current();
  EXPECT_EQ(s.signing_key.size(), 19u);
  EXPECT_EQ(s.theme_password.size(), 19u);
  EXPECT_EQ(s.ui_language_password.size(), 18u);
  EXPECT_EQ(s.max_levels_password.size(), 19u);
  EXPECT_TRUE(s.game_server_url.ends_with("/vdx/"));
  EXPECT_FALSE(s.config_host.empty());
}

// The server address is given in both places and the environment wins. The two keys found in the
// file alone come from there, and the signing key, named in neither, keeps its shipped value.
TEST_F(SettingsTest, OverrideFileThenEnvironment) {
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "s.json", R"({"config_host": "http://127.0.0.1:1", "app_store": "amazon",
    "game_server_url": "http://file.test/vdx/"})"));
  setenv("VENDRIX_GAME_SERVER_URL", "http://localhost:8080/vdx/", 1);
  EXPECT_TRUE(Settings::Load(dir / "s.json").empty());
  EXPECT_EQ(Settings::Current().config_host, "http://127.0.0.1:1");
  EXPECT_EQ(Settings::Current().app_store, "amazon");
  EXPECT_EQ(Settings::Current().game_server_url, "http://localhost:8080/vdx/");
  EXPECT_EQ(Settings::Current().signing_key.size(), 19u);  // still the shipped one
}

TEST_F(SettingsTest, BadOverridesAreLoggedByKeyAndNeverShowTheSecret) {
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "bad.json", R"({"signing_key": "short", "nosuch": "x", "app_id": 3})"));
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "broken.json", "{not json"));
  LogCapture log;
  auto problems = Settings::Load(dir / "bad.json");
  // A key of the wrong length is reported but still used. The unknown key and the number in place
  // of a text are reported too, and none of the three stops the load.
  EXPECT_EQ(Settings::Current().signing_key, "short");
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_NE(all.find("unknown key \"nosuch\""), std::string::npos);
  EXPECT_NE(all.find("\"app_id\" must be a text"), std::string::npos);
  EXPECT_NE(all.find("signing_key should be 19 characters long"), std::string::npos);
  // The log may name the key but not its value. As the value is the word "short", a message that
  // used this word for its own wording would fail here as well.
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("short"), std::string::npos) << line;

  // Each Load begins again from the shipped file. The five-character key from the load before is
  // gone, although the broken file supplies nothing to replace it.
  Settings::Load(dir / "broken.json");
  EXPECT_EQ(Settings::Current().signing_key.size(), 19u);  // the shipped value stays
  EXPECT_TRUE(log.Contains("not a JSON object"));
  Settings::Load(dir / "missing.json");
  EXPECT_TRUE(log.Contains("cannot read the settings file"));
}

TEST_F(SettingsTest, WithoutAReadableShippedFileOrAPasswordTheSettingsCannotBeUsed) {
  // Read before the loop, because Locate searches the current root and the loop points that root
  // at its own directories.
  std::string shipped = FileSystem::ReadText(*Resources::Locate("Settings/settings", ".json")).value_or("");
  ASSERT_FALSE(shipped.empty());
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no settings file at all
    const char* environment;          // a password given in the environment, or null
    bool usable;
  } cases[] = {
      {"shipped file", shipped, nullptr, true},
      {"no file", std::nullopt, nullptr, false},
      {"damaged file", shipped.substr(0, shipped.size() / 2), nullptr, false},
      {"a password emptied", R"({"theme_password": "", "ui_language_password": "x", "max_levels_password": "y",
         "signing_key": "z"})", nullptr, false},
      {"a password given in the environment", R"({"ui_language_password": "x", "max_levels_password": "y",
         "signing_key": "z"})", "ThemeFromTheEnviron", true},
  };
  // Every case gets a new directory as its root, so a file from the case before cannot be found.
  // The "no file" case leaves the directory empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir assets;
    if (c.file) {
      ASSERT_TRUE(FileSystem::WriteTextAtomic(assets / "Settings/settings.json", *c.file));
    }
    Resources::SetRoot(assets.path());
    if (c.environment) setenv("VENDRIX_THEME_PASSWORD", c.environment, 1);
    LogCapture log;
    Settings::Load();
    // Cleared straight after Load, so that the password cannot make a later case usable. The fault
    // and the usable state are read from the settings already loaded.
    unsetenv("VENDRIX_THEME_PASSWORD");
    EXPECT_EQ(Settings::Current().Usable(), c.usable) << Settings::Current().fault;
    if (!c.usable) {
      EXPECT_TRUE(log.Contains("cannot keep the player's coins"));
    }
  }
  // The last root was a temporary directory that is deleted by now.
  Resources::ResetRoot();
}

TEST(SecurePreferencesTest, NothingIsStoredWithoutAPasswordAndItsStateIsKnown) {
  TempDir dir;
  Preferences prefs(dir / "prefs.json");
  SecurePreferences secure(prefs);
  LogCapture log;
  EXPECT_FALSE(secure.SetInt("Theme", 1234, ""));
  EXPECT_FALSE(prefs.HasKey("Theme"));
  EXPECT_TRUE(log.Contains("without a password"));
  // Absent also confirms that the refused write left nothing behind. Unreadable, further down,
  // means that the key exists but the given password does not open it, so a caller can tell lost
  // data from data never stored.
  EXPECT_EQ(secure.StateOf("Theme", "Password-One"), SecurePreferences::State::Absent);
  ASSERT_TRUE(secure.SetInt("Theme", 1234, "Password-One"));
  EXPECT_EQ(secure.StateOf("Theme", "Password-One"), SecurePreferences::State::Readable);
  EXPECT_EQ(secure.StateOf("Theme", "Password-Two"), SecurePreferences::State::Unreadable);
  EXPECT_EQ(secure.StateOf("Theme", ""), SecurePreferences::State::Unreadable);
  EXPECT_EQ(secure.GetInt("Theme", ""), 0) << "an empty password reads nothing either";
}

TEST(SecurePreferencesTest, ValuesRoundTripAndBadTextReadsEmpty) {
  TempDir dir;
  {
    // The inner block ends this run's objects, so the values read below can only come from the
    // saved file.
    Preferences prefs(dir / "prefs.json");
    SecurePreferences secure(prefs);
    secure.SetInt("Theme", 1234, "Password-One");
    secure.SetString("Name", "héllo, wörld", "Password-One");
    secure.SetFloat("Level", 0.25f, "Password-One");
    ASSERT_TRUE(prefs.Save());
    // The stored text must not show the number, which proves that the value was encrypted on its
    // way in.
    EXPECT_EQ(prefs.GetText("Theme")->find("1234"), std::string::npos);
  }
  Preferences prefs(dir / "prefs.json");  // the next run
  SecurePreferences secure(prefs);
  EXPECT_EQ(secure.GetInt("Theme", "Password-One"), 1234);
  EXPECT_TRUE(secure.IsInt("Theme", "Password-One"));
  EXPECT_EQ(secure.GetString("Name", "Password-One"), "héllo, wörld");
  EXPECT_FALSE(secure.IsInt("Name", "Password-One"));
  EXPECT_EQ(secure.GetFloat("Level", "Password-One"), 0.25f);
  EXPECT_TRUE(secure.IsFloat("Level", "Password-One"));

  struct Case {
    const char* name;
    std::string stored;
  };
  // Four ways for a stored text to be unusable. "AAAA" is proper Base64, but four characters give
  // three bytes and DES works in blocks of eight.
  const Case bad[] = {{"not Base64", "###"},
                      {"Base64 of a length DES refuses", "AAAA"},
                      {"another password's value", SecurePreferences::Encrypt("77", "Password-Two")},
                      {"empty", ""}};
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    prefs.SetString("Bad", c.stored);
    // With three arguments the middle one is the fallback and the last the password; with two, the
    // second is the password. The fallback stands in for an absent key alone, so a value that is
    // present but unreadable gives an empty text.
    EXPECT_EQ(secure.GetString("Bad", "fallback", "Password-One"), "");
    EXPECT_EQ(secure.GetInt("Bad", "Password-One"), 0);
    EXPECT_FALSE(secure.IsInt("Bad", "Password-One"));
  }
  EXPECT_EQ(secure.GetString("Absent", "fallback", "Password-One"), "fallback");
  EXPECT_EQ(secure.GetString("Absent", "Password-One"), "");
  EXPECT_FALSE(secure.HasKey("Absent"));
}

}  // namespace
}  // namespace vx::test
