// The sign-in sequence against a graph server of the test's own that answers what the test
// says (pages with repeats, empty ids, the player listed, "next" as a full address or a path, a
// failing page, app requests of every kind), with the game server recorded byte for byte.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>

#include "flow/secure_preferences.h"
#include "online/desktop_social_network.h"
#include "online/online_test_support.h"
#include "support/local_http_server.h"
#include "platform/services/preferences.h"

namespace vx::test {
namespace {

// Runs the game's sign-in over HTTP against an in-process graph server whose answers each test
// sets beforehand. The fixture stores an encrypted token first, so LogInWithFB goes straight on to
// the profile, the friend pages and the app requests. Afterwards the tests compare three views of
// the same run: the users the game holds, the uploads the recorded game server received, and the
// requests the graph saw. Those records only grow during a test, so a test that signs in
// repeatedly counts from a baseline. This password has to be the same for storing the token and
// for the network that reads it.
constexpr const char* kPassword = "SocialTokenPassw0rd";

/// Graph paths answered from a table (path and query as sent → status and body); every request
/// is recorded with its Authorization header.
class GraphServer {
 public:
  struct Seen {
    std::string target;
    std::string authorization;
  };
  GraphServer() {
    http_.routes().Get(R"(/graph/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string target = req.path.substr(std::string("/graph").size());
      if (!req.params.empty()) {
        std::string query;
        for (const auto& [k, v] : req.params) query += (query.empty() ? "?" : "&") + k + "=" + v;
        target += query;
      }
      std::lock_guard lock(mutex_);
      seen_.push_back({target, req.get_header_value("Authorization")});
      for (const auto& [prefix, answer] : answers_)
        if (target.starts_with(prefix)) {
          res.status = answer.first;
          res.set_content(answer.second, "application/json");
          return;
        }
      res.status = 200;
      res.set_content(R"({"data":[]})", "application/json");
    });
    // One request a connection: idle keep-alive connections would hold the pool's threads.
    http_.routes().set_keep_alive_max_count(1);
    http_.Start();
  }
  ~GraphServer() { http_.Stop(); }  // before the members its handler uses
  std::string Url() const { return http_.Root() + "/graph/"; }
  /// Requests whose path and query start with `prefix` answer this (the longest prefix set last wins ties).
  void Answer(const std::string& prefix, int status, const nlohmann::json& body) {
    std::lock_guard lock(mutex_);
    answers_.insert(answers_.begin(), {prefix, {status, body.dump()}});
  }
  std::vector<Seen> SeenRequests() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  LocalHttpServer http_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::pair<int, std::string>>> answers_;
  std::vector<Seen> seen_;
};

// Ids run from `from` up to but not including `from + count`: Friends(100, 100) gives f100 to
// f199.
nlohmann::json Friends(int from, int count) {
  nlohmann::json data = nlohmann::json::array();
  for (int i = from; i < from + count; ++i) data.push_back({{"id", "f" + std::to_string(i)}, {"name", "Friend " + std::to_string(i)}});
  return data;
}

class SocialFriendsTest : public OnlineFixture {
 protected:
  SocialFriendsTest() {
    StartRunWithStoredToken();
    graph.Answer("/me?fields=name,email", 200, {{"id", "42"}, {"name", "Ann"}, {"email", "ann@example.org"}});
    subscription_ = Subscription(UserSession::OnProfilePictureChangedEvent,
                                 [this](const std::shared_ptr<Texture>& t) { pictures.push_back(t != nullptr); });
  }
  ~SocialFriendsTest() override { UserSession::OnProfilePictureChangedEvent.Clear(); }
  /// As after an earlier run signed in as 42: its token is stored, so no page opens.
  void StartRunWithStoredToken() {
    Preferences& prefs = engine.System<Services>().prefs();
    SecurePreferences(prefs).SetString(DesktopSocialNetwork::kTokenKey, R"({"token":"tok-42","user":"42","expires":0})", kPassword);
    users().SetSocialNetwork(std::make_unique<DesktopSocialNetwork>(
        DesktopSocialNetwork::Config{graph.Url(), "http://127.0.0.1:1/dialog/", "vendrix-dev", kPassword}, http(), prefs,
        [](const std::string&) { return false; }),
        graph.Url());
  }
  void SignIn() {
    users().LogInWithFB();
    for (int i = 0; i < 30; ++i) Settle();
  }
  /// The friend ids of each "savefriendsinfo" upload since the first `skip`, pages in a fixed
  /// order: the pages go up side by side, so the server may receive them in either order.
  std::vector<std::vector<std::string>> UploadedPages(size_t skip = 0) {
    std::vector<std::vector<std::string>> pages;
    const std::vector<Recorded> uploads = server.Received("savefriendsinfo");
    for (size_t i = skip; i < uploads.size(); ++i) {
      std::vector<std::string> ids;
      for (const auto& f : nlohmann::json::parse(nlohmann::json::parse(uploads[i].body)["friends"].get<std::string>()))
        ids.push_back(f["id"]);
      pages.push_back(ids);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
  }
  size_t GraphRequests(const std::string& prefix) {
    size_t n = 0;
    for (const auto& s : graph.SeenRequests()) n += s.target.starts_with(prefix) ? 1 : 0;
    return n;
  }

  GraphServer graph;
  std::vector<bool> pictures;
  Subscription subscription_;
};

TEST_F(SocialFriendsTest, TwoHundredFiftyFriendsArriveInThreePagesAndThreeUploads) {
  // "next" as a full address under the graph, then as a path: both are followed.
  graph.Answer("/me/friends?fields=id,name&limit=100&offset=0", 200,
               {{"data", Friends(0, 100)}, {"paging", {{"next", graph.Url() + "me/friends?page=2"}}}});
  graph.Answer("/me/friends?page=2", 200, {{"data", Friends(100, 100)}, {"paging", {{"next", "/me/friends?page=3"}}}});
  graph.Answer("/me/friends?page=3", 200, {{"data", Friends(200, 50)}});
  SignIn();
  EXPECT_EQ(users().Friends().size(), 251u);
  std::vector<size_t> sizes;
  for (const auto& page : UploadedPages()) sizes.push_back(page.size());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<size_t>{50, 100, 100}));
  EXPECT_EQ(server.Received("querymyhl").size(), 1u) << "the last page ends the sequence";
  // Graph calls carry the token; pictures are public addresses and go without it.
  for (const auto& s : graph.SeenRequests())
    EXPECT_EQ(s.authorization, s.target.find("/picture") == std::string::npos ? "Bearer tok-42" : "") << s.target;
}

