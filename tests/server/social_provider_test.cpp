// The development social provider without HTTP: its authorization page, the token endpoint's
// PKCE and code checks, token expiry on every graph call, the graph paths the game reads, the
// dialogs, and the administration commands.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <vector>
#include <openssl/evp.h>

#include "platform/codec/url_text.h"
#include "platform/codec/image.h"
#include "server/settings/server_settings.h"
#include "server/social/social_admin.h"
#include "server/social/social_provider.h"
#include "server/social/social_store.h"
#include "support/temp_dir.h"

namespace vxs::test {
namespace {

// Nothing has to listen here: the tests read the redirect's location and do not follow it.
constexpr const char* kRedirect = "http://127.0.0.1:5555/cb";
// PKCE asks for a verifier of 43 to 128 characters.
constexpr const char* kVerifier = "a-verifier-of-forty-three-or-more-characters-1234";

// The S256 challenge of PKCE: base64url over the raw SHA-256 bytes, not over their hex text. The
// length is passed along because a digest may contain zero bytes.
std::string Challenge(const std::string& verifier) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(verifier.data(), verifier.size(), d, &n, EVP_sha256(), nullptr);
  return vx::UrlText::Base64Url(std::string(reinterpret_cast<char*>(d), n));
}

// Returns the value as it stands in the address, still percent-encoded. A missing key gives an
// empty string, which the tests use to mean "no such parameter". For the last parameter find gives
// npos, and substr then simply runs to the end.
std::string Param(const std::string& url, const std::string& key) {
  size_t at = url.find(key + "=");
  if (at == std::string::npos) return {};
  at += key.size() + 1;
  return url.substr(at, url.find('&', at) - at);
}

// Drives the provider by handing it requests directly and reading its answers, while the tests
// look into the same store from the other side. Time is the member now, so a test ages codes and
// tokens by adding seconds to it.
class SocialProviderTest : public ::testing::Test {
 protected:
  // The three accounts differ in what the tests need. Ann (1) signs in and does not play yet, Bob
  // (2) plays and has a picture colour but no e-mail, Cid (3) neither plays nor has a picture. Ann
  // is a friend of both; Bob and Cid are not made friends.
  SocialProviderTest()
      : store(dir.path() / "social.db"),
        provider(store, {"vendrix-dev", "http://graph.test/social/graph/", 3600}, [this] { return now; }) {
    store.SaveAccount({"1", "Ann", "ann@example.org", "#112233", false});
    store.SaveAccount({"2", "Bob", "", "#445566", true});
    store.SaveAccount({"3", "Cid", "", "", false});
    store.Befriend("1", "2");
    store.Befriend("1", "3");
  }
  // Without a token the authorization field stays wholly empty instead of holding a bare "Bearer
  // ".
  SocialAnswer Get(const std::string& target, const std::string& token = "", const std::string& cookie = "") {
    return provider.Handle({"GET", target, "", token.empty() ? "" : "Bearer " + token, cookie, "127.0.0.1:8470"});
  }
  SocialAnswer Post(const std::string& target, const std::string& body, const std::string& cookie = "") {
    return provider.Handle({"POST", target, body, "", cookie, "127.0.0.1:8470"});
  }
  // The request as the game sends it, used both as the page's query and as the form's body.
  // Anything in extra must bring its own leading "&".
  std::string AuthorizeForm(const std::string& extra = "") {
    return "client_id=vendrix-dev&redirect_uri=" + std::string(kRedirect) + "&response_type=code&state=s1&code_challenge=" +
           Challenge(kVerifier) + "&code_challenge_method=S256" + extra;
  }
  /// A sign-in as account 1: the redirect to the app with the code.
  SocialAnswer Allow() { return Post("/social/dialog/oauth", AuthorizeForm("&account=1&action=allow")); }
  // The defaults match what AuthorizeForm asked for, so a test can spoil the verifier or the
  // address alone and know which check refused it.
  SocialAnswer Exchange(const std::string& code, const std::string& verifier = kVerifier,
                        const std::string& redirect = kRedirect) {
    return Post("/social/graph/oauth/access_token", "grant_type=authorization_code&client_id=vendrix-dev&redirect_uri=" +
                                                        redirect + "&code=" + code + "&code_verifier=" + verifier);
  }
  // A whole sign-in for Ann: allow, take the code from the redirect, exchange it. An answer
  // without a token gives an empty string.
  std::string Token() {
    SocialAnswer a = Exchange(Param(Allow().location, "code"));
    return nlohmann::json::parse(a.body).value("access_token", "");
  }

