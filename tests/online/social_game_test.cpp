// The whole game against the real vendrix-server with its development social provider and demo
// accounts: sign-in through the provider's page (answered as its form would be), the sign-in
// rules, friends' pictures, podiums, invitable friends, invitations, sharing, signing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "catalogue/worlds_list.h"
#include "online/online_game_fixture.h"
#include "flow/secure_preferences.h"
#include "menus/level_item_wrapper.h"
#include "menus/menu_manager.h"
#include "menus/level_selection_menus.h"
#include "online/desktop_social_network.h"
#include "online/development_server.h"
#include "online/invitable_friend_item_wrapper.h"
#include "online/online_test_support.h"
#include "online/podium_item_wrapper.h"
#include "online/podium_panel.h"
#include "online/social_test_support.h"
#include "online/social_network.h"
#include "platform/core/file_system.h"
#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "support/local_http_server.h"

namespace vx::test {
namespace {

class SocialGameTest : public WithSocialServer, public OnlineGameFixture {
 protected:
  SocialGameTest() : OnlineGameFixture(SocialSettings(server_)) {
    subscriptions_.emplace_back(GameManager::OnLoginCompletedEvent, [this] { ++completed; });
    subscriptions_.emplace_back(GameManager::OnLoginCanceledOrErrorEvent, [this] { ++canceled_or_error; });
    subscriptions_.emplace_back(UserSession::OnProfilePictureChangedEvent,
                                [this](const std::shared_ptr<Texture>& t) { pictures.push_back(t != nullptr); });
  }
  ~SocialGameTest() override { UserSession::OnProfilePictureChangedEvent.Clear(); }
  void SetUp() override { ASSERT_TRUE(server_.running()) << server_.Log(); }

  DesktopSocialNetwork& social() { return *dynamic_cast<DesktopSocialNetwork*>(users().Social()); }
  /// One frame after a moment of real time: the browser's side answers outside the game's requests.
  void RealTimeFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  /// Runs frames until `done` holds (at most 10 s of real time).
  bool Until(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      RealTimeFrame();
    }
    return true;
  }
  void Settle() {
    Until([&] { return http().PendingCount() == 0; });
    Advance(1.2);  // the highest levels' refresh of the menus
    Until([&] { return http().PendingCount() == 0; });
  }
  void Boot() {
    OnlineGameFixture::Boot();
    completed = canceled_or_error = 0;
  }
  /// Answers the waiting sign-in page as its form does (Continue or Cancel), as a browser would.
  void AnswerSignInPage(const std::string& account, bool allow) {
    std::string url = social().PendingDialogUrl();
    ASSERT_FALSE(url.empty());
    size_t q = url.find('?');
    std::string form = url.substr(q + 1) + "&account=" + account + "&action=" + (allow ? "allow" : "deny");
    http().Post(url.substr(0, q), form, "Content-Type: application/x-www-form-urlencoded", [](HttpResponse) {});
  }
  void SignInAsAlex() {
    users().LogInWithFB();
    ASSERT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
    AnswerSignInPage("10001", true);
    ASSERT_TRUE(Until([&] { return completed > 0; })) << server_.Log();
    Settle();
  }
  std::vector<std::string> LineNames() {
    std::vector<std::string> names;
    auto* panel = dynamic_cast<PodiumPanel*>(PodiumView::Get());
    for (GameObject* line : panel->Lines()) names.push_back(TextOf(line->name() + "/PodiumName"));
    return names;
  }
  std::vector<InvitableFriendItemWrapper*> InvitableItems() {
    std::vector<InvitableFriendItemWrapper*> items;
    for (GameObject* o : engine.Objects(true))
      if (auto* w = o->GetComponent<InvitableFriendItemWrapper>(); w && !o->IsDestroying()) items.push_back(w);
    return items;
  }
  std::string AnalyticsText() { return FileSystem::ReadText(data_dir.path() / "analytics.jsonl").value_or(""); }

