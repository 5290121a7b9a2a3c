// The player's data through whole starts of the game: lost preferences, unusable settings,
// damaged save files, full disks and damaged scenes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "flow/game_fixture.h"
#include "flow/secure_preferences.h"
#include "platform/core/file_system.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// Level n gets the score 300 + n, so level 14 has 314 and a test can tell from a score which entry
// it came from. The same text serves as input and as the expected content when a file must stay
// untouched.
std::string ScoresOf(int first, int last, int score = 300) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Levels Ver=\"1\">\n";
  for (int n = first; n <= last; ++n)
    text += "  <Level" + std::to_string(n) + " Stars=\"2\" Score=\"" + std::to_string(score + n) +
            "\" Tries=\"3\" Hits=\"1\" />\n";
  return text + "</Levels>\n";
}

class PlayerDataTest : public GameFixture {
 protected:
  explicit PlayerDataTest(Settings settings = TestSettings()) : GameFixture(std::move(settings)) {}
  std::filesystem::path Scores(int episode) const {
    return data_dir / "World1" / ("Episode" + std::to_string(episode)) / "Scores.xml";
  }
  std::filesystem::path Prefs() const { return data_dir / "preferences.json"; }
  void Write(const std::filesystem::path& path, const std::string& text) {
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, text));
  }
  // Preferences as an earlier run left them (written with the test passwords).
  void StoredPrefs(int balance, const std::string& mark_text) {
    Preferences prefs(Prefs());
    SecurePreferences secure(prefs);
    secure.SetInt("Theme", balance, TestSettings().theme_password);
    prefs.SetString("MaxLevelsInfo", mark_text);
    ASSERT_TRUE(prefs.Save());
  }
  std::vector<std::string> NoticeTexts() {
    std::vector<std::string> out;
    for (const auto& n : panels().LiveNotices()) out.push_back(n.message);
    return out;
  }
  // Boots to the main menu and answers every notice shown on the way, in the order shown.
  std::vector<std::string> BootCollectingNotices() {
    std::vector<std::string> seen;
    StartGame();
    for (int i = 0; i < 60 * 12 && !IsVisible("MainMenu"); ++i) {
      Frames(1);
      for (const std::string& text : NoticeTexts())
        if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
    }
    EXPECT_TRUE(IsVisible("MainMenu"));
    for (const std::string& text : NoticeTexts())
      if (std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
    return seen;
  }
};

// 34 results on disk (episode 1 whole, episode 2 up to level 14) and the unlock mark lost with
// the preferences: the results stay and the mark is taken from them.
class LostPreferencesTest : public PlayerDataTest, public ::testing::WithParamInterface<int> {};

// An id joins world, episode and level: 10214 is world 1, episode 2, level 14. That is the last
// stored result, so the recovered mark is the level after it, 10215, which must be open to play.
TEST_P(LostPreferencesTest, ResultsSurviveAndTheMarkIsRecoveredFromThem) {
  Write(Scores(1), ScoresOf(1, 20));
  Write(Scores(2), ScoresOf(1, 14));
  switch (GetParam()) {
    case 0: break;                                                  // missing
    case 1: Write(Prefs(), "{\"Theme\": \"AAAA"); break;            // damaged, no second copy
    case 2: StoredPrefs(50, "bm90IGEgbWFyaw=="); break;             // mark undecryptable
  }
  LogCapture log;
  BootToMainMenu();
  EXPECT_EQ(store().LastUnlockedLevel(), 10215);
  EXPECT_TRUE(log.Contains("recovered 10215 from the stored results"));
  EXPECT_EQ(FileSystem::ReadText(Scores(1)), ScoresOf(1, 20)) << "nothing was written over the results";
  EXPECT_EQ(FileSystem::ReadText(Scores(2)), ScoresOf(1, 14));
  EXPECT_EQ(Level(10214)->Score(), 314);
  EXPECT_EQ(Level(10215)->Status(), ItemStatus::Available);
  // In case 2 just the mark is unreadable and the balance of 50 was stored properly. In the other
  // two cases no readable balance is left, and the store has to report it as unknown instead of
  // passing off a zero as real.
  if (GetParam() != 2) {
    EXPECT_FALSE(store().IsBalanceKnown()) << "the balance went with the preferences";
  }
  if (GetParam() == 1) {
    // The damaged file is renamed rather than thrown away. The end of its new name varies, so the
    // test looks for the prefix.
    bool kept_aside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data_dir.path()))
      kept_aside |= entry.path().filename().string().starts_with("preferences.json.broken-");
    EXPECT_TRUE(kept_aside);
  }
  if (GetParam() == 2) {
    EXPECT_EQ(store().GetCoinsBalance(), 50);
  }
}
INSTANTIATE_TEST_SUITE_P(MissingDamagedUndecryptable, LostPreferencesTest, ::testing::Values(0, 1, 2));

