// Best plays over real HTTP against each storage engine: a player's replay of their best result
// goes up signed, and a friend (or the player) takes it down; everything else is refused clearly.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/codec/base64.h"
#include "play/replay/replay_file.h"
#include "server/store/store.h"

namespace vxs::test {
namespace {

using nlohmann::ordered_json;

// A replay file as the game writes it: `frames` frames of 1/60 s, a touch every 40 frames.
std::string ReplayText(int level, int score, int stars, int frames = 600, std::uint16_t format = vx::ReplayFile::kVersion) {
  vx::Replay r;
  // Levels are numbered world * 10000 + episode * 100 + level here, so 10103 is the 1-1-3 of the
  // request bodies. A file for 10104 sent with those fields is refused with 400.
  r.level = level;
  r.table = 0x1234abcd5678ef90ull;
  r.seed = 7;
  r.score = score;
  r.stars = stars;
  r.tries = 2;
  r.hits = 0;
  r.frames.resize(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    r.frames[static_cast<size_t>(i)].seconds = 1.0 / 60.0;
    // The default 600 frames make ten seconds of play with 15 touches, at frames 0, 40 and so on
    // up to 560.
    if (i % 40 == 0) r.frames[static_cast<size_t>(i)].events.push_back({vx::InputEvent::Kind::Touch, 0, 0, 300.5f, 800.25f});
  }
  // One checkpoint for each full run of kCheckpointFrames; the whole-number division gives a
  // shorter run at the end none.
  r.checkpoints.assign(static_cast<size_t>(frames) / vx::Replay::kCheckpointFrames, 99);
  // The file is binary, so it travels in the JSON body as Base64. The bodies below declare format
  // 2 for files made with the default format, so raising kVersion means changing those bodies too,
  // or their uploads end in 400.
  return vx::Base64::Encode(vx::ReplayFile::Encode(r, format));
}

ordered_json BestPlayBody(const std::string& id, int world, int episode, int level, int score, int stars, int format,
                          const std::string& replay, std::string_view key = kKey) {
  // The signature covers the fields joined without separators, in this order, with the replay
  // last. For ana's 4200 points and 2 stars on 1-1-3 in format 2 the text is "ana113420022"
  // followed by the replay, so a change to any one field or to the replay calls for a new hash.
  std::string text = id + std::to_string(world) + std::to_string(episode) + std::to_string(level) +
                     std::to_string(score) + std::to_string(stars) + std::to_string(format) + replay;
  return {{"id", id},       {"world", world},   {"episode", episode}, {"level", level},       {"score", score},
          {"stars", stars}, {"format", format}, {"replay", replay},   {"hash", Sign(text, key)}};
}

// The id is the player who asks and friend_id the one whose play is wanted; the two are equal when
// players fetch their own. Queries carry no hash, unlike uploads.
ordered_json Query(const std::string& id, const std::string& friend_id, int level = 3) {
  return {{"id", id}, {"friendId", friend_id}, {"world", 1}, {"episode", 1}, {"level", level}};
}

class BestPlaysTest : public EngineTest {
 protected:
  // "ana" holds 4200 and 2 stars on level 1-1-3 and is a friend of "bo"; "cy" is a stranger.
  void SetUp() override {
    // The server has to exist before the first Call, which goes through server_. Each test gets
    // its own on a fresh database, so the counts of stored plays start from zero.
    server_ = std::make_unique<TestServer>(FreshDatabase());
    ASSERT_EQ(Call("saveuserinfo", UserBody("bo")).status, 200);
    ASSERT_EQ(Call("savefriendsinfo", FriendsBody("bo", {{"ana", "Ana"}})).status, 200);
    // An upload is accepted only for a result the server already holds, so this score must be
    // saved before any savebestplay can succeed.
    ASSERT_EQ(Call("savelevelscoreinfo", LevelScoreBody("ana", 1, 1, 3, 4200, 2, 2, 0)).status, 200);
  }
  Reply Call(const std::string& endpoint, const ordered_json& body) { return server_->Call(endpoint, body); }
  std::unique_ptr<TestServer> server_;
};

TEST_P(BestPlaysTest, AFriendTakesDownTheBestPlayAsItWentUp) {
  const std::string replay = ReplayText(10103, 4200, 2);
  // Base64 writes 4 characters for every 3 bytes, so this limit keeps the file itself under 3000
  // bytes.
  EXPECT_LT(replay.size(), 4000u) << "ten seconds of play take a few kilobytes";
  Reply up = Call("savebestplay", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, replay));
  ASSERT_EQ(up.status, 200) << up.text;

