/*
 * Checks how DataController and LevelInfo turn an episode's definition XML into a level's mode,
 * time and scene. The fixture points Resources at a temporary folder; a test writes a file such as
 * Files/Levels_W1_E2.xml there and asks for a level. The outcome shows in the returned LevelInfo,
 * in the log and in errors_, where the critical-error handler pushes the title of a level that
 * failed. Resource root, controller and handler are shared by the whole process, so they are set
 * before and reset after the tests that change them.
 */
#include "catalogue/data_controller.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/xml_mutator.h"
#include "platform/core/file_system.h"
#include "platform/core/resources.h"

namespace vx {
namespace {

// Level definitions read from an assets folder of the test's own.
class LevelDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept for TearDown, and for the test that reads the shipped file after the root has been
    // switched.
    previous_root_ = Resources::Root();
    Resources::SetRoot(assets_.path());
    DataController::ResetForTesting();
    // The handler captures this, so it must not be called once the fixture is gone.
    DataController::SetCriticalErrorHandler([this](const LevelItem& level) { errors_.push_back(level.Title()); });
    list_ = test::MakeCatalogue(1, 4, 20);
  }
  void TearDown() override {
    DataController::ResetForTesting();
    Resources::SetRoot(previous_root_);
  }
  void WriteDefinitions(int world, int episode, const std::string& text) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on without the
    // file it asked for.
    ASSERT_TRUE(FileSystem::WriteTextAtomic(
        assets_ / ("Files/Levels_W" + std::to_string(world) + "_E" + std::to_string(episode) + ".xml"), text));
  }
  // The result of FindLevel is dereferenced unchecked, so the id must lie in the 1 x 4 x 20
  // catalogue: 10203 is world 1, episode 2, level 3.
  LevelItem& Level(int32_t id) { return *list_->FindLevel(id); }

  test::TempDir assets_;
  std::filesystem::path previous_root_;
  std::unique_ptr<WorldsList> list_;
  std::vector<std::string> errors_;
};