// The counterpart to recovery: when the mark can be decrypted, it outranks the score file. With
// the mark at 10108, the results of levels 1 to 8 stay (307 and 308 here) and level 9 drops to 0,
// although the file holds results up to level 12.
TEST_F(PlayerDataTest, AReadableMarkStillClearsTheResultsBeyondIt) {
  Write(Scores(1), ScoresOf(1, 12));
  StoredPrefs(0, SecurePreferences::Encrypt("10108", TestSettings().max_levels_password));
  BootToMainMenu();
  EXPECT_EQ(Level(10107)->Score(), 307);
  EXPECT_EQ(Level(10109)->Score(), 0);
  EXPECT_EQ(Level(10108)->Score(), 308) << "the mark's own level keeps its result";
}

TEST_F(PlayerDataTest, ADamagedScoreFileIsRepairedAndThePlayerToldOnce) {
  // The six whole entries come before the broken tail, so a repair can keep them; level 6 still
  // has its 306 afterwards.
  Write(Scores(1), ScoresOf(1, 6) + "<Level7 Stars=\"2\" Sc");  // cut short
  StartGame();
  // Stops at the frame in which the main scene loads, or after 600 frames, so that a start that
  // hangs fails the test instead of blocking it.
  for (int i = 0; i < 600 && main_scene_at < 0; ++i) Frames(1);
  Advance(0.5);  // the local results are read 0.1 s into the main scene
  EXPECT_EQ(NoticeTexts(), std::vector<std::string>{"A damaged save was repaired."});
  EXPECT_EQ(Level(10106)->Score(), 306);
  EXPECT_TRUE(DataManager::Instance().TakeRepairedFiles().empty()) << "the start-up took the list: told once";
}

// Preferences as an earlier run saved them: a balance, the unlock mark and the language.
void SavedPrefs(const std::filesystem::path& file, int balance, int mark, const std::string& language) {
  Preferences prefs(file);
  SecurePreferences secure(prefs);
  secure.SetInt("Theme", balance, TestSettings().theme_password);
  secure.SetInt("MaxLevelsInfo", mark, TestSettings().max_levels_password);
  prefs.SetString("Language", language);
  ASSERT_TRUE(prefs.Save());
}

// A start on a full disk with nothing to change writes nothing, so it has nothing to fail; a
// change that fails later is told in the player's language.
TEST_F(PlayerDataTest, AStartOnAFullDiskSaysNothingAndALaterFailureSpeaksThePlayersLanguage) {
  Write(Scores(1), ScoresOf(1, 4));
  SavedPrefs(Prefs(), 1234, 10105, "fr");
  std::filesystem::create_directories(Prefs().string() + ".tmp/x");
  std::filesystem::create_directories(Scores(1).string() + ".tmp/x");
  std::vector<std::string> notices = BootCollectingNotices();
  EXPECT_EQ(store().GetCoinsBalance(), 1234);
  EXPECT_TRUE(notices.empty()) << testing::PrintToString(notices);
  {
    LogCapture log;
    EXPECT_FALSE(store().SetCoinsBalance(1300));
  }
  EXPECT_EQ(NoticeTexts(), std::vector<std::string>{"Vos pièces n'ont pas pu être enregistrées. Nouvel essai..."});
}