  Reply down = Call("querybestplay", Query("bo", "ana"));
  ASSERT_EQ(down.status, 200) << down.text;
  EXPECT_EQ(down.body["friendId"], "ana");
  EXPECT_EQ(down.body["score"], 4200);
  EXPECT_EQ(down.body["stars"], 2);
  EXPECT_EQ(down.body["format"], 2);
  EXPECT_EQ(down.body["replay"], replay);
  // The player's own play, to race it.
  EXPECT_EQ(Call("querybestplay", Query("ana", "ana")).status, 200);

  // The friends' podium says whose play can be watched.
  Reply podium = Call("queryfriendsscores", {{"id", "bo"}, {"world", 1}, {"episode", 1}, {"level", 3},
                                             {"limit", 20}, {"offset", 0}});
  ASSERT_EQ(podium.status, 200);
  // Only ana has a result on this level, so the first row is hers.
  EXPECT_EQ(podium.body["items"][0]["bestplay"], true);
  EXPECT_EQ(server_->store().Count().best_plays, 1);
}

TEST_P(BestPlaysTest, OnlyThePlayOfTheBestResultIsKept) {
  ASSERT_EQ(Call("savebestplay", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, ReplayText(10103, 4200, 2))).status, 200);
  // A worse result keeps the play; a better one drops it until its own play comes.
  ASSERT_EQ(Call("savelevelscoreinfo", LevelScoreBody("ana", 1, 1, 3, 3000, 3, 2, 0)).status, 200);
  // The 3000 points came with 3 stars against the 2 held, yet the play stays: more stars do not
  // make up for a lower score.
  EXPECT_EQ(Call("querybestplay", Query("bo", "ana")).status, 200);
  ASSERT_EQ(Call("savelevelscoreinfo", LevelScoreBody("ana", 1, 1, 3, 5100, 3, 2, 0)).status, 200);
  // The answer is 404 and not 403, since bo may still ask but there is no play to give.
  EXPECT_EQ(Call("querybestplay", Query("bo", "ana")).status, 404);
  // Without a play the field is left out of the row, not sent as false.
  EXPECT_EQ(Call("queryfriendsscores", {{"id", "bo"}, {"world", 1}, {"episode", 1}, {"level", 3}, {"limit", 20},
                                        {"offset", 0}}).body["items"][0].contains("bestplay"),
            false);
  // The old play no longer matches what the server holds.
  EXPECT_EQ(Call("savebestplay", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, ReplayText(10103, 4200, 2))).status, 409);
  const std::string better = ReplayText(10103, 5100, 3, 900);
  ASSERT_EQ(Call("savebestplay", BestPlayBody("ana", 1, 1, 3, 5100, 3, 2, better)).status, 200);
  EXPECT_EQ(Call("querybestplay", Query("bo", "ana")).body["replay"], better);
  // Still one: the new play took the place of the old one for this player and level.
  EXPECT_EQ(server_->store().Count().best_plays, 1);
}