TEST_F(LevelDefinitionsTest, AttributesAreReadOrTheLoadFails) {
  // The mode is read first, then the time, then the scene. With Time="60.5" the mode is already
  // MaxHits, while the time stays 0 and the scene stays "LevelTable". A load that succeeds without
  // a SceneName leaves the scene empty instead of at that default.
  struct Case {
    const char* attributes;
    bool loads;
    LevelModeEnum mode;
    int32_t time;
    const char* scene;
  } cases[] = {
      {R"(LevelMode="MaxHits" Time="60" SceneName="Garden")", true, LevelModeEnum::MaxHits, 60, "Garden"},
      {R"(LevelMode="  MaxHits " Time="45")", true, LevelModeEnum::MaxHits, 45, ""},
      {R"(LevelMode="Arcade" Time="0" SceneName="LevelTable")", true, LevelModeEnum::Arcade, 0, "LevelTable"},
      {R"(LevelMode="Arcade" Time="-5" SceneName="LevelTable")", true, LevelModeEnum::Arcade, -5, "LevelTable"},
      {R"(LevelMode="1" Time=" 30 " SceneName="LevelTable")", true, LevelModeEnum::MaxHits, 30, "LevelTable"},
      // Failures keep the fields set before the failing attribute.
      {R"(LevelMode="maxhits" Time="60" SceneName="X")", false, LevelModeEnum::Arcade, 0, "LevelTable"},
      {R"(LevelMode="MaxHits" Time="60.5" SceneName="X")", false, LevelModeEnum::MaxHits, 0, "LevelTable"},
      {R"(LevelMode="MaxHits" SceneName="X")", false, LevelModeEnum::MaxHits, 0, "LevelTable"},
      {R"(Time="30" SceneName="X")", false, LevelModeEnum::Arcade, 0, "LevelTable"},
      {R"(LevelMode="2" Time="30")", false, LevelModeEnum::Arcade, 0, "LevelTable"},
      {R"(LevelMode="Arcade,MaxHits" Time="30")", false, LevelModeEnum::Arcade, 0, "LevelTable"},
      {R"(LevelMode="" Time="30")", false, LevelModeEnum::Arcade, 0, "LevelTable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    WriteDefinitions(1, 2, std::string("<Levels><Level3 ") + c.attributes + "/></Levels>");
    // The vector belongs to the fixture and lives through the whole loop, so each case has to
    // start from an empty one.
    errors_.clear();
    test::LogCapture log;
    LevelInfo info = DataController::Instance().GetLevelInfo(Level(10203));
    EXPECT_EQ(info.LevelItem, &Level(10203));
    EXPECT_EQ(info.LevelMode, c.mode);
    EXPECT_EQ(info.Time, c.time);
    EXPECT_EQ(info.SceneName, c.scene);
    EXPECT_EQ(errors_.size(), c.loads ? 0u : 1u);
    // The title counts on through the world: level 3 of episode 2 follows the 20 levels of episode
    // 1, and 20 + 3 = 23.
    EXPECT_EQ(log.Contains("Error loading level 23"), !c.loads);
  }
}

TEST_F(LevelDefinitionsTest, FirstElementOfTheNameCountsAndOthersAreIgnored) {
  WriteDefinitions(1, 1, R"(<Anything><Level1 LevelMode="MaxHits" Time="50" Extra="y"><Child/>text</Level1>)"
                         R"(<Level1 LevelMode="Arcade" Time="0"/><Level10 LevelMode="Arcade" Time="7"/></Anything>)");
  // The root element's name does not matter. Time 50 shows that the first Level1 was taken and not
  // the second, whose time is 0.
  LevelInfo first = DataController::Instance().GetLevelInfo(Level(10101));
  EXPECT_EQ(first.LevelMode, LevelModeEnum::MaxHits);
  EXPECT_EQ(first.Time, 50);
  EXPECT_EQ(DataController::Instance().GetLevelInfo(Level(10110)).Time, 7);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LevelDefinitionsTest, EpisodeWithoutFileFallsBackToTheFirstLevel) {
  WriteDefinitions(1, 1, R"(<Levels><Level1 LevelMode="MaxHits" Time="33" SceneName="First"/>)"
                         R"(<Level7 LevelMode="Arcade" Time="0" SceneName="Seventh"/></Levels>)");
  LevelInfo info;
  // Level 7 of episode 4 is asked for, but only episode 1 has a file. The fallback takes that
  // file's Level1 and not its Level7, so the values are 33 and "First", while world, episode and
  // level stay those of the request.
  EXPECT_TRUE(info.Load(Level(10407)));
  EXPECT_EQ(info.LevelMode, LevelModeEnum::MaxHits);
  EXPECT_EQ(info.Time, 33);
  EXPECT_EQ(info.SceneName, "First");
  EXPECT_EQ(info.World(), 1);
  EXPECT_EQ(info.Episode(), 4);
  EXPECT_EQ(info.Level(), 7);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LevelDefinitionsTest, FailuresReportTheCriticalErrorOncePerRequest) {
  // The fallback to the first level is for an episode without a file. In the first case the file
  // exists and has a Level1, yet asking for level 5 still fails.
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file for the episode, nor for the fallback
  } cases[] = {
      {"missing element", R"(<Levels><Level1 LevelMode="Arcade" Time="0"/></Levels>)"},
      {"malformed XML", R"(<Levels><Level5 LevelMode="Arcade" Time="0"</Levels>)"},
      {"empty file", ""},
      {"no fallback either", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case writes no file, so it would otherwise find the one left by the case before.
    std::filesystem::remove_all(assets_ / "Files");
    if (c.file != nullptr) WriteDefinitions(1, 1, c.file);
    errors_.clear();
    LevelInfo info = DataController::Instance().GetLevelInfo(Level(10105));
    EXPECT_EQ(info.LevelMode, LevelModeEnum::Arcade);
    EXPECT_EQ(info.Time, 0);
    EXPECT_EQ(info.SceneName, "LevelTable");
    EXPECT_EQ(info.LevelItem, &Level(10105));
    DataController::Instance().GetLevelInfo(Level(10105));
    // Two requests give two entries: a failure is not remembered, and each request reports it
    // once.
    EXPECT_EQ(errors_, (std::vector<std::string>{"5", "5"}));
  }
  // Without a handler (no menu manager yet) the error is still logged.
  DataController::SetCriticalErrorHandler(nullptr);
  test::LogCapture log;
  DataController::Instance().GetLevelInfo(Level(10105));
  EXPECT_TRUE(log.Contains("Error loading level 5"));
}

TEST_F(LevelDefinitionsTest, EveryRequestReadsTheFileAnew) {
  WriteDefinitions(1, 1, R"(<Levels><Level2 LevelMode="Arcade" Time="10" SceneName="A"/></Levels>)");
  LevelInfo first = DataController::Instance().GetLevelInfo(Level(10102));
  WriteDefinitions(1, 1, R"(<Levels><Level2 LevelMode="MaxHits" Time="20" SceneName="B"/></Levels>)");
  LevelInfo second = DataController::Instance().GetLevelInfo(Level(10102));
  // Changes the caller's own copy; the request below still answers 20 from the file.
  second.Time = 99;
  EXPECT_EQ(first.Time, 10);
  EXPECT_EQ(first.SceneName, "A");
  EXPECT_EQ(second.LevelMode, LevelModeEnum::MaxHits);
  EXPECT_EQ(second.SceneName, "B");
  EXPECT_EQ(DataController::Instance().GetLevelInfo(Level(10102)).Time, 20);
}

TEST_F(LevelDefinitionsTest, DamagedDefinitionFilesFailCleanlyOrLoadValidValues) {
  // The shipped file, damaged, in the test's own assets folder.
  std::string original = FileSystem::ReadText(previous_root_ / "Files/Levels_W1_E1.xml").value_or("");
  ASSERT_FALSE(original.empty());
  test::XmlMutator mutator(4242);
  test::LogCapture quiet;
  int loaded = 0;
  for (int i = 0; i < 300; ++i) {
    std::string text = mutator.Mutate(original);
    // Prints the case number and the damaged text on a failure, so that the input can be tried
    // again by itself.
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << text);
    WriteDefinitions(1, 1, text);
    for (int32_t id : {10101, 10108, 10120}) {
      errors_.clear();
      LevelInfo info = DataController::Instance().GetLevelInfo(Level(id));
      EXPECT_EQ(info.LevelItem, &Level(id));
      EXPECT_TRUE(info.LevelMode == LevelModeEnum::Arcade || info.LevelMode == LevelModeEnum::MaxHits);
      if (errors_.empty()) {
        ++loaded;
      } else {
        EXPECT_EQ(errors_.size(), 1u);
      }
    }
  }
  // 300 texts with three levels each make 900 requests. At least one must load and at least one
  // must fail, or the damage would have exercised just one of the two paths.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, 900);
}