// Both preference copies damaged: what still reads is kept, and the player is told what was not.
TEST_F(PlayerDataTest, DamagedPreferencesKeepWhatReadsAndTheGameSaysWhatWasLost) {
  Write(Scores(1), ScoresOf(1, 4));
  SavedPrefs(Prefs(), 5000, 10105, "en");
  std::string text = FileSystem::ReadText(Prefs()).value_or("");
  std::string damaged = text;
  damaged[damaged.find("\"Language\"") + 1] = '\x01';  // the language's line; the coins still read
  damaged.resize(damaged.size() - 3);
  Write(Prefs(), damaged);
  Write(Prefs().string() + ".bak", damaged);
  std::vector<std::string> notices = BootCollectingNotices();
  EXPECT_EQ(store().GetCoinsBalance(), 5000) << "the coins were salvaged";
  EXPECT_EQ(store().LastUnlockedLevel(), 10105);
  EXPECT_EQ(notices, std::vector<std::string>{"Some saved settings were damaged and are back to their defaults."});
}

TEST_F(PlayerDataTest, DamagedPreferencesThatLostTheCoinsSayTheServerIsAsked) {
  Write(Scores(1), ScoresOf(1, 4));
  SavedPrefs(Prefs(), 5000, 10105, "en");
  std::string damaged = FileSystem::ReadText(Prefs()).value_or("");
  damaged[damaged.find("\"Theme\"") + 8] = ';';
  Write(Prefs(), damaged);
  Write(Prefs().string() + ".bak", damaged);
  std::vector<std::string> notices = BootCollectingNotices();
  EXPECT_FALSE(store().IsBalanceKnown()) << "taken from the game server when it answers";
  EXPECT_EQ(notices,
            std::vector<std::string>{"Your saved coins were damaged. They are taken from the game server when it answers."});
}

// Score files gone (file and copy) or replaced by something that is no file: the start goes on,
// keeps what it can and tells the player.
TEST_F(PlayerDataTest, MissingOrForeignScoreFilesAreToldAndNeverHangTheStart) {
  Write(Scores(1), ScoresOf(1, 20));
  Write(Scores(2), ScoresOf(1, 4));
  SavedPrefs(Prefs(), 10, 10205, "en");
  std::filesystem::remove(Scores(2));  // no copy either: written by hand above
  std::filesystem::remove(Scores(1));
  ASSERT_EQ(::mkfifo(Scores(1).c_str(), 0644), 0);
  std::vector<std::string> notices = BootCollectingNotices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), "Some saved results were missing. Those levels stay open."),
            notices.end())
      << testing::PrintToString(notices);
  EXPECT_NE(std::find(notices.begin(), notices.end(), "A damaged save was repaired."), notices.end());
  EXPECT_EQ(Level(10205)->Status(), ItemStatus::Available) << "the levels the player had opened stay open";
  EXPECT_TRUE(std::filesystem::is_regular_file(Scores(1))) << "the FIFO was set aside and a real file written";
}

TEST_F(PlayerDataTest, AWonLevelThatCannotBeSavedIsToldRetriedAndGivesNoGiftMessage) {
  BootToMainMenu();
  game().LoadLevel(Level(10101));
  Advance(3);
  ASSERT_EQ(engine.scenes().activeSceneName(), "LevelTable");
  // A full disk: neither the score file nor the preferences can be written.
  std::filesystem::create_directories(Scores(1).string() + ".tmp/x");
  // A directory standing at the temporary file's name makes the write fail without filling a real
  // disk. The entry x inside keeps it from being empty, so a plain remove cannot clear it out of
  // the way.
  std::filesystem::create_directories(Prefs().string() + ".tmp/x");
  {
    LogCapture log;
    game().LevelCompleted(150, 3, 2, 1);
    Frames(2);
  }
  EXPECT_FALSE(IsVisible("MsgBoxPanel")) << "free coins that are not on disk are not announced";
  std::vector<std::string> notices = NoticeTexts();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front(), "Your result could not be saved. Trying again...");
  EXPECT_FALSE(FileSystem::Exists(Scores(1)));
  // Taking the blocking directories away is like space coming back. The next six seconds give the
  // game time to retry on its own; the test makes no further call to save.
  std::filesystem::remove_all(Scores(1).string() + ".tmp");
  std::filesystem::remove_all(Prefs().string() + ".tmp");
  Advance(6);
  EXPECT_NE(FileSystem::ReadText(Scores(1)).value_or("").find("Score=\"150\""), std::string::npos);
  // Opened after the retry, because it must read the file as it now stands. The 10 coins are the
  // gift whose message was held back while the save was failing.
  Preferences on_disk(Prefs());
  EXPECT_EQ(SecurePreferences(on_disk).GetInt("Theme", TestSettings().theme_password), 10);
}

