// Replays: the file format (round trip, size, refusal of foreign, newer and damaged files) and
// the whole loop through the game program: a player's win is recorded, played back in a fresh
// game bit for bit, and a replay whose input was altered is caught.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <atomic>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "play/play_back.h"
#include "play/replay/replay.h"
#include "play/replay/replay_file.h"
#include "support/folder_snapshot.h"
#include "support/shoot_toward.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

Replay Sample() {
  Replay r;
  r.level = 10102;
  r.table = 0x1234567890abcdefull;
  r.seed = 3141592653u;
  r.screenWidth = 768;
  r.screenHeight = 1024;
  r.clock = {12.345678, 13.5, -3e-10, 1.0f};
  // A minute of window frames (whole microseconds, jittering around 1/60 s) with a swipe, a
  // button and a screen change, then headless frames of exactly 1/60 s.
  for (int i = 0; i < 3600; ++i) {
    ReplayFrame f;
    f.seconds = static_cast<double>(16667 + (i * 37) % 211 - 105) / 1e6;
    if (i == 100) f.events.push_back({InputEvent::Kind::Touch, 0, 0, 384.0f, 235.5f});
    if (i == 101) f.events.push_back({InputEvent::Kind::Touch, 1, 0, 390.25f, 400.0f});
    if (i == 102) f.events.push_back({InputEvent::Kind::Touch, 3, 0, 395.0f, 651.0f});
    if (i == 500) {
      f.events.push_back({InputEvent::Kind::Button, 11, 0, 1.0f});
      f.events.push_back({InputEvent::Kind::Screen, 0, 0, 900.0f, 1200.0f});
      f.events.push_back({InputEvent::Kind::Axis, 0, 0, -0.5f});
    }
    r.frames.push_back(f);
  }
  for (int i = 0; i < 600; ++i) r.frames.push_back({1.0 / 60.0, {}});
  for (size_t i = 0; i < r.frames.size() / Replay::kCheckpointFrames; ++i) r.checkpoints.push_back(i * 7919u);
  r.score = 6100;
  r.stars = 3;
  r.tries = 2;
  r.finalPoses = 42;
  return r;
}

