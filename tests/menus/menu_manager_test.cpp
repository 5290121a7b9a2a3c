/*
 * Drives the menu manager of a booted game and checks the panels left visible, their texts, the
 * notices, the opened addresses and the back key lock. The fixture boots to the main menu first,
 * so a test starts with MainMenu and Background open and the event counters at zero. Some tests
 * call the manager directly, others go through real buttons, taps or the Escape key, and the
 * results are read from the panel system, the scene elements and the fake device. Shows and hides
 * are animated, so visibility is mostly read after Settle, while texts and notices can be read at
 * once. Tests that loop over languages or stores reuse one running game, so a round has to put
 * back what the next one relies on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/level_item.h"
#include "flow/game_fixture.h"
#include "menus/localized_texts.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// The menu manager of the running game, at the main menu.
class MenuManagerTest : public GameFixture {
 protected:
  // The subscriptions are made before the boot, so events raised while the main menu comes up may
  // be counted too. Zeroing both counters afterwards lets a test compare them with small absolute
  // numbers.
  MenuManagerTest() {
    activated_ = Subscription(MenuManager::OnPanelWasActivatedEvent, [this] { ++activated; });
    deactivated_ = Subscription(MenuManager::OnPanelWasDeactivatedEvent, [this] { ++deactivated; });
    BootToMainMenu();
    activated = deactivated = 0;
  }
  // Goes straight to the panel system instead of through the menu manager's own show methods, so a
  // test can put a panel on screen without whatever those methods do besides showing it.
  void Show(std::string_view name) { panels().ShowPanel(name, "Pellam"); }
  void Settle() { Advance(0.5); }  // show and hide animations end, their reports arrive
  // Sorting makes the expected lists independent of the order in which the panels were shown.
  // Tests that expect a single panel compare with Visible() directly.
  std::vector<std::string> SortedVisible() {
    auto v = Visible();
    std::sort(v.begin(), v.end());
    return v;
  }
  int activated = 0, deactivated = 0;

 private:
  // Declared after the counters their callbacks write to: members are destroyed in reverse order,
  // so these go first.
  Subscription activated_, deactivated_;
};

// Calls the two report handlers by hand, with no panel shown or hidden, so the table changes at
// once and nothing needs to settle.
TEST_F(MenuManagerTest, OpenPanelTableFollowsTheReports) {
  MenuManager& m = menus();
  EXPECT_TRUE(m.IsPanelOpen("MainMenu"));
  EXPECT_TRUE(m.IsPanelOpen("Background"));

  m.PanelIsActivated({"MainMenu", "Pellam"});  // already there: nothing added, still raised
  EXPECT_EQ(m.OpenPanelNames(), (std::vector<std::string>{"Background", "MainMenu"}));
  EXPECT_EQ(activated, 1);

  m.PanelWasDeactivated({"NotOpen", "Pellam"});  // absent: nothing, no event while others are open
  EXPECT_EQ(deactivated, 0);
  // Removing MainMenu leaves Background in the table and raises nothing. Removing Background
  // empties it and raises the event, so the count goes from 0 to 1 over the two calls.
  m.PanelWasDeactivated({"MainMenu", "Pellam"});
  m.PanelWasDeactivated({"Background", "Pellam"});
  EXPECT_TRUE(m.OpenPanelNames().empty());
  EXPECT_EQ(deactivated, 1);
  m.PanelWasDeactivated({"NotOpen", "Pellam"});  // absent, but the table is empty: raised
  EXPECT_EQ(deactivated, 2);
}

// The podium takes the place of the panels under it. ShowPodiumPanel hides them and notes in the
// Restore...After flags which were open, and closing the podium brings back just those: here the
// levels panel and the pause menu, but not the main menu.
TEST_F(MenuManagerTest, PodiumFromTheLevelsPanelDuringAPauseRestoresBoth) {
  MenuManager& m = menus();
  m.HideMainMenu();
  Show("LevelsPanel");
  Show("GamePausedMenu");
  Settle();
  ASSERT_EQ(SortedVisible(), (std::vector<std::string>{"GamePausedMenu", "LevelsPanel"}));
  // Proves that the log does hold an entry spelled "+MainMenu". Without this, a change in the
  // log's format would let the check at the end, that no such entry follows, pass for nothing.
  ASSERT_GE(When("+MainMenu"), 0) << "the start-up showed the main menu";
  // Marks where the podium's steps begin in the log. The names in it carry a leading sign, so
  // matching on the end of the entry catches the main menu whatever was done to it.
  const size_t before_podium = panel_log.size();
  m.ShowPodiumPanel();
  Settle();
  EXPECT_EQ(Visible(), std::vector<std::string>{"PodiumPanel"});
  EXPECT_TRUE(m.RestoreLevelsPanelAfter());
  EXPECT_TRUE(m.RestoreGamePausedMenuAfter());
  EXPECT_FALSE(m.RestoreMainMenuAfter());
  // A close button acts only while the back key is locked. This test takes no lock itself, so the
  // steps before must have left one held.
  m.CloseButtonPressedOnPanel({"PodiumPanel", "Pellam"});
  Settle();
  EXPECT_EQ(SortedVisible(), (std::vector<std::string>{"GamePausedMenu", "LevelsPanel"}));
  // The main menu is never touched again: only the start-up showed it, none of the podium's steps.
  EXPECT_TRUE(std::none_of(panel_log.begin() + static_cast<std::ptrdiff_t>(before_podium), panel_log.end(),
                           [](auto& e) { return e.second.ends_with("MainMenu"); }));
  // Counts over the whole log, start-up included, so exactly one show of the main menu is
  // expected.
  EXPECT_EQ(std::count_if(panel_log.begin(), panel_log.end(), [](auto& e) { return e.second == "+MainMenu"; }), 1);
}

// Help replaces the main menu but leaves Background in place, and closing it brings the main menu
// back. The second half opens it over a panel that it does not hide, so both are visible together.
TEST_F(MenuManagerTest, HelpCoversOnlyTheMenuItWasOpenedFrom) {
  MenuManager& m = menus();
  m.ShowHelp();
  Settle();
  EXPECT_EQ(SortedVisible(), (std::vector<std::string>{"Background", "Help1"}));
  m.CloseButtonPressedOnPanel({"Help1", "Pellam"});
  Settle();
  EXPECT_EQ(SortedVisible(), (std::vector<std::string>{"Background", "MainMenu"}));

  // With neither menu open: nothing hidden, nothing brought back; the levels panel stays as it is.
  m.HideMainMenu();
  Show("LevelsPanel");
  Settle();
  m.ShowHelp();
  Settle();
  // Background is absent from this list, unlike the first one, because it went away along with the
  // main menu.
  EXPECT_EQ(SortedVisible(), (std::vector<std::string>{"Help1", "LevelsPanel"}));
  // Closes the help by the manager's own method instead of the close button, so this path does not
  // depend on the back key lock.
  m.HideHelp("Help1");
  Settle();
  EXPECT_EQ(Visible(), std::vector<std::string>{"LevelsPanel"});
}

// The lock is a count, and the back key is unlocked when nothing holds it. The close handler
// ignores presses in that state, so the test has to take a lock by hand before each close that
// should work.
TEST_F(MenuManagerTest, CloseButtonsDoNothingWhileTheBackKeyIsUnlocked) {
  MenuManager& m = menus();
  Show("PodiumPanel");
  Settle();
  ASSERT_TRUE(panels().BackKeyUnlocked());  // the main menu reset the lock
  m.CloseButtonPressedOnPanel({"PodiumPanel", "Pellam"});
  Settle();
  EXPECT_TRUE(IsVisible("PodiumPanel"));
  // Locked: an ordinary panel is hidden with its own name and category; the pause menu its own way.
  panels().LockBackKey();
  m.CloseButtonPressedOnPanel({"PodiumPanel", "Pellam"});  // the podium's own close gives the lock back
  EXPECT_TRUE(panels().BackKeyUnlocked());
  Show("InfoPanel");
  Settle();
  // Closing the podium gave its lock back, so a new one is needed or the next press would be
  // ignored as the first one was.
  panels().LockBackKey();
  m.CloseButtonPressedOnPanel({"InfoPanel", "Pellam"});
  Settle();
  EXPECT_FALSE(IsVisible("PodiumPanel"));
  EXPECT_FALSE(IsVisible("InfoPanel"));
  Show("GamePausedMenu");
  Settle();
  panels().LockBackKey();
  // Taken as a baseline because the closes above have already moved the count. Closing the pause
  // menu ends with one lock more than before the press, where the podium's close gives one back.
  int lock = panels().backKeyLockCount();
  m.CloseButtonPressedOnPanel({"GamePausedMenu", "Pellam"});
  Settle();
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
  EXPECT_FALSE(IsVisible("Background"));
  EXPECT_EQ(panels().backKeyLockCount(), lock + 1);
}

TEST_F(MenuManagerTest, LoadingPanel) {
  MenuManager& m = menus();
  m.ShowLoadingInfo(Level(10101), true);
  Settle();
  // The loading panel stands alone: showing it also took away the main menu and Background.
  EXPECT_EQ(Visible(), std::vector<std::string>{"LoadingPanel"});
  EXPECT_EQ(TextOf("LoadingPanel/LoadingTitle"), "Loading");
  EXPECT_EQ(TextOf("LoadingPanel/LoadingMsg"), "Level 1");
  EXPECT_TRUE(Element("LoadingPanel/LoadingMsg")->activeSelf());
  EXPECT_EQ(TextOf("LoadingPanel/ProgressText"), "0%");
  Slider* bar = Element("LoadingPanel/ProgressBar")->GetComponent<Slider>();
  struct Case {
    float progress;
    const char* text;
    float bar;
  };
  // Progress is measured against 0.9, not 1, and then clamped to 0..1. So 0.45 / 0.9 gives 0.5 and
  // "50%", 0.9 gives a full bar, 1.3 would give about 1.44 and is cut to 1, and -0.2 is raised to
  // 0.
  for (const Case& c : {Case{0.45f, "50%", 0.5f}, Case{0.9f, "100%", 1}, Case{1.3f, "100%", 1}, Case{-0.2f, "0%", 0}}) {
    m.UpdateLoadingProgress(c.progress);
    EXPECT_EQ(TextOf("LoadingPanel/ProgressText"), c.text) << c.progress;
    EXPECT_NEAR(bar->value(), c.bar, 1e-6) << c.progress;
  }
  // A null level is accepted: the message is emptied and its element switched off. The second
  // argument decides whether the progress bar is shown.
  m.ShowLoadingInfo(nullptr, false);
  EXPECT_EQ(TextOf("LoadingPanel/LoadingMsg"), "");
  EXPECT_FALSE(Element("LoadingPanel/LoadingMsg")->activeSelf());
  EXPECT_FALSE(Element("LoadingPanel/ProgressBar")->activeSelf());
  // With true, hiding the panel also asks for a sound. The request is checked as the last one in
  // the list, since earlier panels may have asked for theirs.
  m.HideLoadingPanel(true);
  EXPECT_EQ(panels().uiSoundRequests().back().name, "Woosh Out");
}

// An empty text works as the dismiss command: it takes down the live notice, and with none live it
// does nothing. Messages and the coin warning share one list of notices, so a notice must be gone
// before the next can be checked alone.
TEST_F(MenuManagerTest, QuickMessages) {
  MenuManager& m = menus();
  m.ShowQuickMessage("");  // none live: nothing
  EXPECT_TRUE(panels().LiveNotices().empty());
  m.ShowQuickMessage("Locked");
  ASSERT_EQ(panels().LiveNotices().size(), 1u);
  EXPECT_EQ(panels().LiveNotices()[0].icon, "Sprites/Info");
  EXPECT_EQ(panels().LiveNotices()[0].title, "");
  m.ShowQuickMessage("");
  EXPECT_TRUE(panels().LiveNotices().empty());
  Settle();  // its hide animation ends before the next queued one shows
  m.ShowNoEnoughCoins();
  ASSERT_EQ(panels().LiveNotices().size(), 1u);
  EXPECT_EQ(panels().LiveNotices()[0].message, "There are not enough coins.");
  EXPECT_EQ(panels().LiveNotices()[0].icon, "Sprites/GoldCoin");
  Advance(2.6);  // 2.5 s lifetime
  EXPECT_TRUE(panels().LiveNotices().empty());
}

// Only the beginning of the message is translated. The detail handed to LoginError is appended
// unchanged, which is why the same English words end all three rows.
TEST_F(MenuManagerTest, ASignInErrorSaysInThePlayersLanguageThatTheSignInFailed) {
  MenuManager& m = menus();
  struct Case {
    InterfaceLanguage language;
    const char* message;
  };
  const Case cases[] = {
      {InterfaceLanguage::English, "Sign-in failed: the token answer holds no access token"},
      {InterfaceLanguage::French, "Échec de la connexion : the token answer holds no access token"},
      {InterfaceLanguage::Spanish, "No se pudo iniciar sesión: the token answer holds no access token"},
  };
  for (const Case& c : cases) {
    m.SetLanguage(c.language);
    m.LoginError("the token answer holds no access token");
    ASSERT_FALSE(panels().LiveNotices().empty());
    EXPECT_EQ(panels().LiveNotices().back().message, c.message);
    EXPECT_EQ(panels().LiveNotices().back().icon, "Sprites/Stop");
    // Takes the notice down before the next round, so that back() is that round's own message.
    // After the last round it also leaves the list empty, which the check on the silent cancel
    // below needs.
    m.ShowQuickMessage("");
    Settle();
  }
  m.LoginError("");  // a cancel: nothing to say
  EXPECT_TRUE(panels().LiveNotices().empty());
}

// Showing the box takes one back key lock and its button's command gives it back, so the count
// goes 0, 1, 0. The count changes at once, but the box stays visible until its hide animation
// ends. Tags and line breaks in the text reach the element as given.
TEST_F(MenuManagerTest, MessageBoxLocksTheBackKeyAndHidesAMissingPicture) {
  MenuManager& m = menus();
  m.ShowMsgBox("<b>Hi</b>\nthere", "NoSuchPicture");
  EXPECT_EQ(panels().backKeyLockCount(), 1);
  EXPECT_TRUE(IsVisible("MsgBoxPanel"));
  EXPECT_FALSE(Element("MsgBoxPanel/MsgBoxImage")->activeSelf());
  EXPECT_EQ(TextOf("MsgBoxPanel/MsgBoxText"), "<b>Hi</b>\nthere");
  m.UtilityButtonPressed("hideMsgBox");
  EXPECT_EQ(panels().backKeyLockCount(), 0);
  Settle();
  EXPECT_FALSE(IsVisible("MsgBoxPanel"));
}

// The panels are shown again in each round because the expected texts are those written by the
// show methods in the language set just before. The texts are read without settling, as they are
// in place when the call returns.
TEST_F(MenuManagerTest, TextsFollowTheLanguage) {
  MenuManager& m = menus();
  struct Case {
    InterfaceLanguage language;
    const char* info_title;
    const char* info_msg;
    const char* error_title;
    const char* loading;
    const char* episode;
  };
  const Case cases[] = {
      {InterfaceLanguage::English, "Initializing...", "Server status...", "Something goes wrong!", "Level 1",
       "Episode unlocked.  Enjoy it!"},
      {InterfaceLanguage::French, "Initialisation...", "État du serveur...", "Quelque chose ne va pas!", "Niveau 1",
       "Episode déverrouillé. Profitez-en!"},
      {InterfaceLanguage::Spanish, "Inicializando...", "Estado del servidor...", "Algo va mal!", "Nivel 1",
       "Episodio desbloqueado. ¡Disfrútalo!"},
  };
  for (const Case& c : cases) {
    m.SetLanguage(c.language);
    m.ShowVerifyingServerStatus();
    EXPECT_EQ(TextOf("InfoPanel/InfoTitle"), c.info_title);
    EXPECT_EQ(TextOf("InfoPanel/InfoMsg"), c.info_msg);
    m.ShowCriticalLoggedOut();
    EXPECT_EQ(TextOf("ErrorPanel/ErrorTitle"), c.error_title);
    m.ShowLoadingInfo(Level(10101), true);
    EXPECT_EQ(TextOf("LoadingPanel/LoadingMsg"), c.loading);
    m.ShowEpisodeUnlocked();
    EXPECT_EQ(panels().LiveNotices().back().message, c.episode);
    // Notices are dismissed by the name of their panel. Without this step the episode message of
    // one language would still be live when the next round raises its own.
    panels().DismissNotice("QuickMessagePanel");
    Settle();
  }
}

TEST_F(MenuManagerTest, CriticalErrorShowsTheQuitButton) {
  MenuManager& m = menus();
  // The button must start out hidden, otherwise finding it active at the end would prove nothing
  // about the call.
  ASSERT_FALSE(Element("ErrorPanel/QuitButtonOnError")->activeSelf());
  // The number in the text comes from the level's id: 10102 gives "level 2", as 10101 gives "Level
  // 1" on the loading panel. The level is passed by reference here, so unlike ShowLoadingInfo this
  // call has no null case.
  m.ShowCriticalLoadingLevelError(*Level(10102));
  EXPECT_TRUE(IsVisible("ErrorPanel"));
  EXPECT_EQ(TextOf("ErrorPanel/ErrorDetails"), "Error loading level 2");
  EXPECT_EQ(TextOf("ErrorPanel/ErrorMsg"), "Please relaunch the application");
  EXPECT_TRUE(Element("ErrorPanel/QuitButtonOnError")->activeSelf());
}

TEST_F(MenuManagerTest, UtilityCommandsOpenLinksForTheLanguageAndStore) {
  struct Case {
    const char* store;
    InterfaceLanguage language;
    const char* command;
    std::string url;  // empty: nothing opened
  };
  Settings s = TestSettings();
  s.app_samsung_id = "VendrixSamsung";
  s.kelvo_package = "com.test.kelvo";
  s.kelvo_samsung = "KelvoSamsung";
  s.mirrat_package = "com.test.mirrat";
  s.maker_site = "https://maker.test";
  s.maker_privacy_site = "https://privacy.maker.test";
  s.facebook_privacy_en = "https://fb.test";
  s.facebook_privacy_fr = "https://fr.fb.test";
  s.facebook_privacy_es = "https://es.fb.test";
  s.google_privacy = "https://policies.test";
  // The language enters the address in different ways: as a suffix of the page name on the maker's
  // site, as a separate host for the Facebook privacy page, and as the hl parameter for the Google
  // one. The store picks the scheme, and for Samsung also an app id in place of the package name.
  const Case cases[] = {
      {"google", InterfaceLanguage::English, "rateus", "market://details?id=com.test.vendrix"},
      {"amazon", InterfaceLanguage::English, "rateus", "amzn://apps/android?p=com.test.vendrix"},
      {"samsung", InterfaceLanguage::English, "rateus", "samsungapps://ProductDetail/VendrixSamsung"},
      {"samsung", InterfaceLanguage::English, "goToKelvo", "samsungapps://ProductDetail/KelvoSamsung"},
      {"google", InterfaceLanguage::English, "goToMirrat", "market://details?id=com.test.mirrat"},
      {"google", InterfaceLanguage::French, "goToPellam", "https://maker.test/index-fr.php"},
      {"google", InterfaceLanguage::Spanish, "goToPellam", "https://maker.test/index-es.php"},
      {"google", InterfaceLanguage::English, "goToPellamPrivacy", "https://privacy.maker.test/privacy.php"},
      {"google", InterfaceLanguage::Spanish, "goToFacebookPrivacy", "https://es.fb.test/about/privacy"},
      {"google", InterfaceLanguage::French, "goToGooglePrivacy", "https://policies.test/privacy?hl=fr"},
      {"google", InterfaceLanguage::English, "goToGooglePrivacy", "https://policies.test/privacy?hl=en"},
      {"google", InterfaceLanguage::English, "noSuchCommand", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.store) + " " + c.command);
    s.app_store = c.store;
    // The changed copy is installed before the command runs, because the address is built from the
    // settings in force at that moment.
    Settings::SetForTesting(s);
    menus().SetLanguage(c.language);
    // The device keeps every address over the whole loop, so a round is judged by how much the
    // list grows: by one for a known command, by nothing for an unknown one.
    size_t before = device.openedUrls().size();
    menus().UtilityButtonPressed(c.command);
    if (c.url.empty()) {
      EXPECT_EQ(device.openedUrls().size(), before);
    } else {
      ASSERT_EQ(device.openedUrls().size(), before + 1);
      EXPECT_EQ(device.openedUrls().back(), c.url);
    }
  }
  const auto& events = engine.System<Services>().analytics().Events();
  std::vector<std::string> types;
  for (const auto& e : events)
    if (e.name == "RateUsCalled") types.push_back(e.values["type"]);
  // The events also pile up over the loop. The three "rateus" rows ran in this order and each
  // reported its store; the other commands add no event of this name.
  EXPECT_EQ(types, (std::vector<std::string>{"google", "amazon", "samsung"}));
  EXPECT_FALSE(engine.quitRequested());
  menus().UtilityButtonPressed("quit");
  EXPECT_TRUE(engine.quitRequested());
}

// The balance starts at zero, so adding 10 shows "10". Both texts are updated, including the one
// for the levels panel, which is not open.
TEST_F(MenuManagerTest, CoinTextsFollowTheBalance) {
  store().AddCoins(10);
  EXPECT_EQ(TextOf("MainMenu/CoinsBalanceOnMainText"), "10");
  EXPECT_EQ(TextOf("CoinsBalanceOnLevelsText"), "10");
  // Replaces the price table so the sum is known: three boosters at 1 coin each take the balance
  // from 10 to 7.
  store().BoosterPrices = {{"Balls", 1}};
  store().BuyBooster("Balls", 3);
  EXPECT_EQ(TextOf("MainMenu/CoinsBalanceOnMainText"), "7");
}

TEST_F(MenuManagerTest, ButtonsOfTheMainMenuRunTheirCommands) {
  EXPECT_TRUE(Element("MainMenu/QuitButtonOnMain")->activeSelf());
  EXPECT_TRUE(Element("MainMenu/RateUsButtonOnMain")->activeSelf());
  menus().ShowHelp();
  Settle();
  ASSERT_TRUE(IsVisible("Help1"));
  // Through the real button: its close action finds the panel it sits in.
  Element("Help1/CloseButton")->GetComponent<Button>()->Click();
  Settle();
  EXPECT_FALSE(IsVisible("Help1"));
  EXPECT_TRUE(IsVisible("MainMenu"));
  // No social sign-in in this build: the login button says so instead of doing nothing.
  Element("MainMenu/LoginButtonFB")->GetComponent<Button>()->Click();
  ASSERT_EQ(panels().LiveNotices().size(), 1u);
  EXPECT_EQ(panels().LiveNotices()[0].message, "Sign-in is not available in this version.");
  Element("MainMenu/QuitButtonOnMain")->GetComponent<Button>()->Click();
  EXPECT_TRUE(engine.quitRequested());
}

// Guards the link between text tables and scene: a caption whose element was renamed or removed
// fails here by name. Spanish is used because the game starts in English, so a caption that the
// language change does not reach would show the wrong text.
TEST_F(MenuManagerTest, EveryCaptionOfTheTextTablesHasItsPlaceInTheMainScene) {
  menus().SetLanguage(InterfaceLanguage::Spanish);
  // These two names are added by hand and go through the same checks as those gathered from the
  // tables.
  std::vector<std::string> fields = {"CreditsText1", "LoginPanelMessageText"};
  for (LocalizedTexts::Group group : LocalizedTexts::kAllGroups)
    if (group != LocalizedTexts::Group::ShareSheet)  // the share sheet is made when a share opens
      for (const LocalizedTexts::Caption& c : LocalizedTexts::Table(group)) fields.emplace_back(c.field);
  for (const std::string& field : fields) {
    // One field may have several elements in the scene, and each of them must carry the translated
    // text. Fields with an empty Spanish entry are checked for existence only.
    const std::vector<GameObject*> elements = ui().FindElements(field);
    ASSERT_FALSE(elements.empty()) << field << " has no text element";
    const std::string_view spanish = LocalizedTexts::Get(field, InterfaceLanguage::Spanish);
    if (spanish.empty()) continue;  // composed
    for (GameObject* o : elements) EXPECT_EQ(o->GetComponent<Text>()->text(), spanish) << o->Path();
  }
}

TEST_F(MenuManagerTest, CreditsPrivacyRateUsShareAndSocialPanelsOpenAndRunTheirCommands) {
  // A failed ASSERT leaves this lambda but not the test, so the caller goes on after a failed
  // click. That is why the loop asserts for itself that the panel opened. The settle at the end
  // lets the next click find its button in place.
  auto click = [this](std::string_view path) {
    GameObject* o = Element(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    // A player's tap: the button must be the one under the finger, not covered by another panel.
    GameObject* hit = ui().HitTest(ui().ScreenRectOf(*o).Center());
    ASSERT_EQ(UiSystem::HandlerOf(hit), static_cast<Selectable*>(o->GetComponent<Button>()))
        << path << " is covered by " << (hit ? hit->Path() : std::string("nothing"));
    o->GetComponent<Button>()->Click();
    Settle();
  };
  struct Case {
    const char* open;       // the button that opens the panel
    const char* panel;
    const char* command;    // a button of the panel
    const char* url_part;  // what it opens (empty: no address; the test settings leave the hosts empty)
  } cases[] = {
      {"MainMenu/CreditsButton", "CreditsPanel", "CreditsPanel/PellamButton", "/index.php"},
      {"MainMenu/CreditsButton", "CreditsPanel", "CreditsPanel/Banner1Button", "market://details?id="},
      {"MainMenu/CreditsButton", "CreditsPanel", "CreditsPanel/Banner2Button", "market://details?id="},
      {"MainMenu/PrivacyButton", "PrivacyPanel", "PrivacyPanel/PellamPrivacyButton", "/privacy.php"},
      {"MainMenu/PrivacyButton", "PrivacyPanel", "PrivacyPanel/FacebookPrivacyButton", "/about/privacy"},
      {"MainMenu/PrivacyButton", "PrivacyPanel", "PrivacyPanel/GooglePrivacyButton", "/privacy?hl=en"},
      {"MainMenu/RateUsButtonOnMain", "RateUsPanel", "RateUsPanel/RateUsRateButton", "market://details?id="},
      {"MainMenu/ShareButton", "ShareGamePanel", "ShareGamePanel/ShareShareButton", ""},
  };
  for (const Case& c : cases) {
    click(c.open);
    ASSERT_TRUE(IsVisible(c.panel)) << c.open;
    // Counted after the panel has opened and before its button is pressed, so the one new address
    // can only come from that button.
    const size_t urls = device.openedUrls().size();
    click(c.command);
    if (*c.url_part != 0) {
      ASSERT_EQ(device.openedUrls().size(), urls + 1) << c.command;
      EXPECT_NE(device.openedUrls().back().find(c.url_part), std::string::npos)
          << c.command << ": " << device.openedUrls().back();
    } else {
      // The shares need no baseline as the addresses do: a single row of the table shares, so the
      // total must be 1.
      EXPECT_EQ(device.shares().size(), 1u) << c.command;
    }
    // Its close button closes it, back to the main menu.
    click(std::string(c.panel) + "/CloseButton");
    EXPECT_FALSE(IsVisible(c.panel)) << c.panel;
    EXPECT_TRUE(IsVisible("MainMenu"));
    // A lock left behind by one panel would change how the back key and the close buttons behave
    // for the rest of the session, so it is checked after every panel.
    EXPECT_TRUE(panels().BackKeyUnlocked()) << c.panel;
  }
  // The credits lead to the privacy panel; the share panel to the social one, which signs in.
  click("MainMenu/CreditsButton");
  click("CreditsPanel/PrivacyButton");
  EXPECT_TRUE(IsVisible("PrivacyPanel"));
  click("PrivacyPanel/CloseButton");
  // The credits stayed open under the privacy panel. The click helper demands an uncovered button,
  // so this also shows that the upper panel is really gone.
  click("CreditsPanel/CloseButton");
  EXPECT_FALSE(IsVisible("CreditsPanel"));
  click("MainMenu/ShareButton");
  click("ShareGamePanel/SocialButton");
  ASSERT_TRUE(IsVisible("SocialPanel"));
  click("SocialPanel/LoginButton");
  ASSERT_FALSE(panels().LiveNotices().empty());
  EXPECT_EQ(panels().LiveNotices().back().message, "Sign-in is not available in this version.");
}

// Signed out, a level's podium (its badge tapped on the levels panel) names the level and says
// that friends' results come with signing in, instead of loading for ever.
TEST_F(MenuManagerTest, ThePodiumOfALevelNamesItAndAsksToSignInWhenSignedOut) {
  struct Case {
    InterfaceLanguage language;
    const char* subject;
    const char* message;
  } cases[] = {{InterfaceLanguage::English, "Level 2", "Sign in to see how your friends did."},
               {InterfaceLanguage::French, "Niveau 2", "Connectez-vous pour voir les résultats de vos amis."},
               {InterfaceLanguage::Spanish, "Nivel 2", "Inicia sesión para ver los resultados de tus amigos."}};
  // A round begins with a tap on the main menu's play button, so it must end with the main menu
  // visible again. The check at the end stops the test there instead of letting the next round
  // fail on its first tap.
  for (const Case& c : cases) {
    menus().SetLanguage(c.language);
    ASSERT_EQ(Ask("tap MainMenu/PlayButton")["ok"], true);
    Settle();
    ASSERT_EQ(Ask("tap Level2/PodiumRectButton")["ok"], true);
    Settle();
    ASSERT_TRUE(IsVisible("PodiumPanel"));
    EXPECT_EQ(TextOf("PodiumSubject"), c.subject);
    EXPECT_EQ(TextOf("PodiumLoadingText"), c.message);
    engine.System<Input>().FeedEscapeKey();  // back to the levels panel, then to the main menu
    Settle();
    engine.System<Input>().FeedEscapeKey();
    Settle();
    ASSERT_TRUE(IsVisible("MainMenu"));
  }
}

// The device still records an address that it fails to open, which is how the test knows what the
// box should show and what the copy button should put on the clipboard.
TEST_F(MenuManagerTest, ALinkWithNoBrowserToOpenItSaysSoAndOffersTheAddress) {
  device.SetOpenUrlFails(true);
  struct Case {
    InterfaceLanguage language;
    const char* command;
    const char* title;
  } cases[] = {
      {InterfaceLanguage::English, "rateus", "The page did not open"},
      {InterfaceLanguage::French, "goToPellamPrivacy", "La page ne s'est pas ouverte"},
      {InterfaceLanguage::Spanish, "goToGooglePrivacy", "La página no se abrió"},
  };
  for (const Case& c : cases) {
    menus().SetLanguage(c.language);
    menus().UtilityButtonPressed(c.command);
    Settle();
    ASSERT_TRUE(IsVisible("PageNotOpenedPanel")) << c.command;
    EXPECT_EQ(TextOf("PageNotOpenedTitle"), c.title);
    // The page and the beginning of its query, each on a line of the box.
    const std::string url = device.openedUrls().back();
    const std::string shown = TextOf("PageNotOpenedAddress");
    const size_t query = url.find('?');
    EXPECT_EQ(shown.substr(0, shown.find('\n')), url.substr(0, query)) << shown;
    Element("PageNotOpenedCopyButton")->GetComponent<Button>()->Click();
    // The box shows the address split and possibly shortened, but the copy button hands over all
    // of it, query included.
    EXPECT_EQ(device.clipboardText(), device.openedUrls().back());
    // Escape closes it as its OK button does.
    engine.System<Input>().FeedEscapeKey();
    Settle();
    EXPECT_FALSE(IsVisible("PageNotOpenedPanel"));
  }
  // An address that opens says nothing, until the system tells it could not open it after all.
  device.SetOpenUrlFails(false);
  menus().UtilityButtonPressed("rateus");
  Settle();
  EXPECT_FALSE(IsVisible("PageNotOpenedPanel"));
  // Reports the failure after the open had already been accepted, so the box has to appear without
  // any new command from the player.
  device.FailOpenedUrl(device.openedUrls().back());
  Settle();
  EXPECT_TRUE(IsVisible("PageNotOpenedPanel"));
  // A clipboard that refuses the text is said so on the button.
  device.SetClipboardFails(true);
  Element("PageNotOpenedCopyButton")->GetComponent<Button>()->Click();
  // The language is still Spanish from the last row of the table above.
  EXPECT_EQ(TextOf("PageNotOpenedCopyText"), "Sin portapapeles");
}

// Walks through what may lie over the main menu: stacked panels, the levels panel and a message
// box. The Escape key is fed through the input system, so the whole path from key to panel is
// covered.
TEST_F(MenuManagerTest, EscapeOverTheMenusClosesTheTopmostPanel) {
  auto escape = [this] {
    engine.System<Input>().FeedEscapeKey();
    Settle();
  };
  escape();
  EXPECT_TRUE(IsVisible("MainMenu")) << "the main menu alone stays";
  Element("MainMenu/CreditsButton")->GetComponent<Button>()->Click();
  Settle();
  Element("CreditsPanel/PrivacyButton")->GetComponent<Button>()->Click();
  Settle();
  ASSERT_TRUE(IsVisible("PrivacyPanel"));
  escape();
  EXPECT_FALSE(IsVisible("PrivacyPanel"));
  EXPECT_TRUE(IsVisible("CreditsPanel")) << "one panel a press, the topmost";
  escape();
  EXPECT_FALSE(IsVisible("CreditsPanel"));
  Element("MainMenu/PlayButton")->GetComponent<Button>()->Click();
  Settle();
  ASSERT_TRUE(IsVisible("LevelsPanel"));
  escape();
  EXPECT_FALSE(IsVisible("LevelsPanel"));
  EXPECT_TRUE(IsVisible("MainMenu")) << "as its back button";
  // This opens the message box, which holds a back key lock while it is shown. An Escape that
  // merely hid the panel would leave that lock behind, hence the check on the lock as well as on
  // visibility.
  menus().ShowCoins4Free();
  Settle();
  escape();
  EXPECT_FALSE(IsVisible("MsgBoxPanel"));
  EXPECT_TRUE(panels().BackKeyUnlocked()) << "closed by its OK button, which gives the lock back";
  // Covers all the presses above, including the first one with nothing but the main menu open.
  EXPECT_FALSE(engine.quitRequested());
}

}  // namespace
}  // namespace vx::test
