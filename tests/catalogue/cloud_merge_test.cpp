/*
 * Tests how a catalogue's local results are merged with the highest level a game server reports.
 * Each test builds a catalogue of one world with four episodes of 20 levels, sets the server's
 * latest level and the ledger's unlock mark, runs the merge, then checks the recorded calls, the
 * mark updates and, in some tests, the score files. Levels are numbered world, episode, level, so
 * 10203 is level 3 of episode 2. A token is a placeholder score of 1 for a level the server counts
 * as played but the device has no result for.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "platform/core/file_system.h"

namespace vx {
namespace {

using test::GiveResults;
using test::MakeCatalogue;

class CloudMergeTest : public test::DataFolderTest {
 protected:
  // Levels of episode 1 written to its score file, by element name.
  std::vector<std::string> WrittenLevels(int episode) {
    // A missing or unreadable file gives an empty list, so a comparison with expected names fails
    // instead of crashing.
    std::vector<std::string> names;
    pugi::xml_document doc;
    if (!doc.load_file(ScoreFile(1, episode).c_str())) return names;
    for (pugi::xml_node n : doc.document_element().children()) names.push_back(n.name());
    return names;
  }

  test::RecordingServer server_;
  test::RecordingLedger ledger_;
};

// The server stands at 10105, so only 10106 to 10108 are uploaded. Level 10102 holds a token below
// the mark, so its real score is requested. The first level without a result is 10109, which
// becomes the new mark.
TEST_F(CloudMergeTest, LocalResultsBeyondTheServersHighestAreUploaded) {
  auto list = MakeCatalogue();
  GiveResults(*list, 10101, 10108);
  list->FindLevel(10102)->SetScore(1, 1, 1, 1);  // a token result: its real one is on the server
  server_.latest = {1, 1, 5};
  ledger_.mark = 10108;
  list->SynchroProgressWithCloud(server_, ledger_);

  EXPECT_EQ(server_.calls, (std::vector<std::string>{
                               "GetMyScore 1 1 2",
                               "SaveLevelScore 10106 500",
                               "SaveLevelScore 10107 500",
                               "SaveLevelScore 10108 500",
                               "SaveHighestLevel 10108 2.0",
                           }));
  EXPECT_EQ(ledger_.updates, (std::vector<int32_t>{10109}));
  EXPECT_FALSE(FileSystem::Exists(ScoreFile(1, 1))) << "nothing got a token, so nothing was written";
}

// The server's 10203 covers all 20 levels of episode 1 and three of episode 2, and these get
// tokens and are written to the score files. The mark moves to the next level, 10204.
TEST_F(CloudMergeTest, ServersHighestOnAFreshDeviceGivesTokensUpToIt) {
  auto list = MakeCatalogue();
  server_.latest = {1, 2, 3};
  list->SynchroProgressWithCloud(server_, ledger_);

  for (const auto& [id, level] : list->getAllLevels()) {
    SCOPED_TRACE(id);
    EXPECT_EQ(level->Score(), id <= 10203 ? 1 : 0);
  }
  EXPECT_EQ(WrittenLevels(1).size(), 20u);
  EXPECT_EQ(WrittenLevels(2), (std::vector<std::string>{"Level1", "Level2", "Level3"}));
  EXPECT_TRUE(server_.calls.empty()) << "mark 10101: no real result asked for, and nothing to upload";
  EXPECT_EQ(ledger_.updates, (std::vector<int32_t>{10204}));
}

// The server's latest level keeps its default value here, which stands for no record.
TEST_F(CloudMergeTest, NoServerRecordUploadsEveryLocalResult) {
  auto list = MakeCatalogue();
  GiveResults(*list, 10101, 10103);
  list->SynchroProgressWithCloud(server_, ledger_);
  EXPECT_EQ(server_.calls, (std::vector<std::string>{
                               "SaveLevelScore 10101 500",
                               "SaveLevelScore 10102 500",
                               "SaveLevelScore 10103 500",
                               "SaveHighestLevel 10103 2.0",
                           }));
  EXPECT_EQ(ledger_.updates, (std::vector<int32_t>{10104}));

  // With the mark already past the frontier it is left alone.
  test::RecordingServer again;
  // The frontier is 10104 after three results, so a mark of 10110 must not be lowered.
  test::RecordingLedger high(10110);
  list->SynchroProgressWithCloud(again, high);
  EXPECT_TRUE(high.updates.empty());
}

TEST_F(CloudMergeTest, UploadRunStopsAtTheFirstGapAndDelayGrowsWithUploads) {
  auto list = MakeCatalogue();
  GiveResults(*list, 10101, 10205);  // 25 levels: all of episode 1 and 10201..10205
  GiveResults(*list, 10207, 10210);  // beyond the frontier 10206: never uploaded
  ledger_.mark = 10210;
  list->SynchroProgressWithCloud(server_, ledger_);
  // 25 score uploads and one highest-level call, so index 24 is the last score. The delay is 2.5
  // here, against 2.0 for the three uploads of the test above.
  ASSERT_EQ(server_.calls.size(), 26u);
  EXPECT_EQ(server_.calls.front(), "SaveLevelScore 10101 500");
  EXPECT_EQ(server_.calls[24], "SaveLevelScore 10205 500");
  EXPECT_EQ(server_.calls.back(), "SaveHighestLevel 10205 2.5");
  EXPECT_TRUE(ledger_.updates.empty()) << "mark 10210 is above the frontier 10206";
}

// Tokens are given by comparing numbers, so they reach 10320, the last level below 10345, and
// leave 10401 alone. Real results keep their score. The merge then ends without uploads or a mark
// update, because the reported level cannot be found.
TEST_F(CloudMergeTest, ServersHighestOutsideTheCatalogueStopsAfterTheTokens) {
  auto list = MakeCatalogue();
  GiveResults(*list, 10101, 10102);
  server_.latest = {1, 3, 45};  // 10345: no such level
  ledger_.mark = 10101;
  test::LogCapture log;
  list->SynchroProgressWithCloud(server_, ledger_);
  EXPECT_TRUE(server_.calls.empty());
  EXPECT_TRUE(ledger_.updates.empty());
  // Every level up to 10320 (below 10345) was given a token.
  EXPECT_EQ(list->FindLevel(10320)->Score(), 1);
  EXPECT_EQ(list->FindLevel(10401)->Score(), 0);
  EXPECT_EQ(list->FindLevel(10101)->Score(), 500);
  EXPECT_TRUE(log.Contains("not in the catalogue"));
}

TEST_F(CloudMergeTest, WorldsFormMergesThroughRegisteredManagersThenRecomputes) {
  auto list = MakeCatalogue();
  GiveResults(*list, 10101, 10102);
  list->ProcessProgress();
  {
    // The inner scope limits the log capture to the call made before a server and ledger are
    // registered.
    test::LogCapture log;
    DataManager::Instance().SynchroWorldsProgressWithCloud(*list);  // nobody registered yet
    EXPECT_TRUE(log.Contains("not merged"));
    EXPECT_TRUE(server_.calls.empty());
  }
  server_.latest = {1, 1, 4};
  // The manager is given pointers to fixture members; TearDown resets it while those members still
  // exist.
  DataManager::Instance().SetProgressServer(&server_);
  DataManager::Instance().SetUnlockLedger(&ledger_);
  DataManager::Instance().SynchroWorldsProgressWithCloud(*list);
  EXPECT_EQ(list->FindLevel(10104)->Status(), ItemStatus::Played);
  EXPECT_EQ(list->FindLevel(10105)->Status(), ItemStatus::Available);
  EXPECT_EQ(ledger_.updates, (std::vector<int32_t>{10105}));
  // Levels 1 and 2 have real results, so only the two that received tokens are in the file.
  EXPECT_EQ(WrittenLevels(1), (std::vector<std::string>{"Level3", "Level4"}));
}

// Combining three INT32_MAX parts into one number does not fit 32 bits. The expected outcome is
// that of a very high level: tokens up to the last one, 10420, and no calls. INT32_MIN must count
// as below every level and give none.
TEST_F(CloudMergeTest, HostileServerNumbersDoNotOverflow) {
  auto list = MakeCatalogue();
  server_.latest = {INT32_MAX, INT32_MAX, INT32_MAX};
  list->SynchroProgressWithCloud(server_, ledger_);
  EXPECT_EQ(list->FindLevel(10420)->Score(), 1);
  EXPECT_TRUE(server_.calls.empty());
  server_.latest = {INT32_MIN, 0, 0};
  // A new catalogue is needed because the first run has already filled the other with tokens.
  auto fresh = MakeCatalogue();
  fresh->SynchroProgressWithCloud(server_, ledger_);
  EXPECT_EQ(fresh->FindLevel(10101)->Score(), 0);
}

}  // namespace
}  // namespace vx