  // Members are built in this order: the store needs the folder, and the provider needs the store
  // and the clock.
  vx::test::TempDir dir;
  SocialStore store;
  int64_t now = 1000000;
  SocialProvider provider;
};

TEST_F(SocialProviderTest, AuthorizationPageRefusesUnknownAppsAndAddressesOffTheDevice) {
  struct Case {
    std::string query;
    int status;
    std::string redirect_error;  // empty: no redirect at all
  };
  const std::string challenge = Challenge(kVerifier);
  // An unknown client or a refused address gets a plain 400, since a redirect would send the
  // browser to an address that was not accepted. Once both are accepted, errors go back to the app
  // by redirect. The host 127.0.0.1.evil.example begins like the loopback address, so comparing
  // only the start would let it through.
  for (const Case& c : std::vector<Case>{
           {"client_id=other&redirect_uri=http://127.0.0.1:5555/cb&response_type=code", 400, ""},
           {"client_id=vendrix-dev&redirect_uri=http://evil.example/cb&response_type=code", 400, ""},
           {"client_id=vendrix-dev&redirect_uri=http://127.0.0.1.evil.example/cb&response_type=code", 400, ""},
           {"client_id=vendrix-dev&redirect_uri=https://127.0.0.1:5555/cb&response_type=code", 400, ""},
           {"client_id=vendrix-dev&redirect_uri=http://127.0.0.1:5555/cb&response_type=token&state=s", 302,
            "unsupported_response_type"},
           {"client_id=vendrix-dev&redirect_uri=http://127.0.0.1:5555/cb&response_type=code&state=s&code_challenge=" +
                challenge + "&code_challenge_method=plain",
            302, "invalid_request"},
       }) {
    SocialAnswer a = Get("/social/dialog/oauth?" + c.query);
    EXPECT_EQ(a.status, c.status) << c.query;
    EXPECT_EQ(Param(a.location, "error"), c.redirect_error) << c.query;
    if (c.redirect_error.empty()) {
      EXPECT_TRUE(a.location.empty()) << c.query;
    }
  }
  SocialAnswer page = Get("/social/dialog/oauth?" + AuthorizeForm());
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("viewport"), std::string::npos) << "readable on a phone";
  EXPECT_NE(page.body.find("Ann"), std::string::npos);
  // A refusal carries the state back as well, so the game can tell which of its requests was
  // answered.
  SocialAnswer deny = Post("/social/dialog/oauth", AuthorizeForm("&account=1&action=deny"));
  EXPECT_EQ(Param(deny.location, "error"), "access_denied");
  EXPECT_EQ(Param(deny.location, "state"), "s1");
  // Names are shown as text, never as markup.
  store.SaveAccount({"9", "<script>x</script>", "", "", false});
  // The search includes the x after the tag, so a script of the page's own would not be mistaken
  // for the account's name.
  EXPECT_EQ(Get("/social/dialog/oauth?" + AuthorizeForm()).body.find("<script>x"), std::string::npos);
}

TEST_F(SocialProviderTest, TheSignInPageListsAccountsInIdOrderAndChoosesNone) {
  // Ann (1) does not play yet and is the one signing in: she comes first, before those who play.
  const std::string body = Get("/social/dialog/oauth?" + AuthorizeForm()).body;
  // The characters around each name tie the match to the label's text, so the name appearing
  // elsewhere on the page does not count.
  const size_t ann = body.find("> Ann<"), bob = body.find("> Bob<"), cid = body.find("> Cid<");
  ASSERT_NE(ann, std::string::npos) << body;
  EXPECT_LT(ann, bob);
  EXPECT_LT(bob, cid);
  EXPECT_EQ(body.find("checked"), std::string::npos) << "no account is chosen for the player";
  EXPECT_NE(body.find("required"), std::string::npos) << "the browser asks for one before Continue";
  // Continue with none chosen: a page that says so, nothing sent back to the game.
  SocialAnswer none = Post("/social/dialog/oauth", AuthorizeForm("&action=allow"));
  // Leaving the account out is the player's slip and not a refusal, so it must not reach the game
  // as an error redirect.
  EXPECT_EQ(none.status, 400);
  EXPECT_TRUE(none.location.empty());
  EXPECT_NE(none.body.find("Choose an account"), std::string::npos);
}