  int completed = 0, canceled_or_error = 0;
  std::vector<bool> pictures;  // each raise of the picture event: with a picture or none
  std::vector<Subscription> subscriptions_;
};

TEST_F(SocialGameTest, SignInThroughTheProviderPageReadsProfileFriendsPicturesAndClearsAppRequests) {
  Boot();
  SignInAsAlex();
  EXPECT_TRUE(users().IsLoggedIn());
  ASSERT_NE(users().Me(), nullptr);
  EXPECT_EQ(users().Me()->Name(), "Alex Player");
  EXPECT_EQ(users().Me()->Email(), "alex@example.org");
  EXPECT_EQ(users().Friends().size(), 6u);  // the player and the five friends who play
  int with_picture = 0;
  for (const auto& [id, f] : users().Friends()) with_picture += f.Picture() ? 1 : 0;
  EXPECT_EQ(with_picture, 5) << "every account with a picture, the player's own included";
  ASSERT_FALSE(pictures.empty());
  EXPECT_TRUE(pictures.back()) << "the player's picture reached the menus";
  EXPECT_EQ(users().SentRequests().at("savefriendsinfo"), 1);
  EXPECT_NE(AnalyticsText().find("SocialMediaConnect"), std::string::npos);
  // The demo's pending app request ("gift") was deleted at sign-in.
  EXPECT_EQ(server_.Run({"social", "list"}), 0);
  std::string listing = server_.Log();
  size_t alex = listing.rfind("\"id\": \"10001\"");
  ASSERT_NE(alex, std::string::npos);
  size_t start = listing.rfind('{', alex);
  EXPECT_NE(listing.substr(start, alex - start).find("\"app_requests\": 0"), std::string::npos) << listing.substr(start, alex - start);
  // The token was kept encrypted: no preference holds it in clear.
  std::string prefs = FileSystem::ReadText(data_dir.path() / "preferences.json").value_or("");
  EXPECT_NE(prefs.find("SocialAccessToken"), std::string::npos);
  EXPECT_EQ(prefs.find("access_token"), std::string::npos);
  EXPECT_TRUE(IsVisible("MainMenu"));
}

TEST_F(SocialGameTest, SignInRules) {
  Boot();
  // A second login while the page is open opens nothing more.
  users().LogInWithFB();
  ASSERT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
  size_t opened = device.openedUrls().size();
  users().LogInWithFB();
  Frames(3);
  EXPECT_EQ(device.openedUrls().size(), opened);
  EXPECT_TRUE(users().logonInProgress());

  // Cancel on the page: LoginCanceled, nothing else changes.
  AnswerSignInPage("10001", false);
  ASSERT_TRUE(Until([&] { return canceled_or_error > 0; }));
  EXPECT_FALSE(users().IsLoggedIn());
  EXPECT_FALSE(users().logonInProgress());
  EXPECT_EQ(completed, 0);

  // An answer that does not carry this sign-in's state is refused as a login error.
  users().LogInWithFB();
  ASSERT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
  std::string url = social().PendingDialogUrl();
  std::string redirect = LoopbackReceiver::ParseQuery(url.substr(url.find('?') + 1)).at("redirect_uri");
  http().Get(redirect + "?code=forged&state=someone-else", [](HttpResponse) {});
  ASSERT_TRUE(Until([&] { return canceled_or_error > 1; }));
  EXPECT_FALSE(users().IsLoggedIn());

  // Signed in, a login reports LoginCompleted at once: no page, no request.
  SignInAsAlex();
  int sent = users().SentRequestCount();
  opened = device.openedUrls().size();
  completed = 0;
  users().LogInWithFB();
  EXPECT_EQ(completed, 1);
  Frames(2);
  EXPECT_EQ(device.openedUrls().size(), opened);
  EXPECT_EQ(users().SentRequestCount(), sent);
}

// The desktop's opener found no browser for the sign-in page (it tells so a moment after taking
// the address), or none could be started at all: the sign-in ends at once as cancelled, a panel
// says what to do and offers the address, which still signs in when opened by hand, and Log in
// works again.
TEST_F(SocialGameTest, ASignInPageNoBrowserOpenedEndsAtOnceAndOffersItsAddress) {
  Boot();
  for (bool at_once : {false, true}) {
    SCOPED_TRACE(at_once ? "no opener could start" : "the opener failed later");
    device.SetOpenUrlFails(at_once);
    canceled_or_error = 0;
    ASSERT_EQ(Ask("tap LoginButtonFB")["ok"], true);
    ASSERT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
    const std::string page = social().PendingDialogUrl();
    ASSERT_EQ(device.openedUrls().back(), page);
    if (!at_once) device.FailOpenedUrl(page);
    ASSERT_TRUE(Until([&] { return canceled_or_error > 0; })) << "the sign-in ended";
    EXPECT_FALSE(users().logonInProgress());
    EXPECT_FALSE(users().IsLoggedIn());
    EXPECT_TRUE(IsVisible("PageNotOpenedPanel"));
    Advance(3.5);
    EXPECT_TRUE(IsVisible("PageNotOpenedPanel")) << "readable for longer than a moment";
    EXPECT_EQ(TextOf("PageNotOpenedTitle"), "The page did not open");
    EXPECT_EQ(TextOf("PageNotOpenedAddress").rfind(page.substr(0, page.find('?')) + "\n?client_id=", 0), 0u)
        << "the page's address, then the beginning of its query";
    ASSERT_EQ(Ask("tap PageNotOpenedCopyButton")["ok"], true);
    EXPECT_EQ(device.clipboardText(), page) << "the whole address, to open by hand";
    EXPECT_EQ(TextOf("PageNotOpenedCopyText"), "Copied");
    ASSERT_EQ(Ask("tap PageNotOpenedPanel/CloseButton")["ok"], true);
    Advance(0.5);
    EXPECT_FALSE(IsVisible("PageNotOpenedPanel"));
  }
  // Log in is not dead: it opens the page again; that page, opened by hand, signs in.
  device.SetOpenUrlFails(false);
  const size_t opened = device.openedUrls().size();
  ASSERT_EQ(Ask("tap LoginButtonFB")["ok"], true);
  ASSERT_TRUE(Until([&] { return device.openedUrls().size() > opened; }));
  device.FailOpenedUrl(device.openedUrls().back());
  ASSERT_TRUE(Until([&] { return IsVisible("PageNotOpenedPanel"); }));
  AnswerSignInPage("10001", true);  // the player pasted the address into a browser
  ASSERT_TRUE(Until([&] { return completed > 0; })) << server_.Log();
  EXPECT_TRUE(users().IsLoggedIn());
}

// Typed into the invite panel's search field, as a player does: the search folds case in every
// language the game speaks, accented capitals included, and finds a name typed without its accents.
TEST_F(SocialGameTest, TheInviteSearchFindsNamesWhateverTheCaseOfTheirAccentedLetters) {
  // The demo's Élodie Martín, and a friend written in capitals.
  ASSERT_EQ(server_.Run({"social", "add", "20106", "ÁNGEL SOTO", "", "#3355AA"}), 0);
  ASSERT_EQ(server_.Run({"social", "befriend", "10001", "20106"}), 0);
  Boot();
  SignInAsAlex();
  for (const char* step : {"tap MainMenu/ShareButton", "tap SocialButton", "tap FBInviteButton"}) {
    ASSERT_EQ(Ask(step)["ok"], true) << step;
    Advance(0.4);
  }
  ASSERT_TRUE(Until([&] { return InvitableItems().size() == 5; }));
  Settle();
  ASSERT_EQ(Ask("tap InvitableSearchField")["ok"], true);
  Input& input = engine.System<Input>();
  struct Case {
    std::string typed;
    std::vector<std::string> shown;
  };
  for (const Case& c : std::vector<Case>{{"élodie", {"Élodie Martín"}},
                                         {"ángel", {"ÁNGEL SOTO"}},
                                         {"MARTÍN", {"Élodie Martín"}},
                                         {"angel", {"ÁNGEL SOTO"}},
                                         {"an", {"Anaconda Smith", "Banana Jones", "ÁNGEL SOTO"}}}) {
    input.FeedText(c.typed);
    Frames(1);
    std::vector<std::string> shown;
    for (auto* item : InvitableItems())
      if (item->gameObject().activeSelf()) shown.push_back(item->Friend()->Name());
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected = c.shown;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << c.typed;
    for (size_t i = 0; i < Utf8::Decode(c.typed).size(); ++i) input.FeedTextKey(TextKey::Backspace);
    Frames(1);
  }
}

// The invitable friends' list that fails to arrive (the graph answers 503 here) says so and
// offers to try again; reopening the panel asks again too, and the list comes once it can.
TEST_F(SocialGameTest, AnInvitableListThatFailsOffersARetryAndIsAskedForAgain) {
  Boot();
  SignInAsAlex();
  const Settings settings = SocialSettings(server_);
  auto network = [&](const std::string& graph) {
    auto made = std::make_unique<DesktopSocialNetwork>(
        DesktopSocialNetwork::Config{graph, settings.social_dialog_url, settings.social_app_id, kSocialTokenPassword},
        http(), engine.System<Services>().prefs(), [](const std::string&) { return false; });
    made->Init(nullptr, nullptr);  // reads the token this sign-in kept
    return made;
  };
  std::atomic<int> asked{0};
  LocalHttpServer failing;
  failing.routes().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++asked;
    res.status = 503;
    res.set_content(R"({"error":{"message":"busy","code":2}})", "application/json");
  });
  failing.routes().set_keep_alive_max_count(1);  // no connection kept open for the server's end to wait out
  ASSERT_TRUE(failing.Start());
  users().SetSocialNetwork(network(failing.Root() + "/social/graph/"), "");
  for (const char* step : {"tap MainMenu/ShareButton", "tap SocialButton", "tap FBInviteButton"}) {
    ASSERT_EQ(Ask(step)["ok"], true) << step;
    Advance(0.4);
  }
  ASSERT_TRUE(Until([&] { return Element("InvitableRetryButton")->activeInHierarchy(); }));
  EXPECT_EQ(TextOf("InvitableLoadingText"), "The list of friends could not be loaded.");
  EXPECT_FALSE(users().invitableFriendsLoaded());
  EXPECT_EQ(asked, 1);
  // Closed and opened again: a new request, which fails the same way.
  ASSERT_EQ(Ask("tap InvitableFriendsPanel/CloseButton")["ok"], true);
  Advance(0.5);
  ASSERT_EQ(Ask("tap FBInviteButton")["ok"], true);
  ASSERT_TRUE(Until([&] { return asked == 2 && Element("InvitableRetryButton")->activeInHierarchy(); }));
  EXPECT_EQ(TextOf("InvitableLoadingText"), "The list of friends could not be loaded.");
  // The graph answers again: the retry button brings the list.
  users().SetSocialNetwork(network(settings.social_graph_url), "");
  const int locks = panels().backKeyLockCount();
  ASSERT_EQ(Ask("tap InvitableRetryButton")["ok"], true);
  EXPECT_FALSE(Element("InvitableRetryButton")->activeInHierarchy()) << "asked again at once";
  ASSERT_TRUE(Until([&] { return InvitableItems().size() == 4; }));
  Settle();
  EXPECT_FALSE(Element("InvitableLoadingText")->activeInHierarchy());
  EXPECT_FALSE(Element("InvitableRetryButton")->activeInHierarchy());
  EXPECT_EQ(panels().backKeyLockCount(), locks) << "the retry holds no second lock";
  EXPECT_TRUE(users().invitableFriendsLoaded());
  EXPECT_EQ(asked, 2);
}