TEST(LevelModeTest, ParsesNamesAndNumbersOnly) {
  // Space around the text is ignored, but space inside a name, as in "Max Hits", is not accepted.
  // Names are case-sensitive, and 0 and 1 are the numbers that give a mode.
  struct Case {
    const char* text;
    std::optional<LevelModeEnum> mode;
  } cases[] = {
      {"Arcade", LevelModeEnum::Arcade}, {"MaxHits", LevelModeEnum::MaxHits}, {"\tArcade\n", LevelModeEnum::Arcade},
      {"0", LevelModeEnum::Arcade},      {"1", LevelModeEnum::MaxHits},       {" 1 ", LevelModeEnum::MaxHits},
      {"arcade", std::nullopt},          {"MAXHITS", std::nullopt},           {"Max Hits", std::nullopt},
      {"2", std::nullopt},               {"-1", std::nullopt},                {"1.0", std::nullopt},
      {"", std::nullopt},                {"   ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LevelInfo::ParseLevelMode(c.text), c.mode);
  }
  EXPECT_EQ(ToString(LevelModeEnum::Arcade), "Arcade");
  EXPECT_EQ(ToString(LevelModeEnum::MaxHits), "MaxHits");
}

TEST(ShippedLevelDefinitionsTest, FirstEpisodeDefinesAllTwentyLevels) {
  DataController::ResetForTesting();
  std::vector<std::string> errors;
  // The handler holds a reference to the local vector, so it must not be called after this test
  // returns.
  DataController::SetCriticalErrorHandler([&](const LevelItem& level) { errors.push_back(level.Title()); });
  auto list = test::MakeCatalogue(1, 4, 20);
  // Counted so that the range check on the time can't pass merely because no level has this mode;
  // at least two are expected below.
  int max_hits = 0;
  for (LevelItem* level : list->GetWorld(1).GetEpisode(1).Levels()) {
    SCOPED_TRACE(level->ToString());
    LevelInfo info = DataController::Instance().GetLevelInfo(*level);
    EXPECT_EQ(info.SceneName, "LevelTable");
    if (level->Number() == 1) {
      EXPECT_FALSE(info.HasTimeLimit()) << "the tutorial has no time limit";
    }
    if (info.LevelMode == LevelModeEnum::MaxHits) {
      ++max_hits;
      EXPECT_GE(info.Time, 45);
      EXPECT_LE(info.Time, 90);
    }
  }
  EXPECT_GE(max_hits, 2);
  EXPECT_TRUE(errors.empty());
  DataController::ResetForTesting();
}

}  // namespace
}  // namespace vx