TEST_F(SocialProviderTest, ABrowserGameIsAnsweredOnlyOnAGamePageOfThisServer) {
  // A phone reached this server as games.test:8470: the game's pages under /play/ there, and
  // (as for every game) a loopback address, are the only answer addresses.
  auto allow = [&](const std::string& redirect, const std::string& host) {
    // The redirect is encoded because one case has a query of its own, which must arrive as part
    // of a single value.
    const std::string form = "client_id=vendrix-dev&redirect_uri=" + vx::UrlText::Encode(redirect) +
                             "&response_type=code&state=s1&code_challenge=" + Challenge(kVerifier) +
                             "&code_challenge_method=S256&account=1&action=allow";
    // Calls the provider directly because Post always names the loopback host, and here the Host
    // is what varies.
    SocialAnswer a = provider.Handle({"POST", "/social/dialog/oauth", form, "", "", host});
    // Accepted means that the whole address came back unchanged with the answer as its query.
    return a.status == 302 && a.location.starts_with(redirect + "?");
  };
  struct Case {
    std::string redirect;
    bool accepted;
  };
  // The host and port must equal the request's Host, under http or https. The path must be a
  // single .html name directly below /play/, so a step up, a subfolder, a query and a script file
  // are all refused.
  for (const Case& c : std::vector<Case>{
           {"http://games.test:8470/play/vendrix-social.html", true},
           {"https://games.test:8470/play/vendrix-social.html", true},
           {"http://games.test:8471/play/vendrix-social.html", false},  // another origin
           {"http://evil.example/play/vendrix-social.html", false},
           {"http://games.test:8470/vdx/vendrix-social.html", false},  // not a game page
           {"http://games.test:8470/play/../social/x.html", false},
           {"http://games.test:8470/play/sub/page.html", false},
           {"http://games.test:8470/play/vendrix-social.html?next=http://evil.example", false},
           {"http://games.test:8470/play/vendrix.js", false},
       }) {
    EXPECT_EQ(allow(c.redirect, "games.test:8470"), c.accepted) << c.redirect;
  }
  // The game page rule compares with the Host the browser named. The same address that passed
  // above is refused when that Host is empty or carries a path.
  EXPECT_FALSE(allow("http://games.test:8470/play/vendrix-social.html", "")) << "no Host: no game page";
  EXPECT_FALSE(allow("http://games.test:8470/play/vendrix-social.html", "games.test:8470/x")) << "an odd Host";
}

TEST_F(SocialProviderTest, TokenEndpointChecksTheVerifierAndUsesEachCodeOnce) {
  SocialAnswer allowed = Allow();
  ASSERT_EQ(allowed.status, 302);
  EXPECT_EQ(Param(allowed.location, "state"), "s1");
  EXPECT_NE(allowed.set_cookie.find("HttpOnly"), std::string::npos);
  std::string code = Param(allowed.location, "code");
  EXPECT_EQ(Exchange(code, "another-verifier-of-forty-three-or-more-chars-99").status, 400);
  // A refused attempt used the code up: a code that leaked with a wrong guess is worth nothing.
  EXPECT_EQ(Exchange(code).status, 400);
  // Each further check starts with a new code, as a failed exchange spends the one it was given.
  // Here only the port differs from the address the code was issued for.
  std::string fresh = Param(Allow().location, "code");
  EXPECT_EQ(Exchange(fresh, kVerifier, "http://127.0.0.1:6666/cb").status, 400);
  std::string late = Param(Allow().location, "code");
  // The code waits 601 seconds, one more than ten minutes, with nothing else wrong in the
  // exchange.
  now += 601;
  EXPECT_EQ(Exchange(late).status, 400) << "codes expire";
  // The refusals before this do not stand in the way of a new sign-in.
  SocialAnswer ok = Exchange(Param(Allow().location, "code"));
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(nlohmann::json::parse(ok.body).value("expires_in", 0), 3600);
  // Ann was saved as not playing, so the exchange or the sign-in before it has changed her
  // account.
  EXPECT_TRUE(store.FindAccount("1")->plays) << "signing in makes the account a player";
}