TEST(ReplayFileTest, RoundTripsEveryFieldInAFewKilobytesAMinute) {
  const Replay replay = Sample();
  const std::string bytes = ReplayFile::Encode(replay);
  std::string error;
  std::optional<Replay> back = ReplayFile::Decode(bytes, error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_TRUE(*back == replay);
  // 70 s of frames, 140 checkpoints: the frames take about a byte or two each.
  EXPECT_LT(bytes.size(), 10000u);
}

// Files of format 1 (before the movers' seed was kept, recorded from the level's setup) still
// load, as such; written again in this format they read back the same.
TEST(ReplayFileTest, ReadsTheFormerFormatWithoutTheSeed) {
  Replay replay = Sample();
  const std::string old = ReplayFile::Encode(replay, 1);
  EXPECT_EQ(old.size() + 5, ReplayFile::Encode(replay).size()) << "a flag and four bytes of seed";
  std::string error;
  std::optional<Replay> back = ReplayFile::Decode(old, error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_FALSE(back->seed.has_value());
  EXPECT_FALSE(back->startsAtTable);
  replay.seed.reset();
  replay.startsAtTable = false;
  EXPECT_TRUE(*back == replay);
  back = ReplayFile::Decode(ReplayFile::Encode(replay), error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_TRUE(*back == replay);
}

TEST(ReplayFileTest, RefusesForeignNewerAndDamagedFilesWithAClearReason) {
  const std::string good = ReplayFile::Encode(Sample());
  std::string newer = good;
  newer[ReplayFile::kMagic.size()] = 9;  // format 9
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a Vendrix replay"},
      {"a picture", "\x89PNG\r\n\x1a\n0000000000000000", "not a Vendrix replay"},
      {"newer", newer, "newer version of the game (replay format 9"},
      {"one byte changed", flipped, "damaged (its checksum does not match)"},
      {"cut short", good.substr(0, good.size() - 20), "damaged"},
      {"header only", good.substr(0, ReplayFile::kMagic.size() + 2), "damaged"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReplayFile::Decode(c.bytes, error).has_value()) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ReplayFileTest, LoadNamesTheFileItRefuses) {
  TempDir dir;
  const auto file = dir / "bad.vxreplay";
  ASSERT_TRUE(ReplayFile::Save(file, Sample()));
  std::string error;
  ASSERT_TRUE(ReplayFile::Load(file, error).has_value()) << error;
  std::FILE* f = std::fopen(file.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 40, SEEK_SET);
  std::fputc('!', f);
  std::fclose(f);
  EXPECT_FALSE(ReplayFile::Load(file, error).has_value());
  EXPECT_EQ(error.rfind("bad.vxreplay: the replay is damaged", 0), 0u) << error;
  EXPECT_FALSE(ReplayFile::Load(dir / "none.vxreplay", error).has_value());
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Nothing in a replay's place may hang, exhaust memory or crash the reader.
TEST(ReplayFileTest, SpecialFilesAndImpossibleCheckpointCountsAreRefused) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(ReplayFile::Load("/dev/zero", error).has_value());
  EXPECT_NE(error.find("is a character device, not a file"), std::string::npos) << error;
  ASSERT_EQ(::mkfifo((dir / "fifo.vxreplay").c_str(), 0644), 0);
  EXPECT_FALSE(ReplayFile::Load(dir / "fifo.vxreplay", error).has_value());
  EXPECT_NE(error.find("is a FIFO"), std::string::npos) << error;
  // A player's replay that is no file is kept aside, out of the next write's way.
  EXPECT_FALSE(ReplayFile::Load(dir / "fifo.vxreplay", error, true).has_value());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "fifo.vxreplay")));

  // The recorder keeps a pose digest every 30 frames: a replay without them cannot be checked.
  Replay r = Sample();
  r.checkpoints.resize(r.checkpoints.size() / 2);
  EXPECT_FALSE(ReplayFile::Decode(ReplayFile::Encode(r), error).has_value());
  EXPECT_NE(error.find("bad checkpoints"), std::string::npos) << error;
  r = Sample();
  r.checkpoints.pop_back();  // the level may end in the frame its last digest was due
  EXPECT_TRUE(ReplayFile::Decode(ReplayFile::Encode(r), error).has_value()) << error;
}

#ifdef VENDRIX_GAME_PROGRAM

class ReplayProgramTest : public ::testing::Test {
 protected:
  /// Wins the first level, then the second with a change of colour between its two shots;
  /// answers the second level's `play`.
  nlohmann::json WinTwoLevels() {
    GameProgram game(ConsoleOn(dir / "data"));
    EXPECT_EQ(game.Ask("advance 8")["ok"], true);
    EXPECT_EQ(game.Ask("level 10101")["ok"], true);
    game.Ask("advance 3");
    EXPECT_EQ(game.Ask("tap Help1/CloseButton")["ok"], true);
    game.Ask("advance 1");
    ShootToward(game, 0, -9);
    game.Ask("advance 7");
    EXPECT_EQ(game.Ask("unlock 10102")["ok"], true);
    EXPECT_EQ(game.Ask("level 10102")["ok"], true);
    game.Ask("advance 3");
    ShootToward(game, -2, -10);
    game.Ask("advance 2");
    EXPECT_EQ(game.Ask("tap YellowButton")["ok"], true);
    game.Ask("advance 0.5");
    ShootToward(game, 2, -7);
    game.Ask("advance 5");
    nlohmann::json play = game.Ask("play");
    game.Ask("quit");
    return play;
  }
  std::filesystem::path Replays() { return dir / "data" / "Replays"; }
  TempDir dir;
};