// Signed in, the social panel's and the pause menu's sign-in button reads "Log out" (in the
// player's language) and signs out with a word to say so; signed out it reads "Login" again.
TEST_F(SocialGameTest, TheSignInButtonsOfThePanelsShowTheSignedInStateAndSignOut) {
  Boot();
  SignInAsAlex();
  MenuManager& menus = *MenuManager::Instance();
  menus.SetLanguage(InterfaceLanguage::French);
  EXPECT_EQ(TextOf("SocialPanel/LoginButtonText"), "Déconnecter");
  EXPECT_EQ(TextOf("GamePausedMenu/LoginButtonOnPlayingText"), "Déconnecter");
  menus.SetLanguage(InterfaceLanguage::English);
  EXPECT_EQ(TextOf("SocialPanel/LoginButtonText"), "Log out");
  for (const char* step : {"tap MainMenu/ShareButton", "tap SocialButton", "tap SocialPanel/LoginButton"}) {
    ASSERT_EQ(Ask(step)["ok"], true) << step;
    Advance(0.4);
  }
  EXPECT_FALSE(users().IsLoggedIn());
  const auto notices = panels().LiveNotices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().message, "Logged out");
  EXPECT_EQ(TextOf("SocialPanel/LoginButtonText"), "Login");
  EXPECT_EQ(TextOf("GamePausedMenu/LoginButtonOnPlayingText"), "Login");
  // Pressed again, it signs in.
  ASSERT_EQ(Ask("tap SocialPanel/LoginButton")["ok"], true);
  EXPECT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
}