TEST_F(SocialProviderTest, GraphCallsNeedAValidToken) {
  std::string token = Token();
  struct Case {
    std::string token;
    int64_t later;
    int status;
  };
  // The clock is not set back between rows, so their order counts. The token is issued at 1000000
  // and lasts 3600 seconds: the fourth row asks at 1003599 and is answered, the fifth adds 2 and
  // asks at 1003601, when it has expired.
  for (const Case& c : std::vector<Case>{{"", 0, 401}, {"forged", 0, 401}, {token, 0, 200}, {token, 3599, 200}, {token, 2, 401}}) {
    now += c.later;
    EXPECT_EQ(Get("/social/graph/me?fields=name,email", c.token).status, c.status) << c.token << " +" << c.later;
  }
}

TEST_F(SocialProviderTest, GraphPathsTheGameReads) {
  std::string token = Token();
  nlohmann::json me = nlohmann::json::parse(Get("/social/graph/me?fields=name,email", token).body);
  // The whole object is compared, so a field that was not asked for would fail the test too.
  EXPECT_EQ(me, (nlohmann::json{{"id", "1"}, {"name", "Ann"}, {"email", "ann@example.org"}}));
  // Friends who play, and those who do not (invitable, with their picture when they have one).
  EXPECT_EQ(nlohmann::json::parse(Get("/social/graph/me/friends?fields=id,name&limit=100&offset=0", token).body)["data"],
            (nlohmann::json::array({{{"id", "2"}, {"name", "Bob"}}})));
  nlohmann::json invitable = nlohmann::json::parse(
      Get("/social/graph/me/invitable_friends?fields=id,name,picture.width(64).height(64)&limit=100&offset=0", token).body);
  // Of Ann's two friends only Cid does not play, so he is the only one to invite.
  ASSERT_EQ(invitable["data"].size(), 1u);
  EXPECT_FALSE(invitable["data"][0].contains("picture")) << "Cid has no picture";
  // 250 friends in pages of 100: two "next" addresses, then none.
  for (int i = 0; i < 249; ++i) {
    // With Bob the 249 new friends make 250. Counting from 1000 keeps the ids equally long, f1000
    // to f1248.
    std::string id = "f" + std::to_string(1000 + i);
    store.SaveAccount({id, "F" + id, "", "", true});
    store.Befriend("1", id);
  }
  std::string next = "/social/graph/me/friends?fields=id,name&limit=100&offset=0";
  std::vector<size_t> pages;
  // The limit of five pages ends the loop even if the provider kept offering a next address.
  while (!next.empty() && pages.size() < 5) {
    nlohmann::json page = nlohmann::json::parse(Get(next, token).body);
    pages.push_back(page["data"].size());
    next = page.contains("paging") ? page["paging"].value("next", "") : "";
    // The next address is absolute, built on the graph address given to the fixture, while Handle
    // takes a path with its query. Cutting off the scheme and host leaves
    // "/social/graph/me/friends?" and what follows.
    if (!next.empty()) next = next.substr(std::string("http://graph.test").size());
  }
  EXPECT_EQ(pages, (std::vector<size_t>{100, 100, 50}));
  // App requests to the player, and their deletion (only the addressee may delete).
  int64_t gift = store.AddAppRequest("2", "1", "hi", R"({"type":"gift"})");
  // The data is text for the game alone, so something that is not JSON is stored as well. Ann
  // sends this one to Bob and therefore must not find it in her own list.
  int64_t other = store.AddAppRequest("1", "2", "hi", "not json");
  nlohmann::json requests = nlohmann::json::parse(Get("/social/graph/me/apprequests", token).body);
  ASSERT_EQ(requests["data"].size(), 1u);
  EXPECT_EQ(requests["data"][0]["data"], R"({"type":"gift"})");
  // Ann is the sender here and not the addressee: she gets 404, and Bob's list still holds the
  // request at the end.
  EXPECT_EQ(Get("/social/graph/" + std::to_string(other) + "?method=delete", token).status, 404);
  EXPECT_EQ(Get("/social/graph/" + std::to_string(gift) + "?method=delete", token).status, 200);
  EXPECT_TRUE(store.AppRequestsTo("1").empty());
  EXPECT_EQ(store.AppRequestsTo("2").size(), 1u);
  // Pictures are public PNGs of the asked size; an account without one has none.
  SocialAnswer picture = Get("/social/graph/2/picture?width=128&height=128");
  // No token was sent with this request. Checking the type first keeps an error page from being
  // decoded as an image.
  ASSERT_EQ(picture.content_type, "image/png");
  std::optional<vx::Image> image = vx::Image::Decode(picture.body);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 128);
  // Cid was saved without a colour, and that is what having no picture means here.
  EXPECT_EQ(Get("/social/graph/3/picture?width=128&height=128").status, 404);
}