TEST_F(ReplayProgramTest, AWonLevelPlaysBackInAFreshGameBitForBit) {
  nlohmann::json play = WinTwoLevels();
  ASSERT_EQ(play["finished"], true) << play.dump();
  ASSERT_EQ(play["level"], 10102);

  std::string error;
  std::optional<Replay> last = ReplayFile::Load(Replays() / "Last.vxreplay", error);
  ASSERT_TRUE(last.has_value()) << error;
  EXPECT_EQ(last->level, 10102);
  EXPECT_EQ(last->score, play["score"].get<int>());
  EXPECT_EQ(last->tries, 2);
  EXPECT_FALSE(last->checkpoints.empty());

  // The best play of level 2 is this same play.
  std::string best;
  std::optional<Replay> best2 = ReplayFile::Load(Replays() / "Best-10102.vxreplay", best);
  ASSERT_TRUE(best2.has_value()) << best;
  EXPECT_TRUE(*best2 == *last);

  for (const char* name : {"Last.vxreplay", "Best-10101.vxreplay"}) {
    auto [answer, status] = PlayBack(Replays() / name);
    EXPECT_EQ(status, 0) << name << ": " << answer.dump();
    EXPECT_EQ(answer["ok"], true) << name << ": " << answer.dump();
    EXPECT_EQ(answer["score"], answer["recorded"]["score"]) << name;
    if (std::string(name) == "Last.vxreplay") {
      EXPECT_EQ(answer["score"], play["score"]);
      EXPECT_EQ(answer["stars"], play["stars"]);
    }
  }
}

TEST_F(ReplayProgramTest, ALevelWonWithKeysPlaysBackFromTheKeys) {
  {
    GameProgram game(ConsoleOn(dir / "data"));
    game.Ask("advance 8");
    game.Ask("level 10101");
    game.Ask("advance 3");
    ASSERT_EQ(game.Ask("tap Help1/CloseButton")["ok"], true);
    game.Ask("advance 1");
    for (int i = 0; i < 4; ++i) ASSERT_EQ(game.Ask("button up tap")["ok"], true);  // four steps up
    ASSERT_EQ(game.Ask("button shoot tap")["ok"], true);
    game.Ask("advance 5");
    ASSERT_EQ(game.Ask("play")["finished"], true);
    game.Ask("quit");
  }
  std::string error;
  std::optional<Replay> replay = ReplayFile::Load(Replays() / "Last.vxreplay", error);
  ASSERT_TRUE(replay.has_value()) << error;
  bool keys = false;
  for (const ReplayFrame& f : replay->frames)
    for (const InputEvent& e : f.events) keys = keys || e.kind == InputEvent::Kind::Button;
  EXPECT_TRUE(keys) << "the keys are what was recorded";
  auto [answer, status] = PlayBack(Replays() / "Last.vxreplay");
  EXPECT_EQ(status, 0) << answer.dump();
  EXPECT_EQ(answer["tries"], 1);
}