// The first command succeeds and puts 1234 on disk. The second is blocked, so it must answer with
// an error and leave the 1234 in the file.
TEST_F(PlayerDataTest, TheConsoleReportsABalanceThatCouldNotBeSaved) {
  BootToMainMenu();
  ASSERT_EQ(Ask("coins 1234")["ok"], true);
  std::filesystem::create_directories(Prefs().string() + ".tmp");
  nlohmann::json answer = Ask("coins 1500");
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer["error"].get<std::string>().find("could not be saved"), std::string::npos);
  Preferences on_disk(Prefs());
  EXPECT_EQ(SecurePreferences(on_disk).GetInt("Theme", TestSettings().theme_password), 1234);
}

// Settings that cannot keep the coins: the error panel before anything is written.
class UnusableSettingsTest : public PlayerDataTest {
 protected:
  // Static because it runs while the base class is still waiting for its argument, when no member
  // of this object may be used yet. The fault text marks the settings as unusable.
  static Settings Broken() {
    Settings s;
    s.fault = "no settings file Settings/settings.json";
    return s;
  }
  UnusableSettingsTest() : PlayerDataTest(Broken()) {}
};

TEST_F(UnusableSettingsTest, StopAtTheErrorPanelBeforeAnythingIsWritten) {
  Write(Scores(1), ScoresOf(1, 5));
  StoredPrefs(70, SecurePreferences::Encrypt("10106", TestSettings().max_levels_password));
  // Taken after the stored data is in place and before the start. Comparing the whole text
  // afterwards catches even a rewrite that would keep the same values.
  std::optional<std::string> prefs_before = FileSystem::ReadText(Prefs());
  LogCapture log;
  StartGame();
  // Ten seconds is longer than a normal start needs to reach the main menu, so a start-up that
  // went on behind the panel would show itself in the visible list or in the files.
  Advance(10);
  EXPECT_EQ(Visible(), std::vector<std::string>{"ErrorPanel"});
  EXPECT_EQ(TextOf("ErrorPanel/ErrorDetails"), "Settings");
  EXPECT_TRUE(game().IsCriticallyStopped());
  EXPECT_EQ(FileSystem::ReadText(Prefs()), prefs_before);
  EXPECT_EQ(FileSystem::ReadText(Scores(1)), ScoresOf(1, 5));
  EXPECT_TRUE(log.Contains("cannot keep the player's data"));
}

// A damaged scene or panel: the built-in screen, since the menus that show errors are missing.
class DamagedSceneTest : public PlayerDataTest, public ::testing::WithParamInterface<const char*> {
 protected:
  DamagedSceneTest() {
    // The test damages a file under the resource root, so it works on a copy of its own. The root
    // is switched after the copy, since the copy reads from the old root.
    std::filesystem::copy(Resources::Root(), assets_dir.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    Resources::SetRoot(assets_dir.path());
  }
};

TEST_P(DamagedSceneTest, EndsInTheBuiltInCriticalScreen) {
  // JSON that breaks off inside an array: the file exists but cannot be parsed. It replaces one
  // scene or panel per run and leaves the others whole.
  Write(assets_dir / GetParam(), "{\"objects\": [");
  StartGame();
  Advance(9);
  GameObject* message = engine.Find("CriticalScreen/CriticalMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_NE(TextOf("CriticalScreen/CriticalMessage").find("damaged or missing"), std::string::npos);
  // Time scale 0 holds the game still behind the message. Together with the missing preferences
  // file it shows that the start went no further.
  EXPECT_EQ(engine.time().timeScale(), 0.0f);
  EXPECT_FALSE(FileSystem::Exists(Prefs())) << "nothing written";
}
// Covers both scenes of the start and four panels the menus rely on. One damaged file among them
// is enough to end in the built-in screen.
INSTANTIATE_TEST_SUITE_P(StartAndMainScenesAndPanels, DamagedSceneTest,
                         ::testing::Values("Scenes/GameStart.json", "Scenes/MainScene.json",
                                           "Prefabs/UI/ErrorPanel.json", "Prefabs/UI/InfoPanel.json",
                                           "Prefabs/UI/MsgBoxPanel.json", "Prefabs/UI/LoadingPanel.json"));

}  // namespace
}  // namespace vx::test
