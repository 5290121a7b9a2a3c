/*
 * Feeds mutated copies of a valid catalogue and a valid score file to the DataManager readers and
 * checks what must hold whatever the damage. A damaged catalogue either loads with its invariants
 * intact or leaves the list empty. A damaged score file may be repaired, but a second reading must
 * agree with the first and the next save must still work. Both tests also count outcomes, so a run
 * in which the mutations had no effect, or ruined everything, does not pass unnoticed.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/xml_mutator.h"
#include "platform/core/file_system.h"
#include "platform/core/resources.h"

namespace vx {
namespace {

// Shared by both tests. The catalogue test also uses it as a limit: fewer than this many cases may
// load, so at least one has to be rejected.
constexpr int kCases = 300;

TEST(ReaderFuzzTest, DamagedCatalogueLoadsWholeOrNotAtAll) {
  std::string original = Resources::LoadText("Files/Worlds").value_or("");
  ASSERT_FALSE(original.empty());
  test::XmlMutator mutator(20240501);
  test::LogCapture quiet;
  int loaded = 0;
  for (int i = 0; i < kCases; ++i) {
    std::string text = mutator.Mutate(original);
    // The whole mutated text goes into the trace, so a failing case can be reproduced from the
    // test output alone.
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << text);
    WorldsList list;
    if (!DataManager::Instance().LoadWorldsInfoFromText(list, text, "fuzz")) {
      // A rejected catalogue must not leave a half-filled list behind.
      EXPECT_EQ(list.WorldCount(), 0);
      continue;
    }
    ++loaded;
    // A catalogue that loads keeps the invariants: walking it end to end visits every level.
    EXPECT_EQ(list.InvariantError(), "");
    auto all = list.getAllLevels();
    int walked = 0;
    // The count is checked at each step because links that form a loop would otherwise keep the
    // walk going forever. The comparison after the loop catches the opposite error, a walk that
    // ends early.
    for (LevelItem* level = list.GetFirstWorld()->GetFirstEpisode()->GetFirstLevel(); level != nullptr;
         level = list.GetNextLevel(*level))
      ASSERT_LE(++walked, static_cast<int>(all.size()));
    EXPECT_EQ(walked, static_cast<int>(all.size()));
    list.ProcessProgress();
    EXPECT_NE(list.GetFirstAvailableLevel(), nullptr);
  }
  EXPECT_GT(loaded, 0) << "some mutations should leave a usable catalogue";
  EXPECT_LT(loaded, kCases);
}

class ScoreFileFuzzTest : public test::DataFolderTest {};

TEST_F(ScoreFileFuzzTest, DamagedScoreFilesNeverBreakReadingOrTheNextSave) {
  std::string original = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Levels Ver=\"1\">\n";
  // Scores differ from level to level, so a result read into the wrong level shows up. Level 7,
  // for example, gets 7 % 4 = 3 stars and 700 points.
  for (int n = 1; n <= 20; ++n)
    original += "  <Level" + std::to_string(n) + " Stars=\"" + std::to_string(n % 4) + "\" Score=\"" +
                std::to_string(n * 100) + "\" Tries=\"" + std::to_string(n) + "\" Hits=\"0\" />\n";
  original += "</Levels>\n";
  test::XmlMutator mutator(77);
  test::LogCapture quiet;
  std::filesystem::path path = ScoreFile(1, 1);
  int parsed = 0, repaired = 0;
  for (int i = 0; i < kCases; ++i) {
    std::string text = mutator.Mutate(original);
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << text);
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, text));
    auto list = test::MakeCatalogue(1, 1, 20);
    EpisodeItem& episode = list->GetWorld(1).GetEpisode(1);
    if (DataManager::Instance().LoadEpisodeScores(episode)) ++parsed;
    // Taking the list also empties it, so a repair is counted for the case that caused it and not
    // again in later ones.
    if (!DataManager::Instance().TakeRepairedFiles().empty()) ++repaired;
    // What the first reading (and its repair) found is found again: a repair loses nothing read.
    auto again = test::MakeCatalogue(1, 1, 20);
    // The return value is not checked, because a file with nothing readable in it may rightly
    // answer false. What matters is that both readings give the same values.
    DataManager::Instance().LoadEpisodeScores(again->GetWorld(1).GetEpisode(1));
    for (LevelItem* level : episode.Levels()) {
      const LevelItem& twin = again->GetWorld(1).GetEpisode(1).GetLevel(level->Number());
      EXPECT_EQ(twin.Score(), level->Score()) << level->ToString();
      EXPECT_EQ(twin.Stars(), level->Stars()) << level->ToString();
    }
    // Whatever was on disk, the next save succeeds and its result reads back.
    LevelItem& first = episode.GetLevel(1);
    first.SetScore(4321, 2, 3, 1);
    ASSERT_TRUE(DataManager::Instance().SaveLevelScore(first, false));
    auto reread = test::MakeCatalogue(1, 1, 20);
    // A fresh catalogue is used so that the values can come from the file alone.
    ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
    LevelItem& back = reread->GetWorld(1).GetEpisode(1).GetLevel(1);
    EXPECT_EQ(back.Score(), 4321);
    EXPECT_EQ(back.Stars(), 2);
    EXPECT_EQ(back.Tries(), 3);
    EXPECT_EQ(back.Hits(), 1);
    // Keep the folder small: drop the files set aside by this case.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
      if (entry.path() != path) std::filesystem::remove(entry.path());
  }
  EXPECT_GT(parsed, 0);
  EXPECT_GT(repaired, 0) << "some mutations should need a repair";
}

}  // namespace
}  // namespace vx