// A table with a barrier that a path follower drives every frame (the way moving elements go) across
// the ball's lane: the replay must follow the frames, not only the physics steps.
TEST_F(ReplayProgramTest, AWinPastABarrierMovedEveryFramePlaysBackBitForBit) {
  const std::filesystem::path assets = dir / "assets";
  std::filesystem::copy(VENDRIX_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
  const std::filesystem::path table = assets / "Prefabs" / "Levels" / "Level1.json";
  nlohmann::json level = nlohmann::json::parse(std::ifstream(table));
  for (auto& child : level["object"]["children"])
    if (child["name"] == "Elements")
      child["children"] = nlohmann::json::parse(R"([{"name": "Barrier", "position": [-3, 2.4, -4.5], "scale": [1.5, 0.8, 0.4],
        "components": [{"type": "BoxCollider", "restitution": 0.5},
                       {"type": "MeshRenderer", "shape": "Box", "material": "Materials/Rail"},
                       {"type": "PathFollower", "waypoints": [[-3, 2.4, -4.5], [3, 2.4, -4.5]], "speed": 5,
                        "loop": true, "onStart": true, "fixedStep": false}]}])");
  std::ofstream(table) << level.dump();
  const char* saved = std::getenv("VENDRIX_ASSETS");
  const std::string restore = saved ? saved : "";
  setenv("VENDRIX_ASSETS", assets.c_str(), 1);

  int shots = 0, tries = 0;
  bool won = false;
  {
    GameProgram game(ConsoleOn(dir / "data"));
    game.Ask("advance 8");
    game.Ask("level 10101");
    game.Ask("advance 3");
    EXPECT_EQ(game.Ask("tap Help1/CloseButton")["ok"], true);
    game.Ask("advance 1");
    // Shots until one gets past the barrier (some bounce off it).
    while (shots < 8 && !won) {
      ShootToward(game, 0, -9);
      ++shots;
      game.Ask("advance 4");
      won = game.Ask("play")["finished"] == true;
    }
    tries = game.Ask("play")["tries"].get<int>();
    game.Ask("quit");
  }
  std::string error;
  std::optional<Replay> replay = ReplayFile::Load(Replays() / "Last.vxreplay", error);
  auto [answer, status] = PlayBack(Replays() / "Last.vxreplay");
  // Played on the shipped table, the same file is refused: its table is another.
  setenv("VENDRIX_ASSETS", restore.c_str(), 1);
  if (restore.empty()) unsetenv("VENDRIX_ASSETS");
  auto [shipped, shipped_status] = PlayBack(Replays() / "Last.vxreplay");

  ASSERT_TRUE(won) << "no shot got past the barrier in " << shots;
  ASSERT_TRUE(replay.has_value()) << error;
  EXPECT_EQ(replay->tries, tries);
  EXPECT_EQ(status, 0) << answer.dump();
  EXPECT_EQ(answer["tries"], tries);
  EXPECT_EQ(shipped_status, 1) << shipped.dump();
  EXPECT_NE(shipped["error"].get<std::string>().find("another version of level 10101"), std::string::npos)
      << shipped.dump();
}

TEST_F(ReplayProgramTest, AReplayWhoseInputWasChangedIsReportedAsDiverged) {
  WinTwoLevels();
  std::string error;
  std::optional<Replay> replay = ReplayFile::Load(Replays() / "Last.vxreplay", error);
  ASSERT_TRUE(replay.has_value()) << error;
  // The last release a few pixels to the side: a valid file telling another story.
  InputEvent* release = nullptr;
  for (ReplayFrame& f : replay->frames)
    for (InputEvent& e : f.events)
      if (e.kind == InputEvent::Kind::Touch && e.code == 3) release = &e;
  ASSERT_NE(release, nullptr);
  release->x += 6;
  ASSERT_TRUE(ReplayFile::Save(dir / "altered.vxreplay", *replay));
  auto [answer, status] = PlayBack(dir / "altered.vxreplay");
  EXPECT_EQ(status, 1) << answer.dump();
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer["error"].get<std::string>().find("frame"), std::string::npos) << answer.dump();
}