TEST_F(SocialProviderTest, DialogsNeedTheBrowserSessionAndReachOnlyFriends) {
  std::string cookie = Allow().set_cookie;
  // Set-Cookie adds attributes after the first semicolon, and a browser sends back only the name
  // and value before it.
  cookie = cookie.substr(0, cookie.find(';'));
  const std::string request = "/social/dialog/apprequests?app_id=vendrix-dev&redirect_uri=http://127.0.0.1:5555/cb&message=m&to=2,3&data=d&title=t";
  EXPECT_EQ(Get(request).status, 401) << "no browser session";
  SocialAnswer page = Get(request, "", cookie);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("Bob"), std::string::npos);
  // The stranger plays, like Bob, so only the missing friendship can be what keeps the request
  // from arriving.
  store.SaveAccount({"7", "Stranger", "", "", true});
  SocialAnswer sent = Post("/social/dialog/apprequests",
                           "app_id=vendrix-dev&redirect_uri=http://127.0.0.1:5555/cb&message=m&to=2,7,3&data=d&action=send", cookie);
  ASSERT_EQ(sent.status, 302);
  // The expected value is still encoded: "%2C" is the comma between the two friends, who keep the
  // order in which they were asked for.
  EXPECT_EQ(Param(sent.location, "to"), "2%2C3") << "the stranger is not reached";
  EXPECT_EQ(store.AppRequestsTo("7").size(), 0u);
  // Cancelling also ends in a redirect, so the game learns of it from the error code and is not
  // left waiting.
  SocialAnswer cancelled = Post("/social/dialog/share", "app_id=vendrix-dev&redirect_uri=http://127.0.0.1:5555/cb&action=cancel", cookie);
  EXPECT_EQ(Param(cancelled.location, "error_code"), "4201");
}

// A message with a byte that is no UTF-8 (%FF), or cut at 1,000 bytes through an "é", once made
// the recipient's request list unanswerable for good: what is stored is valid UTF-8, cut between
// characters, and the list answers.
TEST_F(SocialProviderTest, AppRequestsAreStoredAsValidUtf8CutBetweenCharacters) {
  std::string cookie = Allow().set_cookie;
  cookie = cookie.substr(0, cookie.find(';'));
  // The 999 letters fill all but one byte of the limit. The first "é" needs bytes 1,000 and 1,001,
  // so it is dropped whole and 999 bytes remain.
  const std::string long_message = std::string(999, 'a') + "%C3%A9%C3%A9";  // "é" across byte 1,000
  // The last message encodes U+D800, half of a surrogate pair, which UTF-8 does not allow although
  // the bytes have the shape of a three-byte character.
  for (const std::string& message : {std::string("bad%FFbyte"), long_message, std::string("%ED%A0%80surrogate")}) {
    SCOPED_TRACE(message.substr(0, 20));
    SocialAnswer sent = Post("/social/dialog/apprequests",
                             "app_id=vendrix-dev&redirect_uri=http://127.0.0.1:5555/cb&message=" + message +
                                 "&to=2&data=%FE&action=send",
                             cookie);
    ASSERT_EQ(sent.status, 302);
  }
  // The list comes in the order of sending, which lets the checks below go by index.
  std::vector<SocialAppRequest> stored = store.AppRequestsTo("2");
  ASSERT_EQ(stored.size(), 3u);
  // EF BF BD is U+FFFD, the replacement character, put in place of the bad byte. The literal is
  // split because "b" is a hex digit and would otherwise be read as part of the escape before it.
  EXPECT_EQ(stored[0].message, "bad\xEF\xBF\xBD" "byte");
  EXPECT_EQ(stored[1].message, std::string(999, 'a')) << "cut before the character that does not fit";
  EXPECT_EQ(stored[0].data, "\xEF\xBF\xBD");
  // The recipient's list answers, as JSON.
  store.SaveAccount({"2", "Bob", "", "#445566", true});
  // Signs in as Bob, since "me" stands for the token's owner and the requests were sent to him.
  SocialAnswer bob = Exchange(Param(Post("/social/dialog/oauth", AuthorizeForm("&account=2&action=allow")).location, "code"));
  const std::string token = nlohmann::json::parse(bob.body).value("access_token", "");
  SocialAnswer list = Get("/social/graph/me/apprequests", token);
  ASSERT_EQ(list.status, 200) << list.body;
  EXPECT_EQ(nlohmann::json::parse(list.body)["data"].size(), 3u);
}