TEST_P(BestPlaysTest, UploadsAndQueriesThatDoNotHoldAreRefusedAndStoreNothing) {
  const std::string good = ReplayText(10103, 4200, 2);
  std::string damaged = vx::Base64::Decode(good).value();
  // Flipping one bit keeps the length, and the bytes are encoded and signed again below. Both the
  // Base64 and the signature therefore hold, and the 400 comes from the content of the file.
  damaged[20] = static_cast<char>(damaged[20] ^ 1);
  ordered_json wrong_hash = BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, good);
  wrong_hash["hash"] = Sign("something else");
  ordered_json swapped = BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, good);
  // The 601-frame file is a proper replay of the same level, score and stars, so the signature is
  // all that can give it away.
  swapped["replay"] = ReplayText(10103, 4200, 2, 601);  // signed for another file

  struct Case {
    const char* what;
    ordered_json body;
    int status;
  };
  // Each case spoils one thing and keeps the rest consistent, so the status points to a single
  // check. The 4100 points, for example, stand in both the body and the file and are signed, which
  // leaves only the held 4200 to disagree. BestPlayBody signs whatever it is given, so the
  // malformed replays get past the signature and reach the later checks.
  const Case cases[] = {
      {"wrong signature", wrong_hash, 401},
      {"replay swapped under the signature", swapped, 401},
      {"unsigned", ordered_json{{"id", "ana"}, {"world", 1}, {"episode", 1}, {"level", 3}, {"score", 4200},
                                {"stars", 2}, {"format", 2}, {"replay", good}},
       401},
      {"too large", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, ReplayText(10103, 4200, 2, 12000)), 413},
      {"result not the one held", BestPlayBody("ana", 1, 1, 3, 4100, 2, 2, ReplayText(10103, 4100, 2)), 409},
      {"player without a result", BestPlayBody("cy", 1, 1, 3, 4200, 2, 2, good), 409},
      {"replay of another level", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, ReplayText(10104, 4200, 2)), 400},
      {"replay of another score", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, ReplayText(10103, 4300, 2)), 400},
      {"format not the file's", BestPlayBody("ana", 1, 1, 3, 4200, 2, 1, good), 400},
      {"unknown format", BestPlayBody("ana", 1, 1, 3, 4200, 2, 3, good), 400},
      {"damaged file", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, vx::Base64::Encode(damaged)), 400},
      {"not Base64", BestPlayBody("ana", 1, 1, 3, 4200, 2, 2, "not*base64"), 400},
      {"no such level", BestPlayBody("ana", 1, 5, 3, 4200, 2, 2, good), 400},
      {"not a won result", BestPlayBody("ana", 1, 1, 3, 0, 0, 2, ReplayText(10103, 0, 0)), 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = Call("savebestplay", c.body);
    EXPECT_EQ(r.status, c.status) << r.text;
    EXPECT_TRUE(r.body.contains("error")) << r.text;
  }
  // Counted before the valid upload below, which would add a play of its own.
  EXPECT_EQ(server_->store().Count().best_plays, 0);

  // A format-1 file (older games) of the held result is taken.
  EXPECT_EQ(Call("savebestplay", BestPlayBody("ana", 1, 1, 3, 4200, 2, 1, ReplayText(10103, 4200, 2, 600, 1))).status,
            200);
  // Asked after a play has been stored, so the 403 comes from cy not being a friend and not from a
  // missing play.
  EXPECT_EQ(Call("querybestplay", Query("cy", "ana")).status, 403) << "a stranger's play is not handed out";
  EXPECT_EQ(Call("querybestplay", Query("bo", "ana", 4)).status, 404);
  // An id with quotes and spaces is refused as a bad request, and the query after it shows that
  // the stored play is still there.
  EXPECT_EQ(Call("querybestplay", Query("bo", "a'; DROP TABLE best_plays; --")).status, 400);
  EXPECT_EQ(Call("querybestplay", Query("bo", "ana")).status, 200);
}

// Every test above runs once for each name, six runs in all. A further storage engine needs its
// name in this list to be covered.
INSTANTIATE_TEST_SUITE_P(Engines, BestPlaysTest, ::testing::Values("sqlite", "postgresql"), EngineName);

}  // namespace
}  // namespace vxs::test
