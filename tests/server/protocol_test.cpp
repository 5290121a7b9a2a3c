// Requests as the game writes them, byte for byte, and the hostile requests it never writes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <httplib.h>

#include "server/store/store.h"
#include "server_test_support.h"

namespace vxs::test {
namespace {

using nlohmann::ordered_json;

// Sends requests to a server on a SQLite file and checks the status, the error body and what
// reached the store or the log. Bodies come as literal text where exact bytes matter, and
// otherwise from helpers that sign the values they are given. Tests that read the access log first
// let the server go out of scope, then open the file. Two tests write to a plain socket, because
// they need control over what is sent and when. The directory belongs to the fixture and so
// outlives the servers created in a test body.
class ProtocolTest : public ::testing::Test {
 protected:
  std::string Database() { return "sqlite:" + (dir_ / "server.sqlite").string(); }
  vx::test::TempDir dir_;
};

// Signatures below were computed apart from the server's code (Python's hmac module).
TEST_F(ProtocolTest, SignedBodiesAsTheGameWritesThemAreAcceptedOnlyWithTheGamesKey) {
  TestServer server(Database());
  // The signed text is the values in field order, here 42113154320: id 42, world 1, episode 1,
  // level 3, score 154, stars 3, tries 2, hits 0.
  const std::string score =
      R"({"id":"42","world":1,"episode":1,"level":3,"score":154,"stars":3,"tries":2,"hits":0,)"
      R"("hash":"b3e34a3ca68d8277fe902d6de817c5fe546d9ce5004ce1ee2251a78e7a9a9e4f"})";
  // The friends text escapes the quotation mark once, the body once more; the hash covers the text.
  const std::string friends =
      R"({"id":"42","friends":"[{\"id\":\"7\",\"name\":\"Bo \\\"B\\\"\"}]",)"
      R"("hash":"38cd3b5eec4b0cd0e24a6887138ad4faaaad521cca9e5e8ec5b01f57c8bf3153"})";
  // An empty list is a valid upload too; what is signed is the two characters of its text.
  const std::string no_friends =
      R"({"id":"42","friends":"[]","hash":"cf03075def0d11ca39d8b2a9a6dfebc92ed29370d9a699c0df7dbfd5783a2b1a"})";
  EXPECT_EQ(server.http().Post("/vdx/savelevelscoreinfo", score).status, 200);
  ASSERT_EQ(server.Call("saveuserinfo", UserBody("42")).status, 200);  // friends pages follow the user info
  EXPECT_EQ(server.http().Post("/vdx/savefriendsinfo", friends).status, 200);
  EXPECT_EQ(server.http().Post("/vdx/savefriendsinfo", no_friends).status, 200);
  // The empty list sent last leaves the friend from the first upload in place.
  EXPECT_EQ(server.store().Count().friends, 1);

  ServerSettings other = TestServer::Defaults();
  // Only the key differs from the first server, so the 401 for the very same bytes can come from
  // nothing but the signature.
  other.signing_key = "another-key-19bytes";
  // A file of its own, because Database() gives the same path on each call and the score accepted
  // above would be counted here as well.
  TestServer strict("sqlite:" + (dir_ / "other.sqlite").string(), other);
  Reply refused = strict.http().Post("/vdx/savelevelscoreinfo", score);
  EXPECT_EQ(refused.status, 401);
  EXPECT_TRUE(refused.body.contains("error"));
  EXPECT_EQ(strict.store().Count().scores, 0);
}

TEST_F(ProtocolTest, HostileRequestsAreRefusedWithAClearErrorAndStoreNothing) {
  ServerSettings settings = TestServer::Defaults();
  // Low enough that 1,001 friends break the count and are answered 400 while their body still fits
  // the size limit. With 10,000 friends the body itself is too large and the answer is 413.
  settings.max_friends = 1000;
  TestServer server(Database(), settings);

  auto friends_text = [](int count) {
    std::vector<std::pair<std::string, std::string>> list;
    for (int i = 0; i < count; ++i) list.emplace_back(std::to_string(i), "F");
    return list;
  };
  // Replaces one field and keeps the old hash, so a changed value no longer matches its signature
  // unless the body is signed again.
  auto with = [](ordered_json body, const char* key, ordered_json value) {
    body[key] = std::move(value);
    return body;
  };
  // Values go in as JSON text, so a world given as a string brings its quotation marks along, and
  // 154.5 its fraction. Signing them anew aims these cases at the type check and not at the
  // signature.
  auto resign_level = [](ordered_json body) {  // signs whatever the fields hold
    std::string text = body["id"].get<std::string>() + body["world"].dump() + body["episode"].dump() + body["level"].dump() +
                       body["score"].dump() + body["stars"].dump() + body["tries"].dump() + body["hits"].dump();
    body["hash"] = Sign(text);
    return body;
  };
  // The valid body that several cases alter in one place. It is sent unaltered at the end, which
  // shows that the alterations caused the refusals.
  const ordered_json good = LevelScoreBody("42", 1, 1, 3, 154, 3, 2, 0);
  struct Case {
    const char* name;
    std::string endpoint;
    // Kept as raw text and not as JSON, so that broken JSON, an empty body and invalid UTF-8 can
    // be sent as they are.
    std::string body;
    int status;
  };
  // Status 400 stands for a malformed or out-of-range body, 401 for a signature that does not
  // match, 404 for an unknown endpoint and 413 for too large a body. Values out of range are
  // mostly signed correctly, so that the range is what refuses them. The huge number and the
  // invalid UTF-8 carry the hash x and still expect 400, which means that the form is judged
  // before the signature.
  const std::vector<Case> cases = {
      {"bad JSON", "savelevelscoreinfo", R"({"id":"42","world":1,)", 400},
      {"not an object", "savelevelscoreinfo", "[1,2,3]", 400},
      {"empty body", "querymyhl", "", 400},
      {"text for a number", "savelevelscoreinfo", resign_level(with(good, "world", "1")).dump(), 400},
      {"number for a text", "querymyhl", R"({"id":42})", 400},
      {"fraction", "savelevelscoreinfo", resign_level(with(good, "score", 154.5)).dump(), 400},
      {"huge number", "savelevelscoreinfo",
       R"({"id":"42","world":1,"episode":1,"level":3,"score":99999999999999999999999,"stars":3,"tries":2,"hits":0,"hash":"x"})",
       400},
      {"score above the bound", "savelevelscoreinfo", LevelScoreBody("42", 1, 1, 3, 2000000000, 3, 2, 0).dump(), 400},
      {"negative level", "savelevelscoreinfo", LevelScoreBody("42", 1, 1, -1, 154, 3, 2, 0).dump(), 400},
      {"level 21", "savelevelscoreinfo", LevelScoreBody("42", 1, 1, 21, 154, 3, 2, 0).dump(), 400},
      {"world 0", "savehighestlevel", HighestLevelBody("42", 0, 1, 1).dump(), 400},
      {"upload of a total", "savelevelscoreinfo", LevelScoreBody("42", 1, 1, 0, 154, 3, 2, 0).dump(), 400},
      {"four stars", "savelevelscoreinfo", LevelScoreBody("42", 1, 1, 3, 154, 4, 2, 0).dump(), 400},
      {"negative balance", "savebalance", BalanceBody("dev", "", -5, 10101).dump(), 400},
      {"level without episode", "querymyscore", R"({"id":"42","world":1,"episode":0,"level":3})", 400},
      {"null field", "querymyscore", R"({"id":"42","world":1,"episode":null,"level":3})", 400},
      {"limit 0", "queryfriendsscores", R"({"id":"42","world":1,"episode":1,"level":1,"limit":0,"offset":0})", 400},
      {"negative offset", "queryfriendshl", R"({"id":"42","limit":20,"offset":-20})", 400},
      {"SQL in an id", "querymyhl", R"({"id":"1' OR '1'='1"})", 400},
      {"SQL in a device id", "savebalance", BalanceBody("x'; DROP TABLE balances;--", "", 1, 10101).dump(), 400},
      {"id too long", "querymyhl", ordered_json{{"id", std::string(65, '1')}}.dump(), 400},
      {"name too long", "saveuserinfo",
       ordered_json{{"id", "42"}, {"name", std::string(300, 'a')}, {"email", ""}, {"hash", Sign("42" + std::string(300, 'a'))}}
           .dump(),
       400},
      {"invalid UTF-8", "saveuserinfo", "{\"id\":\"42\",\"name\":\"\xff\xfe\",\"email\":\"\",\"hash\":\"x\"}", 400},
      {"nested too deep", "querymyhl", R"({"id":"42","x":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]})", 400},
      {"friends not an array", "savefriendsinfo",
       ordered_json{{"id", "42"}, {"friends", R"({"id":"7"})"}, {"hash", Sign(R"({"id":"7"})")}}.dump(), 400},
      {"friends not JSON", "savefriendsinfo",
       ordered_json{{"id", "42"}, {"friends", "[{"}, {"hash", Sign("[{")}}.dump(), 400},
      {"friend without a name", "savefriendsinfo",
       ordered_json{{"id", "42"}, {"friends", R"([{"id":"7"}])"}, {"hash", Sign(R"([{"id":"7"}])")}}.dump(), 400},
      {"1,001 friends", "savefriendsinfo", FriendsBody("42", friends_text(1001)).dump(), 400},
      {"10,000 friends", "savefriendsinfo", FriendsBody("42", friends_text(10000)).dump(), 413},
      {"oversized body", "saveuserinfo",
       ordered_json{{"id", "42"}, {"name", std::string(70000, 'a')}, {"email", ""}, {"hash", "x"}}.dump(), 413},
      {"missing hash", "savelevelscoreinfo", with(good, "hash", nullptr).dump(), 401},
      {"hash of other values", "savelevelscoreinfo", with(good, "hash", Sign("42113154321")).dump(), 401},
      {"hash under another key", "savelevelscoreinfo", LevelScoreBody("42", 1, 1, 3, 154, 3, 2, 0, "x").dump(), 401},
      {"hash in capitals", "savelevelscoreinfo",
       with(good, "hash", [&] {
         // The same digest in capital letters: the server takes the lower-case spelling and no
         // other. The cast to unsigned char is needed because toupper is undefined for negative
         // values.
         std::string h = good["hash"];
         for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return h;
       }()).dump(),
       401},
      {"no such endpoint", "savepassword", "{}", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = server.http().Post("/vdx/" + c.endpoint, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.text;
    // This must hold before the next check, since indexing an array or a string by a key makes
    // nlohmann throw.
    ASSERT_TRUE(reply.body.is_object()) << reply.text;
    EXPECT_TRUE(reply.body["error"].is_string()) << reply.text;
  }
  // Counts cannot be negative, so a sum of 0 means that all six are 0.
  TableCounts n = server.store().Count();
  EXPECT_EQ(n.users + n.friends + n.scores + n.highest_levels + n.balances + n.ledger, 0);
  // The same server still takes the good request.
  EXPECT_EQ(server.Call("savelevelscoreinfo", good).status, 200);
}

// The signed text is the values run together, so a captured signature also signs every other way
// of cutting the same digits into fields. What the server takes is narrowed until those fall
// outside it: levels of the catalogue, plausible results, real unlock marks, friends pages only
// for players it knows.
TEST_F(ProtocolTest, ACapturedSignatureIsNotTakenForOtherValues) {
  TestServer server(Database());
  // Makes p12 a known player, which its friends upload below depends on.
  ASSERT_EQ(server.Call("saveuserinfo", UserBody("p12")).status, 200);
  // Captures the game sent (all taken), and the same signatures over values cut another way.
  const ordered_json balance = BalanceBody("dev", "", 37, 10105);
  // Signed as 42113101543210, a run of digits that can be divided in more than one way between
  // score, stars, tries and hits.
  const ordered_json score = LevelScoreBody("42", 1, 1, 3, 10154, 3, 2, 10);
  const ordered_json player = HighestLevelBody("p12", 1, 2, 3);
  const ordered_json friends = FriendsBody("p12", {{"7", "Bo"}});
  // The captures are told apart by address to find their endpoints. All are accepted first, which
  // shows that the original values are within the limits.
  for (const ordered_json* capture : {&balance, &score, &player})
    ASSERT_EQ(server.Call(capture == &balance ? "savebalance" : capture == &score ? "savelevelscoreinfo" : "savehighestlevel",
                          *capture).status, 200);
  ASSERT_EQ(server.Call("savefriendsinfo", friends).status, 200);
  // Works on a copy and leaves the captured hash as it is. The changed values are picked so that,
  // run together, they give the same text.
  auto forged = [](ordered_json body, std::initializer_list<std::pair<const char*, ordered_json>> values) {
    for (const auto& [key, value] : values) body[key] = value;
    return body;
  };
  struct Case {
    const char* name;
    const char* endpoint;
    ordered_json body;
    std::string signed_as;  // the capture's signed text, unchanged
  };
  // For the balance, dev + 37 + 10105 and dev + 371010 + 5 both read dev3710105, and the unlock
  // mark of 5 is what gives the second away. In the same way p12 in world 1 and p1 in world 21
  // both start with p121. A friends hash covers the list but not the id, so there the unknown
  // player is the reason to refuse.
  const Case cases[] = {
      {"37 coins at 10105 as 371,010 coins at 5", "savebalance", forged(balance, {{"balance", 371010}, {"unlocked", 5}}),
       "dev3710105"},
      {"10154 with 10 hits as 101,543 with none", "savelevelscoreinfo",
       forged(score, {{"score", 101543}, {"stars", 2}, {"tries", 1}, {"hits", 0}}), "42113101543210"},
      {"a score of 154 with 10 hits", "savelevelscoreinfo", LevelScoreBody("42", 1, 1, 3, 154, 3, 2, 10), "4211315432" "10"},
      {"p12 in world 1 as p1 in world 21", "savehighestlevel", forged(player, {{"id", "p1"}, {"world", 21}}), "p12123"},
      {"a friends page under an id that never saved user info", "savefriendsinfo", forged(friends, {{"id", "p999"}}),
       friends["friends"].get<std::string>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = server.Call(c.endpoint, c.body);
    // A 400 and not a 401: the signature fits, and the values are what the server turns down.
    EXPECT_EQ(reply.status, 400) << reply.text;
    EXPECT_TRUE(reply.body["error"].is_string()) << reply.text;
  }
  // The forgeries do carry a signature that matches their values: only the narrowing stops them.
  EXPECT_EQ(balance["hash"], Sign("dev3710105"));
  // This text also reads as score 101543, stars 2, tries 1 and hits 0 after the leading 42113.
  EXPECT_EQ(score["hash"], Sign("42113101543210"));
  EXPECT_EQ(player["hash"], Sign("p1" "21" "2" "3"));
  // The refused 371,010 coins have not replaced the 37 from the capture.
  EXPECT_EQ(server.Call("querybalance", {{"id", "dev"}, {"userId", ""}}).body["balance"], 37);
}

TEST_F(ProtocolTest, NamesWithSqlMetacharactersAreStoredAsPlainText) {
  TestServer server(Database());
  // Holds what could end or alter an SQL string: a single quote, a semicolon, a comment mark,
  // double quotes, a backslash and the LIKE wildcards.
  const std::string name = "Robert'); DROP TABLE users;-- \"x\" \\ %_";
  ordered_json user = {{"id", "42"}, {"name", name}, {"email", "a@b.c"}, {"hash", Sign("42" + name + "a@b.c")}};
  EXPECT_EQ(server.Call("saveuserinfo", user).status, 200);
  // Here the name passes through two layers of JSON, the friends text and the body around it,
  // before it reaches the database.
  EXPECT_EQ(server.Call("savefriendsinfo", FriendsBody("42", {{"7", name}, {"8", "O'Brien"}})).status, 200);
  TableCounts n = server.store().Count();
  // Counting the row also shows that the users table still exists.
  EXPECT_EQ(n.users, 1);
  EXPECT_EQ(n.friends, 2);
}

TEST_F(ProtocolTest, AClientOverItsRateIsAnswered429AndCounted) {
  ServerSettings settings = TestServer::Defaults();
  settings.rate_limit = 0.5;
  // Three requests may come at once. The low rate refills too little during five quick calls to
  // let a fourth one through.
  settings.rate_burst = 3;
  TestServer server(Database(), settings);
  std::vector<int> statuses;
  for (int i = 0; i < 5; ++i) statuses.push_back(server.http().Get("/vdx/ping").status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
  // Health checks and metrics are not limited, so a load balancer keeps seeing the instance.
  EXPECT_EQ(server.http().Get("/healthz").status, 200);
  Reply metrics = server.http().Get("/metrics");
  // Refusals show up in two counters: the overall one, and the 4xx count of the route.
  EXPECT_NE(metrics.text.find("vendrix_rate_limited_total 2"), std::string::npos) << metrics.text;
  EXPECT_NE(metrics.text.find("vendrix_requests_total{route=\"ping\",code=\"4xx\"} 2"), std::string::npos);
  // Refused requests are timed as well: 3 answered and 2 refused make 5.
  EXPECT_NE(metrics.text.find("vendrix_request_duration_seconds_count{route=\"ping\"} 5"), std::string::npos);
}

TEST_F(ProtocolTest, TheAccessLogHoldsOneJsonLinePerRequestWithoutSecretsOrAddresses) {
  ServerSettings settings = TestServer::Defaults();
  settings.access_log = (dir_ / "access.log").string();
  {
    // The inner block ends the server before the log is opened, so the file is read when nobody
    // writes to it any more.
    TestServer server(Database(), settings);
    ordered_json user = {{"id", "42"}, {"name", "Ana"}, {"email", "ana@example.org"},
                         {"hash", Sign("42Anaana@example.org")}};
    ASSERT_EQ(server.Call("saveuserinfo", user).status, 200);
    // The query has no use for an email and ignores it. It is sent so that the log can be checked
    // for fields the server did not ask for.
    ASSERT_EQ(server.Call("querymyhl", {{"id", "42"}, {"email", "x@y.z"}}).status, 200);
    ASSERT_EQ(server.http().Get("/vdx/ping").status, 200);
  }
  std::ifstream in(dir_ / "access.log");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.find("example.org"), std::string::npos) << line;
    EXPECT_EQ(line.find(Sign("42Anaana@example.org")), std::string::npos) << line;
    EXPECT_EQ(line.find("x@y.z"), std::string::npos) << line;
    // With exceptions turned off, a line that is not JSON becomes a discarded value and still
    // counts as a line.
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  // Must hold before the lines are indexed. They stand in the order of the requests: user info,
  // highest level, ping.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["path"], "/vdx/saveuserinfo");
  EXPECT_EQ(lines[0]["status"], 200);
  EXPECT_EQ(lines[2]["method"], "GET");
}

// Behind a trusted proxy the client's address is the one the proxy added (the rightmost entry, or
// proxy_hops from the right): the entries before it are the client's own words, and taken as the
// address they let any client pick a fresh rate-limit bucket. The access log shows that address.
TEST_F(ProtocolTest, BehindAProxyTheClientIsTheAddressTheProxyAdded) {
  ServerSettings settings = TestServer::Defaults();
  settings.trust_proxy = true;
  settings.rate_limit = 0.5;
  // Two requests pass for each client address, so the third one shows whether the server sees one
  // client or several.
  settings.rate_burst = 2;
  settings.access_log = (dir_ / "access.log").string();
  std::vector<int> statuses, two_hops;
  {
    TestServer server(Database(), settings);
    httplib::Client client("127.0.0.1", server.port());
    for (int i = 0; i < 4; ++i) {
      // A client that writes a new address of its own in front every time.
      httplib::Headers headers = {{"X-Forwarded-For", "10.9.9." + std::to_string(i) + ", 203.0.113.7"}};
      auto answer = client.Get("/vdx/ping", headers);
      // A request without an answer is recorded as 0, which matches none of the expected statuses
      // and avoids reading an empty result.
      statuses.push_back(answer ? answer->status : 0);
    }
    // Same limits, but with the log off, so that the second server does not write into the file
    // examined below.
    ServerSettings behind_two = settings;
    behind_two.proxy_hops = 2;
    behind_two.access_log = "off";
    TestServer second("sqlite:" + (dir_ / "second.sqlite").string(), behind_two);
    httplib::Client through_two("127.0.0.1", second.port());
    for (int i = 0; i < 3; ++i) {
      // The outer proxy added 198.51.100.4, the inner one (nearest the server) the last entry.
      httplib::Headers headers = {{"X-Forwarded-For", "1.2.3." + std::to_string(i) + ",198.51.100.4, 10.0.0.2"}};
      auto answer = through_two.Get("/vdx/ping", headers);
      two_hops.push_back(answer ? answer->status : 0);
    }
  }
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 429, 429})) << "one client, one bucket";
  EXPECT_EQ(two_hops, (std::vector<int>{200, 200, 429}));
  std::ifstream in(dir_ / "access.log");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(nlohmann::json::parse(line)["client"], "203.0.113.7") << line;
}

// A connection that ends without an answer to the request it began leaves a line in the log.
TEST_F(ProtocolTest, AConnectionDroppedWithoutAnAnswerIsLogged) {
  ServerSettings settings = TestServer::Defaults();
  settings.access_log = (dir_ / "access.log").string();
  {
    TestServer server(Database(), settings);
    const int fd = ConnectLoopback(server.port());
    ASSERT_GE(fd, 0);
    // The 20,000 filler bytes alone exceed the 16 KB (16,384 bytes) allowed for a header.
    const std::string header = "GET /vdx/ping HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n";
    // The server may close the connection while this is still being sent. MSG_NOSIGNAL turns that
    // into an error return where a SIGPIPE would end the test process, and the result does not
    // matter here.
    send(fd, header.data(), header.size(), MSG_NOSIGNAL);
    char buffer[256];
    // Reads until the connection ends, by a close or a reset, so the server has given up on the
    // request before it is shut down.
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    close(fd);
  }
  std::ifstream in(dir_ / "access.log");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(R"("dropped":"request header over 16 KB")"), std::string::npos) << text;
}

// curl asks "Expect: 100-continue" before a large body and waits a second for the go-ahead.
TEST_F(ProtocolTest, AClientAskingToContinueGetsTheGoAheadBeforeItSendsTheBody) {
  TestServer server(Database());
  ASSERT_EQ(server.Call("saveuserinfo", UserBody("42")).status, 200);
  std::string body = FriendsBody("42", {{"7", "Bo"}}).dump();
  const int fd = ConnectLoopback(server.port());
  ASSERT_GE(fd, 0);
  // A server that sends no go-ahead makes the read fail after three seconds instead of blocking
  // the test for good.
  timeval timeout{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // A single recv. A timeout, an error or a closed connection gives an empty string, which then
  // fails the starts_with checks.
  auto read_some = [&] {
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  };
  // Announces the full length of the body while sending none of it, so the server has to answer
  // from the header alone.
  std::string head = "POST /vdx/savefriendsinfo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n";
  ASSERT_EQ(send(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  // The go-ahead is read before the body goes out. Sent in the other order, the test would also
  // pass with a server that just waits for the body.
  EXPECT_TRUE(read_some().starts_with("HTTP/1.1 100 Continue"));
  ASSERT_EQ(send(fd, body.data(), body.size(), 0), static_cast<ssize_t>(body.size()));
  EXPECT_TRUE(read_some().starts_with("HTTP/1.1 200"));
  close(fd);
  // The stored friend shows that the body sent after the go-ahead was joined to its header and
  // processed.
  EXPECT_EQ(server.store().Count().friends, 1);
}

}  // namespace
}  // namespace vxs::test
