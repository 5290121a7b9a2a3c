/*
 * Steps the game's start-up frame by frame and checks what is on screen at set times, counted from
 * the main scene's first frame. A test first puts its servers, preferences or assets in place,
 * then starts the game, since start-up reads them on its way. It then runs to a moment just before
 * or just after an expected change and looks at panels, texts and store state. Answers over HTTP
 * come in their own time rather than by frame count, so tests that count requests wait for
 * AwaitAnswers first. Further down, plain rule tests and start-scene tests cover volume, progress
 * and language without going through to the menu.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "flow/game_fixture.h"
#include "flow/game_start.h"
#include "platform/core/file_system.h"
#include "platform/services/app_folders.h"
#include "platform/services/http_client.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/services/system_language.h"
#include "platform/ui/slider.h"
#include "support/closed_port.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// One frame at 60 per second. Time checks allow two or three of these, because a change can only
// be seen on a frame boundary.
constexpr double kFrame = 1.0 / 60.0;

// Adds event counters to the game fixture, so a test can tell that an event fired exactly once and
// not merely that its effect is visible.
class StartupTest : public GameFixture {
 protected:
  explicit StartupTest(Settings settings = TestSettings()) : GameFixture(std::move(settings)) {
    // Both subscriptions are made in the constructor, before a test can call StartGame, so the
    // counters miss no event of the start-up.
    store_status_ = Subscription(GameManager::OnStoreStatusChangedEvent, [this] { ++store_status_changes; });
    main_menu_ = Subscription(GameManager::OnMainMenuEvent, [this] { ++main_menu_events; });
  }
  // Runs until `seconds` after the main scene's first frame.
  void RunUntil(double seconds) {
    // The target is a point in time, not a duration: RunUntil(2.25) followed by RunUntil(2.35)
    // runs about 0.1 s more, and a target already passed runs no frame. The small 1e-9 keeps
    // rounding in the summed frame times from costing an extra frame. The limit of 1800 frames
    // ends the loop if the scene never loads.
    for (int i = 0; i < 60 * 30 && (main_scene_at < 0 || Now() - main_scene_at < seconds - 1e-9); ++i) Frames(1);
    ASSERT_GE(main_scene_at, 0) << "the main scene never loaded";
  }
  int store_status_changes = 0;
  int main_menu_events = 0;

 private:
  // Declared after the counters, so these are destroyed before the integers their callbacks
  // increment.
  Subscription store_status_, main_menu_;
};

TEST_F(StartupTest, OfflineStartReachesTheMainMenuAfterTheBypass) {
  StartGame();
  Frames(4);  // read, build, switch, first frame
  EXPECT_EQ(TextOf("StartingText"), "Starting...");
  RunUntil(0.15);
  EXPECT_NEAR(When("+InfoPanel"), 0.1, 2 * kFrame);
  EXPECT_EQ(TextOf("InfoPanel/InfoTitle"), "Starting");
  EXPECT_EQ(TextOf("InfoPanel/InfoMsg"), "Please wait...");

  // 2.25 and 2.35 lie on either side of the change at 2.3 s, so the pair catches a text that
  // switches too early as well as one that switches too late.
  RunUntil(2.25);
  EXPECT_EQ(TextOf("InfoPanel/InfoTitle"), "Starting");
  RunUntil(2.35);
  EXPECT_EQ(TextOf("InfoPanel/InfoTitle"), "Initializing...");
  EXPECT_EQ(TextOf("InfoPanel/InfoMsg"), "Server status...");
  // The server check is on screen but has no verdict yet, so the store must not count as
  // initialized.
  EXPECT_FALSE(game().IsStoreInitialized());

  RunUntil(7.25);
  EXPECT_FALSE(IsVisible("MainMenu"));
  RunUntil(7.4);
  EXPECT_NEAR(When("+MainMenu"), 7.3, 2 * kFrame);
  EXPECT_NEAR(When("+Background"), 7.3, 2 * kFrame);
  EXPECT_TRUE(game().IsGameInitialized());
  // The bypass opens the menu without making the store available; the status event still fires,
  // once, to report that outcome.
  EXPECT_FALSE(store().IsStoreAvailable());
  EXPECT_EQ(store_status_changes, 1);
  EXPECT_EQ(main_menu_events, 1);
  // Gives the panels time to settle, because the next check compares the full list of visible
  // panels and a leftover info panel would fail it.
  Advance(0.5);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Background", "MainMenu"}));
  EXPECT_EQ(game().BaseUrl(), TestSettings().game_server_url);
  // The menu music plays, and the ledger goes on pinging: the start-up ping and the bypass's one.
  ASSERT_NE(MusicManager::Instance(), nullptr);
  EXPECT_TRUE(MusicManager::Instance()->IsMainMenuMode());
  EXPECT_EQ(Sounds().front(), "MenuMusic");
  // The pings must have ended before they are counted, and waiting here also keeps them from
  // running on into the end of the test.
  ASSERT_TRUE(AwaitAnswers()) << "a ping to the unreachable server never ended";
  EXPECT_EQ(store().ScheduledPings(), 2);
}

TEST_F(StartupTest, ServerVerdictWithinFiveSecondsShowsTheMenuAtOnce) {
  // A game server that answers the ping and the balance query on the next frame.
  struct AnsweringServer : StoreServer {
    Engine* engine = nullptr;
    // The answer is posted to the scheduler instead of being given inside Ping, so the caller
    // finishes its own step before the verdict arrives, as it would with a real connection.
    void Ping() override { engine->scheduler().Post(nullptr, [] { StoreManager::Instance()->PingOK(); }); }
    void QueryBalance() override {
      engine->scheduler().Post(nullptr, [] { StoreManager::Instance()->QueryBalanceResultOK(7, 10101); });
    }
    void SaveBalance(int32_t, int32_t) override {}
  } server;
  // Set before the server is handed over, because Ping and QueryBalance use the pointer without
  // checking it.
  server.engine = &engine;
  StartGame();
  RunUntil(0.05);
  StoreManager::SetServer(&server);  // in place of the game-server client the main scene brings
  RunUntil(2.5);
  // The check starts at 2.3 s and the answer comes almost at once, so the menu appears five
  // seconds earlier than in the offline case. One more frame of tolerance than there leaves room
  // for the posted answers.
  EXPECT_NEAR(When("+MainMenu"), 2.3, 3 * kFrame);
  EXPECT_TRUE(store().IsStoreAvailable());
  EXPECT_EQ(store().GetCoinsBalance(), 7);
  RunUntil(8);  // the bypass at 7.3 s finds the verdict taken
  // Still one event of each kind after 7.3 s: the bypass neither reports a second status nor opens
  // the menu again.
  EXPECT_EQ(store_status_changes, 1);
  EXPECT_EQ(main_menu_events, 1);
  EXPECT_TRUE(store().IsStoreAvailable());
}

TEST_F(StartupTest, BackKeyQuits) {
  BootToMainMenu();
  // The key is only fed here; the frame that follows is what lets the game react to it.
  engine.System<Input>().FeedBackKey();
  Frames(1);
  EXPECT_TRUE(engine.quitRequested());
}

// A game server on a local address that refuses, and a configuration host that counts what it is
// asked (it refuses too, as a host that is down would).
struct WithLocalAddresses {
  WithLocalAddresses() {
    // The pattern matches any path, so whichever address is requested on this host is counted.
    config_.routes().Get(R"(/.*)", [this](const httplib::Request&, httplib::Response& res) {
      ++config_requests_;
      res.status = 503;
    });
    config_.Start();
  }
  ~WithLocalAddresses() { config_.Stop(); }  // before the counter its handler writes
  ClosedPort refusing_;
  LocalHttpServer config_;
  // Atomic because httplib runs handlers on its own threads while the test reads the count.
  std::atomic<int> config_requests_{0};
};

// The order of the bases matters: WithLocalAddresses comes first, so its port and server exist
// before StartupTest is constructed with settings made from them, and they outlive it on the way
// out.
class LocalServerStartupTest : public WithLocalAddresses,
                               public StartupTest,
                               public ::testing::WithParamInterface<std::pair<const char*, bool>> {
 protected:
  // The host in the parameter, on a port that refuses; the configuration's host is asked only for
  // a server elsewhere.
  static Settings Local(const char* host, const WithLocalAddresses& addresses) {
    Settings s = TestSettings();
    s.game_server_url = "http://" + std::string(host) + ":" + std::to_string(addresses.refusing_.port()) + "/vdx/";
    s.config_host = addresses.config_.Root();
    return s;
  }
  // GetParam is static and the address base is already built, so both can be used while the
  // arguments for StartupTest are still being worked out.
  LocalServerStartupTest() : StartupTest(Local(GetParam().first, *this)) {}
};

// A loopback game server saves the two seconds of waiting for the configuration: the server check
// moves from 2.3 s to 0.3 s and the menu from 7.3 s to 5.3 s. The five-second bypass is the same
// in both cases.
TEST_P(LocalServerStartupTest, ALoopbackServerSkipsTheConfigurationWait) {
  const bool local = GetParam().second;
  StartGame();
  RunUntil(0.35);
  // Local: the server check shows at once; elsewhere the starting panel waits for the configuration.
  EXPECT_EQ(TextOf("InfoPanel/InfoTitle"), local ? "Initializing..." : "Starting") << Settings::Current().game_server_url;
  RunUntil(local ? 5.4 : 7.4);
  EXPECT_NEAR(When("+MainMenu"), local ? 5.3 : 7.3, 2 * kFrame) << Settings::Current().game_server_url;
  ASSERT_TRUE(AwaitAnswers());
  // Checked after AwaitAnswers, so a request still under way cannot be missed. A loopback server
  // must cause no request at all, another host at least one.
  EXPECT_EQ(config_requests_ > 0, !local) << "the configuration host asked " << config_requests_ << " times";
}

// The loopback forms are the name, the usual address, another address of the 127 block and
// bracketed IPv6. The last host ends in .invalid, a reserved ending that does not resolve.
INSTANTIATE_TEST_SUITE_P(Addresses, LocalServerStartupTest,
                         ::testing::Values(std::pair{"localhost", true}, std::pair{"127.0.0.1", true},
                                           std::pair{"127.8.9.10", true}, std::pair{"[::1]", true},
                                           std::pair{"games.test.invalid", false}));

// The remote configuration served over loopback.
class RemoteConfigurationTest : public ::testing::Test {
 protected:
  RemoteConfigurationTest() {
    // Status and body are read when a request arrives, so a test can change them between fetches
    // without setting up the route again.
    http_.routes().Get("/gamesconf/vdx.json", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    http_.Start();
  }
  ~RemoteConfigurationTest() override { http_.Stop(); }  // before the members its handler reads
  LocalHttpServer http_;
  std::string body_;
  int status_ = 200;
  std::atomic<int> requests_{0};
};

// Only a successful answer holding a JSON object with an http or https text in gameUrl replaces
// the default. The failing cases each break one of these conditions, and the HTTP error case
// carries a usable address to show that the status alone rejects it.
TEST_F(RemoteConfigurationTest, GameUrlReplacesTheDefaultOnlyWhenItIsAnAddress) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    std::string want;  // empty: the default stays
  };
  const Case cases[] = {
      {"gameUrl given", R"({"gameUrl": "http://game.test.invalid/vdx/", "other": 1})", 200, "http://game.test.invalid/vdx/"},
      {"missing slash added", R"({"gameUrl": "https://game2.test.invalid/vdx"})", 200, "https://game2.test.invalid/vdx/"},
      {"empty gameUrl", R"({"gameUrl": ""})", 200, ""},
      {"no gameUrl", R"({"server": "http://x/"})", 200, ""},
      {"not JSON", "<html>", 200, ""},
      {"not an object", R"(["http://x/"])", 200, ""},
      {"not a text", R"({"gameUrl": 12})", 200, ""},
      {"not an address", R"({"gameUrl": "file:///etc/passwd"})", 200, ""},
      {"HTTP error", R"({"gameUrl": "http://x/"})", 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body_ = c.body;
    status_ = c.status;
    Settings settings = TestSettings();
    settings.config_host = http_.Root();
    // Each case needs a start-up of its own, so a fixture is built inside the loop instead of by
    // the test framework. It must define TestBody because the base class leaves it abstract, and
    // the using lines open protected members to this test.
    struct Fixture : GameFixture {
      explicit Fixture(Settings s) : GameFixture(std::move(s)) {}
      void TestBody() override {}
      using GameFixture::AwaitAnswers;
      using GameFixture::engine;
      using GameFixture::Frames;
      using GameFixture::game;
      using GameFixture::StartGame;
      using GameFixture::main_scene_at;
    } run(settings);
    // The counter runs on through all the cases, so each one compares against its value at the
    // start and expects exactly one fetch.
    int before = requests_;
    run.StartGame();
    // Past 0.3 s after the main scene's first frame: the fetch is out.
    for (int i = 0; i < 600 && (run.main_scene_at < 0 || run.engine.time().unscaledTime() - run.main_scene_at < 0.32); ++i)
      run.Frames(1);
    ASSERT_GE(run.main_scene_at, 0) << "the main scene never loaded";
    ASSERT_TRUE(run.AwaitAnswers()) << "the configuration fetch never ended";
    EXPECT_EQ(requests_, before + 1);
    EXPECT_EQ(run.game().BaseUrl(), c.want.empty() ? settings.game_server_url : c.want);
  }
}

TEST(GameStartRules, MusicVolumeAndProgressText) {
  struct Volume {
    std::optional<std::string> stored;
    float want;
  };
  // Volumes are held between -80 and 0, so "5" gives 0 and "-100" gives -80. Text that is absent,
  // empty or not a number falls back to -20, and so does "nan", which would otherwise parse as a
  // float.
  for (const Volume& v : std::vector<Volume>{{std::nullopt, -20}, {"5", 0}, {"-100", -80}, {"abc", -20}, {"-12.5", -12.5f},
                                             {"", -20}, {"nan", -20}})
    EXPECT_EQ(GameStart::MusicVolumeFromText(v.stored), v.want) << (v.stored ? *v.stored : "absent");
  struct Progress {
    float progress;
    const char* want;
  };
  // Progress is scaled so that 0.9 counts as complete: 0.45 / 0.9 gives 50%. Results outside the
  // range are cut off, so 1.0 stays at 100% and -0.2 at 0%.
  for (const Progress& p : std::vector<Progress>{{0.45f, "50%"}, {0.9f, "100%"}, {1.0f, "100%"}, {0, "0%"}, {-0.2f, "0%"}})
    EXPECT_EQ(GameStart::ProgressPercent(p.progress), p.want) << p.progress;
}

class StartSceneTest : public GameFixture {};

// A stored language wins over the system's. An unknown stored one, "xx", gives English and does
// not fall back to the system's French.
TEST_F(StartSceneTest, CaptionFollowsTheStoredOrSystemLanguage) {
  struct Case {
    std::string stored, system, caption;
  };
  const Case cases[] = {{"", "de", "Starting..."}, {"", "fr", "Départ..."}, {"es", "en", "Iniciando..."},
                        {"xx", "fr", "Starting..."}, {"fr", "es", "Départ..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + "/" + c.system);
    Preferences& prefs = engine.System<Services>().prefs();
    // An empty entry in the table means no stored choice, so the key is removed, which also clears
    // the choice left by an earlier case.
    if (c.stored.empty())
      prefs.DeleteKey("Language");
    else
      prefs.SetString("Language", c.stored);
    engine.System<Services>().language().SetOverride(c.system);
    // The scene is loaded again for each case, so the caption is made from the settings just
    // written.
    ASSERT_TRUE(engine.scenes().LoadScene("GameStart"));
    Frames(1);
    EXPECT_EQ(TextOf("StartingText"), c.caption);
  }
}

TEST_F(StartSceneTest, StoredMusicVolumeIsAppliedAndTheBarFollowsTheLoad) {
  // Stored before StartGame, because the start scene applies the volume while it starts. The
  // stored -100 comes out as -80, the lower limit.
  engine.System<Services>().prefs().SetString("MusicVol", "-100");
  StartGame();
  Frames(4);
  float db = 0;
  ASSERT_TRUE(engine.System<AudioMixer>().GetFloat("MusicVol", db));
  EXPECT_EQ(db, -80.0f);
  std::vector<std::string> texts;
  std::vector<float> bar;
  for (int i = 0; i < 60 && main_scene_at < 0; ++i) {
    Frames(1);
    if (main_scene_at >= 0) break;  // the start scene is gone
    // Text and bar are recorded in the same frame, so one index finds the matching pair in both
    // lists.
    texts.push_back(TextOf("StartCanvas/ProgressText"));
    bar.push_back(Element("StartCanvas/ProgressBar")->GetComponent<Slider>()->value());
  }
  // While the main scene is read (loader progress 0.3): a third of the bar.
  auto at = std::find(texts.begin(), texts.end(), "33%");
  // Must stop here if the text was never seen, since the next line uses the iterator as an index.
  // Progress 0.3 of 0.9 is a third, hence 33%.
  ASSERT_NE(at, texts.end());
  EXPECT_NEAR(bar[at - texts.begin()], 1.0f / 3, 1e-4);
}

// A catalogue that cannot be read stops the start-up at the error panel, with nothing behind it.
class BrokenCatalogueTest : public GameFixture {
 protected:
  BrokenCatalogueTest() {
    // The copy is made while the resource root still points at the real assets; only then is one
    // file spoiled and the root switched, so the real assets stay as they are.
    std::filesystem::copy(Resources::Root(), assets_dir.path(), std::filesystem::copy_options::recursive |
                                                                    std::filesystem::copy_options::overwrite_existing);
    FileSystem::WriteTextAtomic(assets_dir / "Files/Worlds.xml", "<Worlds Count=\"oops\"/>");
    Resources::SetRoot(assets_dir.path());
  }
};

TEST_F(BrokenCatalogueTest, CriticalErrorStopsTheStartUp) {
  // Capturing starts before the game does, so that a message logged early in the start-up is
  // included.
  LogCapture log;
  StartGame();
  // Ten seconds is well past the 7.3 s at which an offline start shows its menu, so a start-up
  // that carried on regardless would be noticed.
  Advance(10);
  EXPECT_EQ(Visible(), std::vector<std::string>{"ErrorPanel"});
  EXPECT_EQ(TextOf("ErrorPanel/ErrorDetails"), "PreSetup");
  EXPECT_EQ(TextOf("ErrorPanel/ErrorTitle"), "Something goes wrong!");
  EXPECT_TRUE(Element("ErrorPanel/QuitButtonOnError")->activeSelf());
  EXPECT_TRUE(game().IsCriticallyStopped());
  EXPECT_FALSE(game().IsGameInitialized());
  // A critical stop also freezes scaled game time, so nothing that runs on it goes on behind the
  // panel.
  EXPECT_EQ(engine.time().timeScale(), 0.0f);
  EXPECT_TRUE(log.Contains("PreSetup"));
}

}  // namespace
}  // namespace vx::test