TEST_F(SocialFriendsTest, FriendPagesSkipRepeatsEmptyIdsAndThePlayer) {
  struct Case {
    const char* name;
    nlohmann::json first, second;
    std::vector<std::vector<std::string>> uploads;
  };
  const nlohmann::json next = {{"next", "/me/friends?page=2"}};
  for (const Case& c : std::vector<Case>{
           {"a repeat within a page and across pages",
            {{"data", {{{"id", "a"}, {"name", "A"}}, {{"id", "a"}, {"name", "A again"}}}}, {"paging", next}},
            {{"data", {{{"id", "a"}, {"name", "A"}}, {{"id", "b"}, {"name", "B"}}}}},
            {{"a"}, {"b"}}},
           {"an empty id, no id, the player",
            {{"data", {{{"id", ""}, {"name", "Nobody"}}, {{"name", "No id"}}, {{"id", "42"}, {"name", "Ann"}}}}, {"paging", next}},
            {{"data", {{{"id", "c"}, {"name", "C"}}}}},
            {{}, {"c"}}},
       }) {
    graph.Answer("/me/friends?fields=id,name&limit=100&offset=0", 200, c.first);
    graph.Answer("/me/friends?page=2", 200, c.second);
    size_t before = server.Received("savefriendsinfo").size();
    SignIn();
    EXPECT_EQ(UploadedPages(before), c.uploads) << c.name;
    EXPECT_EQ(users().Friends().size(), 1 + c.uploads[0].size() + c.uploads[1].size()) << c.name;
    users().LogOut();
    StartRunWithStoredToken();
  }
}