// Invitations sent from the browser's dialog are confirmed in the game, with how many went.
TEST_F(SocialGameTest, InvitationsSentInTheBrowserAreConfirmedInTheGame) {
  Boot();
  SignInAsAlex();
  users().ShowInvitableFriends();
  ASSERT_TRUE(Until([&] { return InvitableItems().size() == 4; }));
  Settle();
  struct Case {
    std::string to;
    std::string says;
  } cases[] = {{"20001,20002", "Invitation sent to 2 friends."}, {"20003", "Invitation sent to 1 friend."}};
  for (const Case& c : cases) {
    ASSERT_EQ(Ask("tap InvitableButton")["ok"], true);
    ASSERT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
    const std::string dialog = social().PendingDialogUrl();
    auto params = LoopbackReceiver::ParseQuery(dialog.substr(dialog.find('?') + 1));
    http().Get(params["redirect_uri"] + "?request=r1&to=" + c.to, [](HttpResponse) {});  // the page's answer
    ASSERT_TRUE(Until([&] { return social().PendingDialogUrl().empty(); }));
    Frames(2);
    const auto notices = panels().LiveNotices();
    ASSERT_FALSE(notices.empty()) << c.to;
    EXPECT_EQ(notices.back().message, c.says);
    Advance(3);
  }
}