TEST(SocialAdminTest, CommandsAddBefriendListAndSeed) {
  vx::test::TempDir dir;
  ServerSettings settings;
  settings.data_dir = dir.path().string();
  SocialAdmin admin(settings);
  std::string out, error;
  struct Case {
    std::vector<std::string> words;
    int status;
  };
  // The rows run in order on one data folder, so befriending finds the accounts added at the top.
  // Status 2 answers words that are wrong in themselves, such as an id with a space, a colour that
  // is not in # form or an unknown command; status 1 answers a well-formed command that names an
  // account that does not exist.
  for (const Case& c : std::vector<Case>{{{"social", "add", "a1", "Ann", "ann@example.org", "#102030", "playing"}, 0},
                                         {{"social", "add", "b1", "Bob"}, 0},
                                         {{"social", "add", "bad id", "X"}, 2},
                                         {{"social", "add", "c1", "Cid", "", "blue"}, 2},
                                         {{"social", "befriend", "a1", "b1"}, 0},
                                         {{"social", "befriend", "a1", "nobody"}, 1},
                                         {{"social", "list"}, 0},
                                         {{"social", "frobnicate"}, 2}}) {
    out.clear();
    error.clear();
    EXPECT_EQ(admin.Run(c.words, out, error), c.status) << c.words[1] << " " << error;
  }
  ASSERT_EQ(admin.Run({"social", "list"}, out, error), 0);
  nlohmann::json list = nlohmann::json::parse(out);
  // Only a1 and b1 are there: the two refused additions left nothing behind.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["friends"], nlohmann::json::array({"b1"}));
  EXPECT_EQ(admin.Run({"social", "seed-demo"}, out, error), 0) << error;
  // The counts below are taken after both runs, so a second run that added its friends or its
  // request again would show in them.
  EXPECT_EQ(admin.Run({"social", "seed-demo"}, out, error), 0) << "seeding twice is harmless";
  // A store of its own on the same file sees what the commands wrote, not what they keep in
  // memory.
  SocialStore store((dir.path() / "social.db").string());
  bool more = false;
  EXPECT_EQ(store.Friends("10001", true, 100, 0, more).size(), 5u);
  EXPECT_EQ(store.Friends("10001", false, 100, 0, more).size(), 5u);
  EXPECT_EQ(store.AppRequestsTo("10001").size(), 1u);
  // The accounts a1 and b1 are still in this folder. The demo player comes before them because
  // digits sort ahead of letters.
  EXPECT_EQ(store.Accounts().front().name, "Alex Player") << "the demo's own player first on the sign-in page";
}

TEST(SocialAdminTest, DemoWinsAreScoredAsTheGameScoresThem) {
  // More stars come with fewer tries and a higher score, on every level, whoever plays it.
  for (int level = 1; level <= 20; ++level) {
    // Three skills at eight paces give 24 wins for each level.
    std::vector<SocialAdmin::DemoWin> wins;
    for (int skill = 0; skill < 3; ++skill)
      for (int pace = 0; pace < 8; ++pace) wins.push_back(SocialAdmin::DemoWinOf(level, skill, pace));
    for (const auto& a : wins) {
      EXPECT_GE(a.stars, 1);
      EXPECT_LE(a.stars, 3);
      EXPECT_GT(a.score, 1000) << "a won level scores in the thousands";
      // Every win is compared with every other in both directions, and only pairs with different
      // stars are judged. Two wins with equal stars may have any scores and tries.
      for (const auto& b : wins)
        if (a.stars > b.stars) {
          EXPECT_GT(a.score, b.score) << "level " << level;
          EXPECT_LT(a.tries, b.tries) << "level " << level;
        }
    }
    // The stars were found to lie between 1 and 3, so three different values mean that each
    // occurs. If all wins had the same stars, the comparison above would have judged nothing.
    std::set<int> stars;
    for (const auto& w : wins) stars.insert(w.stars);
    EXPECT_EQ(stars.size(), 3u) << "level " << level << ": one, two and three stars among the friends";
  }
}

}  // namespace
}  // namespace vxs::test