// The server answers the friends' highest levels from the friends it holds: asked while the last
// page was still on its way, they came back without that page's friends.
TEST_F(SocialFriendsTest, HighestLevelsAreAskedOnceEveryFriendsPageIsOnTheServer) {
  graph.Answer("/me/friends?fields=id,name&limit=100&offset=0", 200, {{"data", Friends(0, 2)}});
  server.Hold("savefriendsinfo");
  const auto sent = [this](const char* endpoint) {
    auto it = users().SentRequests().find(endpoint);
    return it == users().SentRequests().end() ? 0 : it->second;
  };
  users().LogInWithFB();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.Received("savefriendsinfo").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  ASSERT_EQ(server.Received("savefriendsinfo").size(), 1u) << "the friends page is on its way";
  EXPECT_EQ(users().Friends().size(), 3u) << "the last page was read";
  EXPECT_EQ(sent("querymyhl"), 0);
  EXPECT_EQ(sent("queryfriendshl"), 0);
  server.Release("savefriendsinfo");
  Settle();
  EXPECT_EQ(sent("querymyhl"), 1);
  EXPECT_EQ(sent("queryfriendshl"), 1);
  EXPECT_EQ(server.Received("querymyhl").size(), 1u);
}

TEST_F(SocialFriendsTest, AFailedPageOrANextAddressOffTheGraphEndsTheSignIn) {
  for (bool off_graph : {false, true}) {
    // The graph's record spans both rounds, so only the difference tells whether this round asked
    // for page 2.
    size_t asked_before = GraphRequests("/me/friends?page=2");
    graph.Answer("/me/friends?fields=id,name&limit=100&offset=0", 200,
                 {{"data", Friends(0, 2)},
                  {"paging", {{"next", off_graph ? "http://elsewhere.test/me/friends?page=2" : "/me/friends?page=2"}}}});
    graph.Answer("/me/friends?page=2", 500, {{"error", {{"message", "broken"}}}});
    SignIn();
    EXPECT_EQ(server.Received("querymyhl").size(), 0u) << off_graph;
    EXPECT_EQ(GraphRequests("/me/apprequests"), 0u) << off_graph;
    EXPECT_EQ(users().Friends().size(), 3u) << "the first page's friends stay";
    EXPECT_EQ(GraphRequests("/me/friends?page=2") - asked_before, off_graph ? 0u : 1u) << "the token never leaves the graph";
    users().LogOut();
    StartRunWithStoredToken();
  }
}

TEST_F(SocialFriendsTest, AppRequestsOfEveryKindAreDeletedAndSigningOutClearsEverything) {
  // The four entries cover a known type, another type, data that is not JSON and no data at all;
  // each must still be deleted.
  graph.Answer("/me/apprequests", 200,
               {{"data",
                 {{{"id", "11"}, {"data", R"({"type":"invitation"})"}},
                  {{"id", "12"}, {"data", R"({"type":"gift"})"}},
                  {{"id", "13"}, {"data", "not json at all"}},
                  {{"id", "14"}}}}});
  SignIn();
  for (const char* id : {"/11?method=delete", "/12?method=delete", "/13?method=delete", "/14?method=delete"})
    EXPECT_EQ(GraphRequests(id), 1u) << id;
  ASSERT_TRUE(users().IsLoggedIn());
  // Puts an entry in the list, so that finding it empty after LogOut shows it was cleared.
  users().podiumManager().addFriendHighestLevel("42", 1, 1, 3);
  users().LogOut();
  EXPECT_FALSE(users().IsLoggedIn());
  EXPECT_TRUE(users().Friends().empty());
  EXPECT_TRUE(users().InvitableFriends().empty());
  EXPECT_TRUE(users().podiumManager().HighestLevelList().empty());
  ASSERT_FALSE(pictures.empty());
  EXPECT_FALSE(pictures.back()) << "the picture event says none";
  EXPECT_GT(view.highest_level_refreshes, 0) << "the menus' pictures were refreshed (hidden)";
  EXPECT_TRUE(engine.System<Services>().prefs().GetString(DesktopSocialNetwork::kTokenKey).empty());
}

TEST_F(SocialFriendsTest, AProfileThatCannotBeReadSignsOutAgainAndATokenRefusedIsDropped) {
  // Goes ahead of the successful profile answer set in the constructor, which has the same prefix.
  graph.Answer("/me?fields=name,email", 401, {{"error", {{"message", "Error validating access token"}}}});
  SignIn();
  EXPECT_FALSE(users().IsLoggedIn());
  EXPECT_EQ(users().Me(), nullptr);
  EXPECT_FALSE(users().Social()->IsLoggedIn()) << "a refused token is forgotten";
  EXPECT_EQ(server.Received("saveuserinfo").size(), 0u);
}

}  // namespace
}  // namespace vx::test