TEST_F(SocialGameTest, TokenKeptFromAnEarlierRunSignsInWithoutThePage) {
  // An earlier run signed in: its token is in the encrypted preferences when this run starts.
  Boot();
  SignInAsAlex();
  Preferences& prefs = engine.System<Services>().prefs();
  std::string stored = prefs.GetString(DesktopSocialNetwork::kTokenKey);
  ASSERT_FALSE(stored.empty());
  // A new run: nobody signed in in the game, the network's token still stored.
  users().LogOut();
  EXPECT_TRUE(prefs.GetString(DesktopSocialNetwork::kTokenKey).empty()) << "signing out forgets the token";
  prefs.SetString(DesktopSocialNetwork::kTokenKey, stored);
  auto restarted = std::make_unique<DesktopSocialNetwork>(
      DesktopSocialNetwork::Config{Settings::Current().social_graph_url, Settings::Current().social_dialog_url, "vendrix-dev",
                                   kSocialTokenPassword},
      http(), prefs, [this](const std::string& u) { return device.OpenUrl(u); });
  DesktopSocialNetwork* network = restarted.get();
  users().SetSocialNetwork(std::move(restarted));
  size_t opened = device.openedUrls().size();
  completed = 0;
  users().LogInWithFB();  // initializes first: the login goes on once that is done
  EXPECT_TRUE(users().loginPending());
  ASSERT_TRUE(Until([&] { return completed > 0; }));
  EXPECT_TRUE(network->IsLoggedIn());
  EXPECT_EQ(device.openedUrls().size(), opened) << "no sign-in page";
  ASSERT_NE(users().Me(), nullptr);
  EXPECT_EQ(users().Me()->Name(), "Alex Player") << "the whole sequence ran: profile read";
  EXPECT_EQ(users().Friends().size(), 6u);

  // A damaged stored value reads as signed out, with a message, not a crash.
  prefs.SetString(DesktopSocialNetwork::kTokenKey, "not-a-cipher-text");
  DesktopSocialNetwork damaged({"http://127.0.0.1:1/", "http://127.0.0.1:1/", "vendrix-dev", kSocialTokenPassword}, http(), prefs, nullptr);
  damaged.Init(nullptr, nullptr);
  EXPECT_FALSE(damaged.IsLoggedIn());
}