TEST_F(ReplayProgramTest, AFileThatIsNoReplayIsRefusedWithItsReason) {
  ASSERT_TRUE(std::filesystem::create_directories(dir / "x"));
  std::FILE* f = std::fopen((dir / "x" / "notes.vxreplay").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("these are my notes", f);
  std::fclose(f);
  const GameProgram::Output run =
      GameProgram::RunOnce({.program = VENDRIX_GAME_PROGRAM, .args = {(dir / "x" / "notes.vxreplay").string()}});
  EXPECT_EQ(run.status, 2);
  const std::string text = run.out + run.log;
  EXPECT_NE(text.find("notes.vxreplay: this is not a Vendrix replay"), std::string::npos) << text;
}

// Watching a replay plays its level in a scratch profile: the player's folder named with
// --data-dir keeps every file byte for byte, and no server hears of it.
TEST_F(ReplayProgramTest, WatchingAReplayLeavesThePlayersFolderAndTheServerAlone) {
  // The test's own server, which counts what reaches it (and answers nothing useful).
  std::atomic<int> requests = 0;
  LocalHttpServer server;
  server.routes().Get(".*", [&requests](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.status = 503;
  });
  server.routes().Post(".*", [&requests](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.status = 503;
  });
  ASSERT_TRUE(server.Start());
  {
    GameProgram game({.program = VENDRIX_GAME_PROGRAM, .data_dir = dir / "data", .server = server.Root()});
    game.Ask("advance 8");
    game.Ask("level 10101");
    game.Ask("advance 3");
    ASSERT_EQ(game.Ask("tap Help1/CloseButton")["ok"], true);
    game.Ask("advance 1");
    ShootToward(game, 0, -9);
    game.Ask("advance 7");
    ASSERT_EQ(game.Ask("play")["finished"], true);
    // Later levels with results: what a replay of level 1 would clear.
    ASSERT_EQ(game.Ask("unlock 10120")["ok"], true);
    ASSERT_EQ(game.Ask("coins 777")["ok"], true);
    game.Ask("quit");
  }
  ASSERT_GT(requests.load(), 0) << "the game is pointed at the test's server";
  const auto before = FolderSnapshot(dir / "data");
  ASSERT_TRUE(before.count("World1/Episode1/Scores.xml"));
  requests = 0;

  const GameProgram::Output run = GameProgram::RunOnce({.program = VENDRIX_GAME_PROGRAM,
                                                        .data_dir = dir / "data",
                                                        .server = server.Root(),
                                                        .args = {"--replay", (Replays() / "Last.vxreplay").string()}});
  nlohmann::json answer = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_EQ(run.status, 0) << run.out << run.log;
  EXPECT_EQ(answer["ok"], true) << run.out;
  const std::vector<std::string> changed = ChangedFiles(before, FolderSnapshot(dir / "data"));
  EXPECT_TRUE(changed.empty()) << "the player's folder changed: " << testing::PrintToString(changed);
  EXPECT_EQ(requests.load(), 0) << "the replay talked to the game server";

  // A replay holding the back key (which quits the game) is refused with its reason.
  std::string error;
  std::optional<Replay> replay = ReplayFile::Load(Replays() / "Last.vxreplay", error);
  ASSERT_TRUE(replay.has_value()) << error;
  Replay back = *replay;
  back.frames[back.frames.size() / 2].events.push_back({InputEvent::Kind::Back});
  ASSERT_TRUE(ReplayFile::Save(dir / "back.vxreplay", back));
  auto [refused, refused_status] = PlayBack(dir / "back.vxreplay");
  EXPECT_EQ(refused_status, 1) << refused.dump();
  EXPECT_NE(refused["error"].get<std::string>().find("presses the back key"), std::string::npos) << refused.dump();

  // The longest replay the format holds, its digests made up: refused at its first checkpoint,
  // not after playing its half hour.
  Replay longest = *replay;
  longest.frames.resize(ReplayFile::kMaxFrames, ReplayFrame{1.0 / 60.0, {}});
  longest.checkpoints.resize(longest.frames.size() / Replay::kCheckpointFrames, 12345);
  ASSERT_TRUE(ReplayFile::Save(dir / "longest.vxreplay", longest));
  auto [diverged, diverged_status] = PlayBack(dir / "longest.vxreplay");
  EXPECT_EQ(diverged_status, 1) << diverged.dump();
  EXPECT_LT(diverged["frames"].get<size_t>(), replay->frames.size() + 100) << diverged.dump();
}

#endif  // VENDRIX_GAME_PROGRAM

}  // namespace
}  // namespace vx::test
