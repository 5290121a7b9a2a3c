// The whole game against the real vendrix-server with its development social provider and demo
// accounts: sign-in through the provider's page (answered as its form would be), the sign-in
// rules, friends' pictures, podiums, invitable friends, invitations, sharing, signing out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "catalogue/worlds_list.h"
#include "online/online_game_fixture.h"
#include "flow/secure_preferences.h"
#include "menus/level_item_wrapper.h"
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
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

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
  // Lowest score first; the player's own empty result is listed too.
  EXPECT_EQ(LineNames(), (std::vector<std::string>{"Alex Player", "Carlos Ruiz", "Fay Okafor", "Dana Chen", "Eli Novak", "Bea Martin"}));
  auto* panel = dynamic_cast<PodiumPanel*>(PodiumView::Get());
  for (GameObject* line : panel->Lines()) {
    std::string name = TextOf(line->name() + "/PodiumName");
    GameObject* image = ui().FindElement(line->name() + "/PodiumImage");
    ASSERT_NE(image, nullptr);
    bool has_picture = image->GetComponent<UiImage>()->picture() != nullptr;
    EXPECT_EQ(has_picture, name != "Fay Okafor") << name << ": a friend without a picture shows the default one";
  }
  EXPECT_EQ(TextOf(panel->Lines()[5]->name() + "/PodiumScore"), "317");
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
  for (auto [w, e, l] : {std::tuple{1, 1, 0}, std::tuple{1, 0, 0}}) {
    users().ShowPodium(w, e, l);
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
  ASSERT_TRUE(Until([&] { return InvitableItems().size() == 3; }));
  Settle();
  // Dmitri has no picture: he cannot be shown, so he is not listed.
  std::vector<std::string> names;
  for (auto* item : InvitableItems()) names.push_back(item->Friend()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Anaconda Smith", "Banana Jones", "Cherry Lee"}));

  struct Case {
    std::string search;
    std::vector<bool> shown, selected;
  };
  for (const Case& c : std::vector<Case>{{"an", {true, true, false}, {true, true, false}},
                                         {"AN", {true, true, false}, {true, true, false}},
                                         {"", {true, true, true}, {false, false, false}}}) {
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