TEST_F(SocialGameTest, PodiumsListFriendsFromTheCacheAndWorldAndEpisodeKeys) {
  Boot();
  SignInAsAlex();
  users().ShowPodium(1, 1, 1);
  ASSERT_TRUE(Until([&] { return users().podiumManager().IsLoaded(1, 1, 1) && http().PendingCount() == 0; }));
  Settle();
  EXPECT_TRUE(IsVisible("PodiumPanel"));
  // The best first, numbered, the player's own (empty) result last and set apart; the title says
  // what is ranked.
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"Dana Chen", "Fay Okafor", "Bea Martin", "Carlos Ruiz", "Eli Novak", "Alex Player"}));
  EXPECT_EQ(TextOf("PodiumSubject"), "Level 1");
  auto* panel = dynamic_cast<PodiumPanel*>(PodiumView::Get());
  std::vector<std::string> ranks;
  int previous = INT32_MAX;
  for (GameObject* line : panel->Lines()) {
    std::string name = TextOf(line->name() + "/PodiumName");
    ranks.push_back(TextOf(line->name() + "/PodiumRank"));
    const int score = std::stoi(TextOf(line->name() + "/PodiumScore"));
    EXPECT_LE(score, previous) << name;
    previous = score;
    const bool own = name == "Alex Player";
    EXPECT_EQ(line->GetComponent<UiImage>()->color() == PodiumItemWrapper::kOwnLineColor, own) << name;
    EXPECT_EQ(Element(line->name() + "/PodiumName")->GetComponent<Text>()->font(), own ? "DejaVuSans-Bold" : "DejaVuSans");
    GameObject* image = ui().FindElement(line->name() + "/PodiumImage");
    ASSERT_NE(image, nullptr);
    const auto& picture = image->GetComponent<UiImage>()->picture();
    EXPECT_EQ(picture != nullptr, name != "Fay Okafor") << name << ": a friend without a picture shows the default one";
    if (picture) {
      // Round as the default picture is: see-through corners, solid middle.
      EXPECT_EQ(picture->pixels()[3], 0) << name;
      const size_t middle = (static_cast<size_t>(picture->height() / 2) * static_cast<size_t>(picture->width()) +
                             static_cast<size_t>(picture->width() / 2)) * 4;
      EXPECT_EQ(picture->pixels()[middle + 3], 255) << name;
    }
  }
  EXPECT_EQ(ranks, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  // The list is as tall as its lines, so its scroll view reaches the last one.
  auto* list = ui().FindElement("PodiumPanelContainer")->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(list->sizeDelta().y, 8 + 6 * (96 + 8));

  // Opened again: filled from the cache, no request.
  int sent = users().SentRequestCount();
  users().ShowPodium(1, 1, 1);
  Frames(2);
  EXPECT_EQ(users().SentRequestCount(), sent);
  EXPECT_EQ(LineNames().size(), 6u);

  // An episode's podium lives under level 0, a world's under episode 0 and level 0.
  for (auto [w, e, l, subject] : {std::tuple{1, 1, 0, "Levels 1-20"}, std::tuple{1, 0, 0, "World 1"}}) {
    users().ShowPodium(w, e, l);
    EXPECT_EQ(TextOf("PodiumSubject"), subject);
    // The friends' pages and the player's own result: both answers in.
    ASSERT_TRUE(Until([&] { return users().podiumManager().IsLoaded(w, e, l) && http().PendingCount() == 0; }));
    EXPECT_EQ(users().podiumManager().podium().FindAll(w, e, l).size(), 6u) << w << "-" << e << "-" << l;
  }

  // Signed out: no friend picture on any level button.
  users().LogOut();
  Frames(2);
  EXPECT_TRUE(users().Friends().empty());
  ASSERT_FALSE(pictures.empty());
  EXPECT_FALSE(pictures.back());
  for (GameObject* o : engine.Objects(true)) {
    auto* level = o->GetComponent<LevelItemWrapper>();
    if (level == nullptr || o->IsDestroying()) continue;
    for (int slot = 1; slot <= LevelItemWrapper::kPodiumSlots; ++slot) {
      GameObject* s = level->podiumSlot(slot);
      EXPECT_TRUE(s == nullptr || !s->activeSelf()) << o->Path();
    }
  }
  // Nobody signed in: the podium opens empty and asks nothing.
  sent = users().SentRequestCount();
  users().ShowPodium(1, 1, 2);
  Frames(2);
  EXPECT_EQ(users().SentRequestCount(), sent);
}

