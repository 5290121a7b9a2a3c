/*
 * Checks how level results turn into Played, Available and Locked statuses and into summed scores
 * for episodes and worlds. The ProgressRulesTest cases build a catalogue in memory, set results or
 * statuses on it and read the tree back, mostly after ProcessProgress. The StoreMarkTest cases
 * start from a store mark, which is a level id, and also check which score files
 * SetProgressFromStore leaves on disk. Ids combine world, episode and level as world * 10000 +
 * episode * 100 + level, so 10305 is level 5 of episode 3 in world 1.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "platform/core/file_system.h"

namespace vx {
namespace {

using test::GiveResults;
using test::MakeCatalogue;

// Statuses of all 80 levels, compressed: 'P' played, 'A' available, 'L' locked.
std::string LevelStatuses(const WorldsList& list) {
  // The string follows the order of getAllLevels, so with 20 levels per episode index 20 is level
  // 10201. A status other than Played or Available shows as 'L'.
  std::string out;
  for (const auto& [id, level] : list.getAllLevels())
    out += level->Status() == ItemStatus::Played ? 'P' : level->Status() == ItemStatus::Available ? 'A' : 'L';
  return out;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// The frontier is the first level without a result. With results on 10101 to 10120 it is 10201, so
// the string has 20 'P', one 'A' and 59 'L', and episode 2 opens although nothing in it has been
// played.
TEST(ProgressRulesTest, StatusesFollowResultsAndFrontier) {
  struct Case {
    const char* name;
    int32_t first, last;  // levels given results (0: none)
    std::string levels;
    ItemStatus episode1, episode2, world;
  } cases[] = {
      {"no results", 0, 0, "A" + Repeat('L', 79), ItemStatus::Available, ItemStatus::Locked, ItemStatus::Available},
      {"first five", 10101, 10105, Repeat('P', 5) + "A" + Repeat('L', 74), ItemStatus::Available, ItemStatus::Locked,
       ItemStatus::Available},
      {"whole first episode", 10101, 10120, Repeat('P', 20) + "A" + Repeat('L', 59), ItemStatus::Played,
       ItemStatus::Available, ItemStatus::Available},
      {"everything", 10101, 10420, Repeat('P', 80), ItemStatus::Played, ItemStatus::Played, ItemStatus::Played},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = MakeCatalogue(1, 4, 20);
    if (c.first != 0) GiveResults(*list, c.first, c.last);
    // Statuses are derived from the results here, so this has to come after GiveResults and before
    // the checks.
    list->ProcessProgress();
    EXPECT_EQ(LevelStatuses(*list), c.levels);
    WorldItem& world = list->GetWorld(1);
    EXPECT_EQ(world.GetEpisode(1).Status(), c.episode1);
    EXPECT_EQ(world.GetEpisode(2).Status(), c.episode2);
    // Episode 3 has no column of its own: no case puts the frontier inside it, so it is Played
    // when everything is and Locked otherwise.
    EXPECT_EQ(world.GetEpisode(3).Status(), c.episode2 == ItemStatus::Played ? ItemStatus::Played : ItemStatus::Locked);
    EXPECT_EQ(world.Status(), c.world);
  }
}

// Episode 1 of world 1 gets 100 + 50 = 150 points, 3 + 1 = 4 stars, 2 + 5 = 7 tries and 0 + 7 = 7
// hits. The world adds level 10201 on top, giving 160 points and 6 stars.
TEST(ProgressRulesTest, ProcessProgressSumsResultsUpTheTree) {
  auto list = MakeCatalogue(2, 4, 20);
  list->FindLevel(10101)->SetScore(100, 3, 2, 0);
  list->FindLevel(10102)->SetScore(50, 1, 5, 7);
  list->FindLevel(10201)->SetScore(10, 2, 1, 1);
  list->FindLevel(20101)->SetScore(5, 1, 1, 1);
  list->ProcessProgress();
  EpisodeItem& episode = list->GetWorld(1).GetEpisode(1);
  EXPECT_EQ(episode.Score(), 150);
  EXPECT_EQ(episode.Stars(), 4);
  EXPECT_EQ(episode.Tries(), 7);
  EXPECT_EQ(episode.Hits(), 7);
  WorldItem& world = list->GetWorld(1);
  EXPECT_EQ(world.Score(), 160);
  EXPECT_EQ(world.Stars(), 6);
  // World 2 holds just its own level's 5 points, so sums do not leak between worlds.
  EXPECT_EQ(list->GetWorld(2).Score(), 5);
  // Recomputing starts from zero rather than adding onto the previous sums.
  list->ProcessProgress();
  EXPECT_EQ(world.Score(), 160);
  // Sums saturate instead of overflowing on absurd stored results.
  list->FindLevel(10103)->SetScore(INT32_MAX, 0, 0, 0);
  // The true total would now be INT32_MAX + 160, which does not fit in an int32_t, so the sum has
  // to stop at the maximum rather than wrap to a negative score.
  list->ProcessProgress();
  EXPECT_EQ(world.Score(), INT32_MAX);
}

TEST(ProgressRulesTest, FirstAvailableLevelIsFirstWithScoreExactlyZero) {
  auto list = MakeCatalogue(1, 4, 20);
  GiveResults(*list, 10101, 10103);
  list->FindLevel(10104)->SetScore(-5, 0, 0, 0);  // a negative score is not "no result"
  // ProcessProgress has not been called yet, so the lookup itself must mark the level it finds,
  // together with the episode and world above it.
  LevelItem* frontier = list->GetFirstAvailableLevel();
  ASSERT_NE(frontier, nullptr);
  EXPECT_EQ(frontier->UniqueNum(), 10105);
  EXPECT_EQ(frontier->Status(), ItemStatus::Available);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(1).Status(), ItemStatus::Available);
  EXPECT_EQ(list->GetWorld(1).Status(), ItemStatus::Available);
  list->ProcessProgress();
  // A score of -5 falls between the two rules: it is not zero, so the frontier passes over the
  // level, but it does not make the level Played either.
  EXPECT_EQ(list->FindLevel(10104)->Status(), ItemStatus::Locked);
}

// With no zero score left there is no frontier, and the lookup falls back to the last level
// without turning its Played status back to Available. A null result is kept for a catalogue
// without levels.
TEST(ProgressRulesTest, FullyPlayedCatalogueKeepsLastLevelUnchanged) {
  auto list = MakeCatalogue(1, 4, 20);
  GiveResults(*list, 10101, 10420);
  list->ProcessProgress();
  LevelItem* last = list->GetFirstAvailableLevel();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->UniqueNum(), 10420);
  EXPECT_EQ(last->Status(), ItemStatus::Played);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(4).Status(), ItemStatus::Played);

  WorldsList empty;
  EXPECT_EQ(empty.GetFirstAvailableLevel(), nullptr);
  empty.ProcessProgress();  // nothing to do, and no crash
}

// Passing true carries the Available status up to the episode and world, while false changes just
// the item it is called on. The last two lines show the same for an episode.
TEST(ProgressRulesTest, SetAsAvailableMarksThePathOnlyWhenBackward) {
  auto list = MakeCatalogue(1, 4, 20);
  LevelItem* level = list->FindLevel(10305);
  level->SetAsAvailable(false);
  EXPECT_EQ(level->Status(), ItemStatus::Available);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(3).Status(), ItemStatus::Locked);
  level->SetAsAvailable(true);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(3).Status(), ItemStatus::Available);
  EXPECT_EQ(list->GetWorld(1).Status(), ItemStatus::Available);
  list->GetWorld(1).GetEpisode(4).SetAsAvailable(false);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(4).Status(), ItemStatus::Available);
}

class StoreMarkTest : public test::DataFolderTest {};

// Levels 10104 to 10109 lie before the mark without a result, so each gets the token 1, 1, 1, 1.
// Level 10115 lies beyond the mark, so its result is cleared to zero. That leaves 10110 as the
// first level with score zero.
TEST_F(StoreMarkTest, TokensBeforeTheMarkAndClearedResultsBeyondItAreSaved) {
  auto list = MakeCatalogue(1, 4, 20);
  GiveResults(*list, 10101, 10103);
  GiveResults(*list, 10115, 10115);
  list->SetProgressFromStore(10110);

  for (int32_t id = 10104; id <= 10109; ++id) {
    SCOPED_TRACE(id);
    LevelItem* level = list->FindLevel(id);
    EXPECT_EQ(level->Score(), 1);
    EXPECT_EQ(level->Stars(), 1);
    EXPECT_EQ(level->Tries(), 1);
    EXPECT_EQ(level->Hits(), 1);
    EXPECT_EQ(level->Status(), ItemStatus::Played);
  }
  EXPECT_EQ(list->FindLevel(10101)->Score(), 500);  // real results before the mark stay
  EXPECT_EQ(list->FindLevel(10115)->Score(), 0);
  EXPECT_EQ(list->GetFirstAvailableLevel()->UniqueNum(), 10110);
  EXPECT_EQ(list->FindLevel(10110)->Status(), ItemStatus::Available);

  // Both the tokens and the cleared result reached the file; untouched levels did not.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(ScoreFile(1, 1).c_str()));
  pugi::xml_node root = doc.document_element();
  // Level1 has a result in memory that was not saved before, so its absence shows that the mark
  // writes just the levels it changes.
  EXPECT_FALSE(root.child("Level1")) << "results already there are not rewritten";
  EXPECT_EQ(root.child("Level4").attribute("Score").as_int(), 1);
  EXPECT_EQ(root.child("Level9").attribute("Hits").as_int(), 1);
  EXPECT_TRUE(root.child("Level15"));
  EXPECT_EQ(root.child("Level15").attribute("Score").as_int(), 0);
  EXPECT_FALSE(root.child("Level10"));
}

// No level before the mark lacks a result and none beyond it has one, so nothing changes and no
// file is written. The mark does not reopen the played level 10110.
TEST_F(StoreMarkTest, MarkOnAPlayedLevelMovesFrontierPastIt) {
  auto list = MakeCatalogue(1, 4, 20);
  GiveResults(*list, 10101, 10110);
  list->SetProgressFromStore(10110);
  EXPECT_EQ(list->GetFirstAvailableLevel()->UniqueNum(), 10111);
  EXPECT_EQ(list->FindLevel(10110)->Status(), ItemStatus::Played);
  EXPECT_FALSE(FileSystem::Exists(ScoreFile(1, 1)));
}

// Nothing comes before the first level, so this mark hands out no tokens.
TEST_F(StoreMarkTest, DefaultMarkOnFreshDeviceWritesNothing) {
  auto list = MakeCatalogue(1, 4, 20);
  list->SetProgressFromStore(10101);
  EXPECT_EQ(list->FindLevel(10101)->Status(), ItemStatus::Available);
  EXPECT_EQ(list->FindLevel(10102)->Status(), ItemStatus::Locked);
  for (int e = 1; e <= 4; ++e) EXPECT_FALSE(FileSystem::Exists(ScoreFile(1, e)));
}

TEST_F(StoreMarkTest, MarkComesFromTheRegisteredLedger) {
  auto list = MakeCatalogue(1, 4, 20);
  test::LogCapture log;
  list->SetProgressFromStore();  // no ledger yet: nothing changes
  EXPECT_TRUE(log.Contains("no coin ledger"));
  EXPECT_EQ(list->FindLevel(10101)->Score(), 0);

  test::RecordingLedger ledger(10103);
  DataManager::Instance().SetUnlockLedger(&ledger);
  // The overload without an argument takes its mark from the ledger, here 10103, so 10101 and
  // 10102 get tokens and 10103 becomes the frontier.
  list->SetProgressFromStore();
  EXPECT_EQ(list->FindLevel(10102)->Score(), 1);
  EXPECT_EQ(list->GetFirstAvailableLevel()->UniqueNum(), 10103);
}

}  // namespace
}  // namespace vx
