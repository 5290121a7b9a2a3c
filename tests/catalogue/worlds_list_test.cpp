/*
 * Checks the world, episode and level catalogue: how keys, numbers and titles follow from an
 * item's position, how items compare, and how neighbours and out-of-range numbers are looked up.
 * Most tests build a catalogue in memory and read it through the list's getters, while the later
 * ones feed XML first to the tolerant parser and then to the stricter loader. Positions count from
 * 1, so 0 is free to mark a placeholder. The last two tests read through the process-wide resource
 * root, which one of them swaps and must put back.
 */
#include "catalogue/worlds_list.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/data_manager.h"
#include "platform/core/resources.h"

namespace vx {
namespace {

using test::CatalogueXml;
using test::MakeCatalogue;

TEST(WorldsListTest, StandardCatalogueDerivesKeysNumbersAndTitles) {
  auto list = MakeCatalogue(1, 4, 20);
  auto all = list->getAllLevels();
  // 1 world x 4 episodes x 20 levels. The check has to stop the test on failure, because the loops
  // below advance the iterator 80 times without looking for the end.
  ASSERT_EQ(all.size(), 80u);

  // Unique numbers run 10101..10120, 10201..10220, ... and titles 1..80 in the same order.
  int seq = 1;
  auto it = all.begin();
  for (int e = 1; e <= 4; ++e)
    for (int l = 1; l <= 20; ++l, ++it, ++seq) {
      // Episode 2, level 3 gives 10000 + 200 + 3 = 10203, and it is the 23rd entry, so its title
      // is 23. The map has to iterate in ascending key order for this to hold.
      ASSERT_EQ(it->first, 10000 + e * 100 + l);
      EXPECT_EQ(it->second->UniqueNum(), it->first);
      EXPECT_EQ(it->second->UniqueKey(), std::to_string(it->first));
      EXPECT_EQ(it->second->Title(), std::to_string(seq));
      EXPECT_EQ(it->second->SeqNumber(), seq);
      EXPECT_EQ(it->second->World(), 1);
      EXPECT_EQ(it->second->Episode(), e);
    }

  const char* episode_titles[] = {"1-20", "21-40", "41-60", "61-80"};
  WorldItem& world = list->GetWorld(1);
  EXPECT_EQ(world.UniqueKey(), "1");
  EXPECT_EQ(world.Title(), "1");
  for (int e = 1; e <= 4; ++e) {
    EpisodeItem& episode = world.GetEpisode(e);
    EXPECT_EQ(episode.Title(), episode_titles[e - 1]);
    EXPECT_EQ(episode.UniqueKey(), "10" + std::to_string(e));
    EXPECT_EQ(episode.UniqueNum(), 100 + e);
    EXPECT_EQ(episode.World(), 1);
  }
  EXPECT_EQ(list->GetWorld(1).GetFirstEpisode()->GetFirstLevel()->ToString(), "LevelItem: 10101");
  EXPECT_EQ(list->GetLastLevel()->UniqueNum(), 10420);
}

TEST(WorldsListTest, SecondWorldCountsTitlesDifferentlyForEpisodesAndLevels) {
  auto list = MakeCatalogue(2, 4, 20);
  EpisodeItem& episode = list->GetWorld(2).GetEpisode(1);
  // The two titles use separate counts. The level's title goes on from the first world's 80
  // levels, so 20101 is 81, while the episode holding that level starts its range at 401. Neither
  // can be worked out from the other.
  EXPECT_EQ(episode.Title(), "401-420");
  EXPECT_EQ(episode.UniqueKey(), "201");
  LevelItem& level = episode.GetLevel(1);
  EXPECT_EQ(level.Title(), "81");
  EXPECT_EQ(level.UniqueKey(), "20101");
  EXPECT_EQ(list->GetWorld(2).Title(), "2");
}

TEST(WorldsListTest, LevelKeysPadEpisodeAndLevelToTwoDigits) {
  WorldItem world(1);
  // The items are linked by parent pointers alone, with no list involved, so each parent is
  // declared before its child and outlives it. No levels are added to this episode, yet its title
  // is 21-40: the range comes from its number, (2 - 1) * 20 + 1 onwards, not from the levels it
  // holds.
  EpisodeItem episode(2, &world);
  LevelItem level(3, &episode);
  EXPECT_EQ(level.UniqueKey(), "10203");
  EXPECT_EQ(level.UniqueNum(), 10203);
  EXPECT_EQ(episode.UniqueKey(), "102");
  EXPECT_EQ(episode.Title(), "21-40");
}

TEST(WorldsListTest, ComparisonsFollowUniqueNumbers) {
  auto list = MakeCatalogue(1, 4, 20);
  // These two are neighbours across an episode border. Within their episodes they are levels 1 and
  // 20, so comparing the level number alone would give the opposite order.
  LevelItem* a = list->FindLevel(10201);
  LevelItem* b = list->FindLevel(10120);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(a->isGreaterThan(*b));
  EXPECT_FALSE(a->isLessThan(*b));
  EXPECT_TRUE(b->isLessThan(*a));
  EXPECT_FALSE(a->isEqualTo(*b));
  // Another item of the same number (from another catalogue) is equal; the comparisons read the
  // numbers, not which object it is.
  auto other = MakeCatalogue(1, 4, 20);
  LevelItem* twin = other->FindLevel(10201);
  ASSERT_NE(twin, nullptr);
  // Makes sure there really are two objects; otherwise the equality below would only compare an
  // item with itself.
  ASSERT_NE(twin, a);
  EXPECT_TRUE(a->isEqualTo(*twin));
  EXPECT_TRUE(twin->isEqualTo(*a));
  EXPECT_FALSE(a->isGreaterThan(*twin));
  EXPECT_FALSE(a->isLessThan(*twin));
}

TEST(WorldsListTest, NavigationCrossesEpisodesAndWorlds) {
  auto list = MakeCatalogue(2, 4, 20);
  struct Case {
    int32_t from;
    int32_t next;      // 0: none
    int32_t previous;  // 0: none
  } cases[] = {
      {10101, 10102, 0},      {10105, 10106, 10104},  {10120, 10201, 10119},
      {10201, 10202, 10120},  {10420, 20101, 10419},  {20101, 20102, 10420},
      {20420, 0, 20419},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    LevelItem* level = list->FindLevel(c.from);
    ASSERT_NE(level, nullptr);
    LevelItem* next = list->GetNextLevel(*level);
    LevelItem* previous = list->GetPreviousLevel(*level);
    // A null neighbour is folded into 0 so that the table can hold it as a number. For 20420, the
    // last level of the last world, next is null and compares equal to the 0 in its row.
    EXPECT_EQ(next != nullptr ? next->UniqueNum() : 0, c.next);
    EXPECT_EQ(previous != nullptr ? previous->UniqueNum() : 0, c.previous);
  }
  // One world: the last level has no next.
  auto single = MakeCatalogue(1, 4, 20);
  EXPECT_EQ(single->GetNextLevel(*single->FindLevel(10420)), nullptr);
  EXPECT_EQ(list->GetNextLevel(*list->FindLevel(10420))->Title(), "81");
}

TEST(WorldsListTest, OutOfRangeLookupsGivePlaceholdersNumberedZero) {
  auto list = MakeCatalogue(1, 4, 20);
  EpisodeItem& episode = list->GetWorld(1).GetEpisode(1);
  // Just below the range, just above it, and negative.
  for (int n : {0, 21, -3}) {
    SCOPED_TRACE(n);
    LevelItem& placeholder = episode.GetLevel(n);
    EXPECT_EQ(placeholder.Number(), 0);
    // The parent's key 101 is kept and the level part becomes 00, a number no real level has
    // because levels start at 1.
    EXPECT_EQ(placeholder.UniqueKey(), "10100");
    EXPECT_EQ(placeholder.UniqueNum(), 10100);
    EXPECT_EQ(placeholder.episodeItem(), &episode);
    EXPECT_EQ(placeholder.Status(), ItemStatus::Locked);
  }
  // The failed lookups must not have added anything to the episode or to the list.
  EXPECT_EQ(episode.LevelCount(), 20);
  EXPECT_EQ(list->getAllLevels().count(10100), 0u);

  // A placeholder is handed out afresh: what was written through an earlier one is gone.
  episode.GetLevel(0).SetScore(9, 9, 9, 9);
  EXPECT_EQ(episode.GetLevel(0).Score(), 0);

  EpisodeItem& no_episode = list->GetWorld(1).GetEpisode(5);
  EXPECT_EQ(no_episode.Number(), 0);
  EXPECT_EQ(no_episode.UniqueKey(), "100");
  EXPECT_EQ(no_episode.World(), 1);
  EXPECT_EQ(list->GetWorld(1).EpisodeCount(), 4);

  WorldItem& no_world = list->GetWorld(2);
  EXPECT_EQ(no_world.Number(), 0);
  EXPECT_EQ(no_world.UniqueKey(), "0");
  EXPECT_EQ(no_world.GetFirstEpisode(), nullptr);
  EXPECT_EQ(list->WorldCount(), 1);
  // Compares addresses: a valid lookup returns the stored world itself, and with a single world
  // the first and the last are that same object.
  EXPECT_EQ(&list->GetWorld(1), list->GetFirstWorld());
  EXPECT_EQ(&list->GetWorld(1), list->GetLastWorld());
}

TEST(WorldsListTest, ParseToleranceKeepsBrokenWorldsAndEpisodesEmpty) {
  struct Case {
    const char* name;
    const char* xml;
    bool parsed;
    // {} means no worlds at all, {{}} one world without episodes, and {{2, 0}} one world whose
    // second episode exists but has no levels. The declared counts set the shape even where the
    // elements are missing.
    std::vector<std::vector<int>> shape;  // per world, the level count of each episode
  } cases[] = {
      {"second world without Episodes",
       R"(<R Count="2"><World1 Episodes="1"><Episode1 Levels="3"/></World1><World2/></R>)", true, {{3}, {}}},
      {"missing world element", R"(<R Count="2"><World1 Episodes="1"><Episode1 Levels="2"/></World1></R>)", true,
       {{2}, {}}},
      {"non-integer Episodes", R"(<R Count="1"><World1 Episodes="two"/></R>)", true, {{}}},
      {"missing episode element", R"(<R Count="1"><World1 Episodes="2"><Episode1 Levels="2"/></World1></R>)", true,
       {{2, 0}}},
      {"bad Levels", R"(<R Count="1"><World1 Episodes="2"><Episode1 Levels="1.5"/><Episode2 Levels="4"/></World1></R>)",
       true, {{0, 4}}},
      {"other elements and attributes ignored",
       R"(<Any Count=" 1 " Extra="x"><Note/><World1 Episodes="+1" Colour="red"><Episode1 Levels="2"><Level1/></Episode1></World1></Any>)",
       true, {{2}}},
      {"missing Count", R"(<R><World1 Episodes="1"><Episode1 Levels="2"/></World1></R>)", false, {}},
      {"non-integer Count", R"(<R Count="1x"/>)", false, {}},
      {"Count out of range", R"(<R Count="100000000"/>)", false, {}},
      {"Levels out of range", R"(<R Count="1"><World1 Episodes="1"><Episode1 Levels="2000000000"/></World1></R>)",
       true, {{0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    pugi::xml_document doc;
    // Each text here is well-formed XML, so only the catalogue's own rules are under test.
    ASSERT_TRUE(doc.load_string(c.xml));
    WorldsList list;
    EXPECT_EQ(list.Parse(doc.document_element()), c.parsed);
    // Must stop the case on a mismatch: a missing world would come back as a placeholder without
    // episodes and so pass for an expected {}.
    ASSERT_EQ(list.WorldCount(), static_cast<int>(c.shape.size()));
    for (size_t w = 0; w < c.shape.size(); ++w) {
      WorldItem& world = list.GetWorld(static_cast<int>(w + 1));
      ASSERT_EQ(world.EpisodeCount(), static_cast<int>(c.shape[w].size()));
      for (size_t e = 0; e < c.shape[w].size(); ++e)
        EXPECT_EQ(world.GetEpisode(static_cast<int>(e + 1)).LevelCount(), c.shape[w][e]);
    }
    // Each other case must log a warning, even those where parsing succeeds. The exception is
    // picked by its name, so renaming that case means changing this string too.
    bool clean = std::string(c.name) == "other elements and attributes ignored";
    EXPECT_EQ(log.Warnings().empty(), clean);
  }
}

// Loading is stricter than parsing: the texts with an empty world or an empty episode also appear
// in the parse test above, where they are accepted with a warning, but here they fail the whole
// load.
TEST(WorldsListTest, LoadRejectsCataloguesThatBreakTheInvariants) {
  struct Case {
    const char* name;
    std::string xml;
    bool loads;
  } cases[] = {
      {"standard", CatalogueXml(1, 4, 20), true},
      {"byte-order mark and indentation", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<W Count=\"1\">\n\t<World1 Episodes=\"1\">\n"
                                          "\t\t<Episode1 Levels=\"20\" />\n\t</World1>\n</W>\n", true},
      {"no Count", "<W/>", false},
      {"no worlds", "<W Count=\"0\"/>", false},
      {"world without episodes",
       R"(<R Count="2"><World1 Episodes="1"><Episode1 Levels="3"/></World1><World2/></R>)", false},
      {"episode without levels", R"(<R Count="1"><World1 Episodes="2"><Episode1 Levels="2"/></World1></R>)", false},
      {"not XML", "Count=1", false},
      {"empty", "", false},
      {"truncated", "<W Count=\"1\"><World1 Episodes=\"1\"><Episode1 Levels=\"20\"/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    WorldsList list;
    EXPECT_EQ(DataManager::Instance().LoadWorldsInfoFromText(list, c.xml, "test"), c.loads);
    if (!c.loads) {
      EXPECT_EQ(list.WorldCount(), 0) << "a rejected catalogue is left empty";
      EXPECT_FALSE(log.Warnings().empty());
    }
  }
}

TEST(WorldsListTest, LoadsTheShippedCatalogue) {
  WorldsList list;
  ASSERT_TRUE(DataManager::Instance().LoadWorldsInfo(list));
  EXPECT_EQ(list.WorldCount(), 1);
  EXPECT_EQ(list.getAllLevels().size(), 80u);
  // With one world and 80 levels in total, the two constants must multiply to 80, so a change to
  // the shipped file's layout has to go along with a change to them.
  for (EpisodeItem* episode : list.GetWorld(1).Episodes()) EXPECT_EQ(episode->LevelCount(), MenuItemBase::levelsXepisode);
  EXPECT_EQ(list.GetWorld(1).EpisodeCount(), MenuItemBase::episodesXworld);
}

TEST(WorldsListTest, MissingCatalogueResourceFailsTheLoad) {
  test::TempDir empty_assets;
  // The root is shared by the whole process, so it is saved before being pointed at the empty
  // folder.
  std::filesystem::path previous = Resources::Root();
  Resources::SetRoot(empty_assets.path());
  test::LogCapture log;
  WorldsList list;
  // EXPECT rather than ASSERT, since a failed ASSERT would leave the test before the root is
  // restored and later tests would look for resources in the temporary folder.
  EXPECT_FALSE(DataManager::Instance().LoadWorldsInfo(list));
  EXPECT_TRUE(log.Contains("Files/Worlds"));
  Resources::SetRoot(previous);
}

}  // namespace
}  // namespace vx