TEST_F(SocialGameTest, InvitableFriendsSearchSelectInviteAndShare) {
  Boot();
  SignInAsAlex();
  users().ShowInvitableFriends();
  ASSERT_TRUE(Until([&] { return InvitableItems().size() == 4; }));
  Settle();
  // Dmitri has no picture: he cannot be shown, so he is not listed.
  std::vector<std::string> names;
  for (auto* item : InvitableItems()) names.push_back(item->Friend()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Anaconda Smith", "Banana Jones", "Cherry Lee", "Élodie Martín"}));

  struct Case {
    std::string search;
    std::vector<bool> shown, selected;
  };
  for (const Case& c : std::vector<Case>{{"an", {true, true, false, false}, {true, true, false, false}},
                                         {"AN", {true, true, false, false}, {true, true, false, false}},
                                         {"", {true, true, true, true}, {false, false, false, false}}}) {
    users().InvitableFriendsSearch(c.search);
    auto items = InvitableItems();
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->gameObject().activeSelf(), c.shown[i]) << "'" << c.search << "' " << i;
      EXPECT_EQ(items[i]->FriendToggle()->isOn(), c.selected[i]) << "'" << c.search << "' " << i;
    }
    // The matches close up at the top of the list.
    size_t shown = static_cast<size_t>(std::count(c.shown.begin(), c.shown.end(), true));
    EXPECT_FLOAT_EQ(ui().FindElement("InvitableFriendsPanelContainer")->GetComponent<RectTransform>()->sizeDelta().y,
                    6 + shown * (88 + 6));
  }
  users().InvitableFriendsSelectAll(true);
  for (auto* item : InvitableItems()) EXPECT_TRUE(item->FriendToggle()->isOn());

  // Opened again: the list is not asked for again and the same items stay.
  users().HideInvitableFriends();
  std::vector<InvitableFriendItemWrapper*> before = InvitableItems();
  users().ShowInvitableFriends();
  Frames(3);
  EXPECT_TRUE(users().invitableFriendsLoaded());
  EXPECT_EQ(InvitableItems(), before);

  // Nothing selected still opens the app request, to nobody.
  users().InvitableFriendsSelectAll(false);
  users().Invites();
  ASSERT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
  std::string dialog = social().PendingDialogUrl();
  auto params = LoopbackReceiver::ParseQuery(dialog.substr(dialog.find('?') + 1));
  EXPECT_NE(dialog.find("/social/dialog/apprequests?"), std::string::npos);
  EXPECT_EQ(params["to"], "");
  EXPECT_EQ(params["message"], "Come with me and play this amazing game!");
  EXPECT_EQ(params["title"], "Vendrix is funny!");
  EXPECT_EQ(params["data"], R"({"type":"invitation"})");
  // The player closes it (the page's Cancel goes back to the game the same way).
  http().Get(params["redirect_uri"] + "?error_code=4201&error_message=closed", [](HttpResponse) {});
  ASSERT_TRUE(Until([&] { return social().PendingDialogUrl().empty(); }));
  EXPECT_EQ(AnalyticsText().find("SocialMediaInvitation"), std::string::npos) << "a cancelled invitation is not counted";

  // Sharing: the title follows the first available level (level 1, then level 3 of world 1).
  struct Share {
    int finished;  // levels of episode 1 with a result
    std::string title, description;
  };
  for (const Share& c : std::vector<Share>{{0, "Vendrix rocks!", "This is a simple and great game!"},
                                           {2, "Look my Vendrix greatness!", "I just completed 3 levels!"}}) {
    EpisodeItem& episode = GameManager::Instance()->WorldsList().GetWorld(1).GetEpisode(1);
    for (int level = 1; level <= c.finished; ++level) episode.GetLevel(level).SetScore(100, 1, 1, 0);
    users().ShareApp();
    ASSERT_TRUE(Until([&] { return !social().PendingDialogUrl().empty(); }));
    dialog = social().PendingDialogUrl();
    params = LoopbackReceiver::ParseQuery(dialog.substr(dialog.find('?') + 1));
    EXPECT_EQ(params["quote"], c.title);
    EXPECT_EQ(params["description"], c.description);
    EXPECT_EQ(params["href"], "https://social.test.invalid/vendrix");
    http().Get(params["redirect_uri"] + "?post_id=1_2", [](HttpResponse) {});
    ASSERT_TRUE(Until([&] { return social().PendingDialogUrl().empty(); }));
  }
  Frames(1);
  EXPECT_NE(AnalyticsText().find("SocialMediaShared"), std::string::npos);
}

}  // namespace
}  // namespace vx::test
