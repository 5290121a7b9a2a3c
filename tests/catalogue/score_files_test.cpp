/*
 * Exercises the score files DataManager keeps for each episode, on real files in a temporary
 * folder. A result goes from a LevelItem through SaveLevelScore into Scores.xml and a .bak copy
 * beside it, and comes back through LoadEpisodeScores, usually into a second catalogue, so that a
 * value merely left in memory can't pass. Many tests damage the file in between and look at what a
 * repair leaves behind: files set aside, renamed elements, the list from TakeRepairedFiles and
 * levels marked doubtful. DataManager is a single instance which the base fixture resets around
 * each test; within a test its state carries over from one load to the next.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "platform/core/file_system.h"

#include <sys/stat.h>

#include <algorithm>

namespace vx {
namespace {

using test::MakeCatalogue;

// Adds direct access to the files on disk, so that a test can damage them or inspect them without
// going through DataManager.
class ScoreFilesTest : public test::DataFolderTest {
 protected:
  // The file as the case gives it, with no copy beside it.
  void WriteScores(int world, int episode, const std::string& text) {
    ASSERT_TRUE(FileSystem::WriteTextAtomic(ScoreFile(world, episode), text));
    // A copy left by an earlier save could otherwise be used to restore the file, and the text
    // under test would not be judged by itself.
    std::filesystem::remove(CopyFile(world, episode));
  }
  std::filesystem::path CopyFile(int world, int episode) {
    std::filesystem::path copy = ScoreFile(world, episode);
    // += appends to the file name itself, giving Scores.xml.bak; /= would have made a path inside
    // a folder called Scores.xml.
    return copy += ".bak";
  }
  // A file that can't be read gives an empty text, so a comparison with the expected content fails
  // instead of the test crashing.
  std::string ReadScores(int world, int episode) { return FileSystem::ReadText(ScoreFile(world, episode)).value_or(""); }
  // Files kept aside next to the episode's score file.
  std::vector<std::filesystem::path> SetAsideFiles(int world, int episode) {
    std::vector<std::filesystem::path> out;
    // The iterator throws when the episode's folder does not exist, so call this only after a
    // save, a load or WriteScores has created it. Only the start of the name is compared, which
    // allows several kept files with different endings.
    for (const auto& entry : std::filesystem::directory_iterator(ScoreFile(world, episode).parent_path()))
      if (entry.path().filename().string().find("Scores.xml.broken") == 0) out.push_back(entry.path());
    return out;
  }
};

// The values come in the order of SetScore: score, stars, tries, hits. In the file Stars stands
// before Score, so take care when copying numbers from one to the other.
void ExpectResult(const LevelItem& level, int32_t score, int32_t stars, int32_t tries, int32_t hits) {
  EXPECT_EQ(level.Score(), score) << level.ToString();
  EXPECT_EQ(level.Stars(), stars) << level.ToString();
  EXPECT_EQ(level.Tries(), tries) << level.ToString();
  EXPECT_EQ(level.Hits(), hits) << level.ToString();
}

TEST_F(ScoreFilesTest, FirstSaveCreatesTheEpisodeFileInTheStoredFormat) {
  auto list = MakeCatalogue();
  LevelItem* level = list->FindLevel(10203);
  level->SetScore(1200, 3, 4, 0);
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*level, false));

  EXPECT_EQ(DataManager::ScoreFilePath(1, 2), dir_.path() / "World1/Episode2/Scores.xml");
  std::string text = ReadScores(1, 2);
  // rfind with position 0 tests whether the text starts with the declaration; a byte-order mark in
  // front of it would fail here.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "Levels");
  EXPECT_STREQ(root.attribute("Ver").value(), "1");
  pugi::xml_node element = root.first_child();
  EXPECT_STREQ(element.name(), "Level3");
  // Levels without a result get no element, so Level3 stands alone although the episode has 20
  // levels.
  EXPECT_FALSE(element.next_sibling());
  // Attributes in their creation order, in decimal, then the check of the four values.
  std::vector<std::string> names, values;
  for (pugi::xml_attribute a : element.attributes()) {
    names.push_back(a.name());
    values.push_back(a.value());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Stars", "Score", "Tries", "Hits", "Check"}));
  // Drops the value of Check, so the test does not depend on how it is computed, only on its
  // presence as the last attribute.
  values.resize(4);
  EXPECT_EQ(values, (std::vector<std::string>{"3", "1200", "4", "0"}));
  // Saving a result of episode 2 must not create a file for episode 1.
  EXPECT_FALSE(FileSystem::Exists(ScoreFile(1, 1)));
}

TEST_F(ScoreFilesTest, SavingAgainOverwritesOnlyThatLevelsValues) {
  auto list = MakeCatalogue();
  LevelItem* third = list->FindLevel(10103);
  LevelItem* first = list->FindLevel(10101);
  third->SetScore(900, 3, 2, 0);
  first->SetScore(300, 1, 6, 0);
  // Level 3 is saved before level 1 on purpose, so that the order of writing differs from the
  // order of the numbers.
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*third, false));
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*first, false));
  third->SetScore(100, 1, 9, 2);  // a lower score is stored all the same: the caller decides
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*third, false));

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(ReadScores(1, 1).c_str()));
  pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.first_child().name(), "Level3") << "elements keep the order they were first written";
  // Two elements after three saves: the second save of level 3 changed its element in place and
  // did not append another.
  EXPECT_EQ(std::distance(root.children().begin(), root.children().end()), 2);
  EXPECT_EQ(root.child("Level3").attribute("Score").as_int(), 100);
  EXPECT_EQ(root.child("Level3").attribute("Tries").as_int(), 9);
  EXPECT_EQ(root.child("Level1").attribute("Score").as_int(), 300);

  // A new catalogue starts with zeros, so what it holds after the load can only have come from the
  // file.
  auto reread = MakeCatalogue();
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
  ExpectResult(*reread->FindLevel(10101), 300, 1, 6, 0);
  ExpectResult(*reread->FindLevel(10102), 0, 0, 0, 0);
  ExpectResult(*reread->FindLevel(10103), 100, 1, 9, 2);  // read past the level without a result
}

TEST_F(ScoreFilesTest, ReadingToleratesMissingElementsAndMalformedAttributes) {
  // A value that can't be read becomes 0 and gives a warning, while the others of the same level
  // are kept. Score="99999999999" doesn't fit 32 bits and reads as 0 beside its 2 stars;
  // Stars="1.5" reads as 0 beside its score of 9. A level without an element is normal and gives
  // no warning.
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::vector<int32_t>> expected;  // score, stars, tries, hits of levels 1..n
    bool warns;
  } cases[] = {
      {"a gap does not stop the reading",
       R"(<Levels Ver="1"><Level1 Stars="3" Score="10" Tries="1" Hits="0"/><Level2 Stars="2" Score="20" Tries="2" Hits="0"/>)"
       R"(<Level4 Stars="1" Score="40" Tries="4" Hits="0"/></Levels>)",
       {{10, 3, 1, 0}, {20, 2, 2, 0}, {0, 0, 0, 0}, {40, 1, 4, 0}}, false},
      {"a malformed score keeps every other value",
       R"(<Levels Ver="1"><Level1 Stars="3" Score="10" Tries="1" Hits="0"/><Level2 Stars="2" Score="lots" Tries="5" Hits="5"/>)"
       R"(<Level3 Stars="1" Score="30" Tries="3" Hits="1"/></Levels>)",
       {{10, 3, 1, 0}, {0, 2, 5, 5}, {30, 1, 3, 1}}, true},
      {"missing attribute", R"(<Levels><Level1 Stars="2" Score="15"/><Level2 Stars="1" Score="5" Tries="1" Hits="1"/></Levels>)",
       {{15, 2, 0, 0}, {5, 1, 1, 1}}, true},
      {"elements out of order, root name and extras ignored",
       R"(<Other><Level2 Hits="0" Tries="2" Score="20" Stars="2"/><Junk/><Level1 Stars="1" Score="10" Tries="1" Hits="0" X="y"/></Other>)",
       {{10, 1, 1, 0}, {20, 2, 2, 0}}, false},
      {"byte-order mark, declaration and indentation",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Levels Ver=\"1\">\r\n\t<Level1\n\t  Stars=\"3\"\n"
       "\t  Score=\"77\"\n\t  Tries=\"2\"\n\t  Hits=\"0\" />\r\n</Levels>\r\n",
       {{77, 3, 2, 0}}, false},
      {"fractional and overflowing values",
       R"(<Levels><Level1 Stars="1.5" Score="9"/><Level2 Stars="2" Score="99999999999" Tries="1" Hits="1"/></Levels>)",
       {{9, 0, 0, 0}, {0, 2, 1, 1}}, true},
      {"first duplicate counts",
       R"(<Levels><Level1 Stars="1" Score="11" Tries="1" Hits="1"/><Level1 Stars="3" Score="33" Tries="3" Hits="3"/></Levels>)",
       {{11, 1, 1, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScores(1, 1, c.file);
    auto list = MakeCatalogue();
    // Made anew for each case, so a warning from one case can't count for the next.
    test::LogCapture log;
    // True even for files with unreadable values: the answer tells that the file was read, and the
    // log tells what was wrong with it.
    EXPECT_TRUE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(1)));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const auto& e = c.expected[i];
      ExpectResult(list->GetWorld(1).GetEpisode(1).GetLevel(static_cast<int>(i + 1)), e[0], e[1], e[2], e[3]);
    }
    EXPECT_EQ(!log.Warnings().empty(), c.warns);
  }
}

TEST_F(ScoreFilesTest, WriterOutputIsReadBackAndPreservesForeignLayout) {
  // A file in another layout (byte-order mark, tabs, different declaration) is updated in place.
  WriteScores(1, 1, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Levels Ver=\"1\">\n\t<Level1 Stars=\"2\" Score=\"50\" "
                    "Tries=\"3\" Hits=\"0\" Note=\"kept\"/>\n</Levels>\n");
  auto list = MakeCatalogue();
  // Level1 has no Check attribute here. It is accepted as it stands, so files without checks still
  // load.
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(1)));
  LevelItem* second = list->FindLevel(10102);
  second->SetScore(70, 3, 1, 0);
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*second, false));
  std::string text = ReadScores(1, 1);
  // The layout around the elements is not kept: the byte-order mark and the old declaration give
  // way to the writer's own. An attribute the reader doesn't know, such as Note, survives.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
  EXPECT_NE(text.find("Note=\"kept\""), std::string::npos);

  auto reread = MakeCatalogue();
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
  ExpectResult(*reread->FindLevel(10101), 50, 2, 3, 0);
  ExpectResult(*reread->FindLevel(10102), 70, 3, 1, 0);
}

TEST_F(ScoreFilesTest, MissingFileAnswersFalseAndKeepsValues) {
  auto list = MakeCatalogue();
  LevelItem* level = list->FindLevel(10301);
  level->SetScore(5, 1, 1, 1);
  // False means that there was nothing to read. The values set above must stay, so a caller can't
  // take the load for a reset to zero.
  EXPECT_FALSE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(3)));
  ExpectResult(*level, 5, 1, 1, 1);
  // Computing the path creates the folders, reading included.
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "World1/Episode3"));
}

TEST_F(ScoreFilesTest, UnparseableFileIsSetAsideAndRewrittenWithWhatCanStillBeRead) {
  // Cut short in the middle of Level3, with Level4 intact after a damaged stretch.
  const std::string broken = "<Levels Ver=\"1\"><Level1 Stars=\"3\" Score=\"10\" Tries=\"1\" Hits=\"0\"/>"
                             "<Level2 Stars=\"2\" Score=\"20\" Tries=\"2\" Hits=\"0\"/>\x01\x02<<"
                             "<Level4 Stars=\"1\" Score=\"40\" Tries=\"4\" Hits=\"1\"/><Level3 Stars=\"1\" Sc";
  WriteScores(1, 1, broken);
  auto list = MakeCatalogue();
  {
    test::LogCapture log;
    EXPECT_TRUE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(1)));
    // Level3 counts among the four although the text breaks off inside it, because its stars come
    // before the cut.
    EXPECT_TRUE(log.Contains("4 results could still be read"));
  }
  ExpectResult(*list->FindLevel(10101), 10, 3, 1, 0);
  ExpectResult(*list->FindLevel(10102), 20, 2, 2, 0);
  ExpectResult(*list->FindLevel(10103), 0, 1, 0, 0);  // the stars before the cut
  ExpectResult(*list->FindLevel(10104), 40, 1, 4, 1);
  // Taking the list also empties it, hence the second call finds nothing. Later checks in a test
  // rely on that to see new repairs only.
  EXPECT_EQ(DataManager::Instance().TakeRepairedFiles(), std::vector<std::filesystem::path>{ScoreFile(1, 1)});
  EXPECT_TRUE(DataManager::Instance().TakeRepairedFiles().empty()) << "told once";
  auto aside = SetAsideFiles(1, 1);
  ASSERT_EQ(aside.size(), 1u);
  // The kept file holds the damaged text byte for byte, so nothing is lost if the salvage missed
  // something.
  EXPECT_EQ(FileSystem::ReadText(aside[0]).value_or(""), broken);

  // The repaired file reads the same without any further repair.
  auto reread = MakeCatalogue();
  // A repair has to leave a file that passes the next load, or the player would be told of it at
  // every start.
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
  ExpectResult(*reread->FindLevel(10104), 40, 1, 4, 1);
  EXPECT_TRUE(DataManager::Instance().TakeRepairedFiles().empty());

  // Garbage with nothing readable: set aside, nothing read, false.
  WriteScores(1, 2, "\x01\x02 not xml <<<");
  // The answer is false because no result came out of it, yet the text is still set aside and not
  // dropped.
  EXPECT_FALSE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(2)));
  EXPECT_EQ(SetAsideFiles(1, 2).size(), 1u);
}

// One damaged byte in one value of a level costs that value at most, never the level's whole result.
TEST_F(ScoreFilesTest, AByteDamagedInOneValueKeepsEveryOtherValueOfTheLevel) {
  const std::string intact = R"(<Levels Ver="1"><Level1 Stars="3" Score="3074" Tries="4" Hits="2"/>)"
                             R"(<Level2 Stars="2" Score="900" Tries="7" Hits="0"/></Levels>)";
  // Offsets count from the T of Tries="4": the name fills 0 to 4, the equals sign is at 5, the
  // quotes are at 6 and 8 and the digit is at 7. Searching with the value included picks level 1,
  // since level 2 has 7 tries.
  const size_t tries = intact.find("Tries=\"4\"");
  struct Case {
    const char* name;
    size_t at;
    char byte;
    std::vector<int32_t> level1;  // score, stars, tries, hits
  } cases[] = {
      {"the digit", tries + 7, 'x', {3074, 3, 0, 2}},
      {"the opening quote (no XML any more)", tries + 6, '#', {3074, 3, 0, 2}},
      {"the closing quote", tries + 8, '#', {3074, 3, 0, 2}},
      {"the equals sign", tries + 5, ' ', {3074, 3, 0, 2}},
      {"the name", tries + 1, 'X', {3074, 3, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the intact text each time, so that exactly one byte is wrong in a case.
    std::string damaged = intact;
    damaged[c.at] = c.byte;
    WriteScores(1, 1, damaged);
    auto list = MakeCatalogue();
    test::LogCapture log;
    EXPECT_TRUE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(1)));
    ExpectResult(*list->FindLevel(10101), c.level1[0], c.level1[1], c.level1[2], c.level1[3]);
    ExpectResult(*list->FindLevel(10102), 900, 2, 7, 0);
    // Some of these texts are still well-formed XML, others are not, but each counts as one
    // repaired file. Taking the list here also clears it for the next case.
    EXPECT_EQ(DataManager::Instance().TakeRepairedFiles().size(), 1u);
  }
}

// The check finds a changed value; the copy written beside the file puts it right.
TEST_F(ScoreFilesTest, AChangedValueIsFoundByItsCheckAndRestoredFromTheCopy) {
  auto list = MakeCatalogue();
  list->FindLevel(10101)->SetScore(3074, 3, 4, 2);
  list->FindLevel(10102)->SetScore(900, 2, 7, 0);
  for (int32_t id : {10101, 10102}) {
    ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*list->FindLevel(id), false));
  }
  const std::string saved = ReadScores(1, 1);
  // The copy must equal the file after the last save, not lag one save behind, or a restore would
  // lose level 2.
  ASSERT_EQ(FileSystem::ReadText(CopyFile(1, 1)).value_or(""), saved);
  std::string changed = saved;
  // The new text has the same length, is valid XML and holds a plausible score, so nothing but the
  // Check attribute can give the change away.
  changed.replace(changed.find("3074"), 4, "1074");
  // Written directly and not through WriteScores, which would delete the copy that this test
  // needs.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(ScoreFile(1, 1), changed));
  {
    auto reread = MakeCatalogue();
    test::LogCapture log;
    ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
    ExpectResult(*reread->FindLevel(10101), 3074, 3, 4, 2);
    EXPECT_TRUE(log.Contains("restored from the copy"));
    EXPECT_EQ(DataManager::Instance().TakeRepairedFiles().size(), 1u);
    // A value confirmed by the copy leaves no doubt, so the server need not be asked about it.
    EXPECT_TRUE(DataManager::Instance().DoubtfulLevels().empty());
  }
  // The file is mended on disk; the changed element is kept aside under a name nothing reads.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(ReadScores(1, 1).c_str()));
  EXPECT_EQ(doc.document_element().child("Level1").attribute("Score").as_int(), 3074);
  EXPECT_EQ(doc.document_element().child("UnreadLevel1").attribute("Score").as_int(), 1074);

  // With the copy changed the same way, the values are kept as they read and the level is left
  // for the game server to confirm.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(ScoreFile(1, 1), changed));
  // Now both files hold 1074 with a Check made for 3074, and neither can vouch for the other.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(CopyFile(1, 1), changed));
  auto doubtful = MakeCatalogue();
  test::LogCapture log;
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(doubtful->GetWorld(1).GetEpisode(1)));
  ExpectResult(*doubtful->FindLevel(10101), 1074, 3, 4, 2);
  ExpectResult(*doubtful->FindLevel(10102), 900, 2, 7, 0);
  EXPECT_TRUE(DataManager::Instance().IsDoubtful(1, 1, 1));
  EXPECT_FALSE(DataManager::Instance().IsDoubtful(1, 1, 2));
  // ...which the merge asks of the server.
  test::RecordingServer server;
  test::RecordingLedger ledger(10103);
  doubtful->SynchroProgressWithCloud(server, ledger);
  // Looks for this one call anywhere in the list; what else the merge sends is not examined here.
  EXPECT_NE(std::find(server.calls.begin(), server.calls.end(), "GetMyScore 1 1 1"), server.calls.end());
}

TEST_F(ScoreFilesTest, ALostOrForeignScoreFileIsRestoredFromItsCopy) {
  auto list = MakeCatalogue();
  list->FindLevel(10203)->SetScore(1200, 3, 4, 0);
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*list->FindLevel(10203), false));
  const std::string saved = ReadScores(1, 2);
  // Deleted; then a FIFO, then a link to an endless device where the file was.
  for (const char* what : {"deleted", "fifo", "device"}) {
    SCOPED_TRACE(what);
    // Clears what the round before left. For the link this removes the link itself, not the device
    // it points to.
    std::filesystem::remove(ScoreFile(1, 2));
    // Opening a FIFO to read waits until somebody writes, and /dev/zero never ends. A load that
    // treated either as an ordinary file would hang, so the file's type has to be found out before
    // reading.
    if (std::string(what) == "fifo") {
      ASSERT_EQ(::mkfifo(ScoreFile(1, 2).c_str(), 0644), 0);
    }
    if (std::string(what) == "device") std::filesystem::create_symlink("/dev/zero", ScoreFile(1, 2));
    auto reread = MakeCatalogue();
    test::LogCapture log;
    ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(2)));
    ExpectResult(*reread->FindLevel(10203), 1200, 3, 4, 0);
    EXPECT_EQ(DataManager::Instance().TakeRepairedFiles().size(), 1u) << "the player is told";
    EXPECT_EQ(ReadScores(1, 2), saved);
  }
  // Three rounds leave two files aside, since the deleted file left nothing to keep.
  EXPECT_EQ(SetAsideFiles(1, 2).size(), 2u) << "the FIFO and the link are kept aside";
  // With neither the file nor a copy, a FIFO in the file's place is set aside and the save works.
  std::filesystem::remove(ScoreFile(1, 2));
  // The copy has to go too, otherwise the save could start from it. The result still comes from
  // the first catalogue, so the file ends up with the same bytes as before.
  std::filesystem::remove(CopyFile(1, 2));
  ASSERT_EQ(::mkfifo(ScoreFile(1, 2).c_str(), 0644), 0);
  test::LogCapture log;
  EXPECT_TRUE(DataManager::Instance().SaveLevelScore(*list->FindLevel(10203), false));
  EXPECT_EQ(ReadScores(1, 2), saved);
}

TEST_F(ScoreFilesTest, AnElementThatCannotBeReadIsNeverWrittenOver) {
  // Two kinds of damage: Levex2 has a wrong letter in its name, and the score 3O of Level3 ends in
  // the letter O, not a zero.
  WriteScores(1, 1,
              R"(<Levels Ver="1"><Level1 Stars="3" Score="10" Tries="1" Hits="0"/><Levex2 Stars="2" Score="20" Tries="2" Hits="0"/>)"
              R"(<Level3 Stars="2" Score="3O" Tries="2" Hits="0"/><Level4 Stars="1" Score="40" Tries="4" Hits="0"/><Junk/></Levels>)");
  auto list = MakeCatalogue();
  {
    test::LogCapture log;
    ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(1)));
  }
  ExpectResult(*list->FindLevel(10104), 40, 1, 4, 0);  // read past the damaged ones
  EXPECT_EQ(DataManager::Instance().TakeRepairedFiles().size(), 1u);
  // The progress rules then give levels 2 and 3 a token; the damaged elements keep their values.
  for (int32_t id : {10102, 10103}) {
    list->FindLevel(id)->SetScore(1, 1, 1, 1);
    // Without the renaming done by the load, this save would land on the damaged element of level
    // 3 and wipe out the only trace of its score.
    ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*list->FindLevel(id), false));
  }
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(ReadScores(1, 1).c_str()));
  pugi::xml_node root = doc.document_element();
  EXPECT_EQ(root.child("UnreadLevex2").attribute("Score").as_int(), 20);
  // Compared as text, because reading it as a number would hide the letter.
  EXPECT_STREQ(root.child("UnreadLevel3").attribute("Score").value(), "3O");
  EXPECT_EQ(root.child("Level3").attribute("Score").as_int(), 1);
  EXPECT_EQ(root.child("Level4").attribute("Score").as_int(), 40);
  EXPECT_TRUE(root.child("Junk")) << "elements that hold no result are kept as they are";
  // And the next start finds nothing more to repair.
  auto reread = MakeCatalogue();
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
  // The elements renamed with Unread must not count as damage again, or each load would report
  // another repair.
  EXPECT_TRUE(DataManager::Instance().TakeRepairedFiles().empty());
  ExpectResult(*reread->FindLevel(10103), 1, 1, 1, 1);
}

TEST_F(ScoreFilesTest, DuplicatesBehindADamagedElementNeverHideTheNextSave) {
  // Found by the score-file fuzz target: the saved result came back as the repair's copy.
  WriteScores(1, 1, R"(<Levels Ver="1"><Level1 Stars="3" Score="12x"/><Level1 Stars="1" Tries="2"/></Levels>)");
  auto list = MakeCatalogue();
  {
    test::LogCapture log;
    ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(1)));
  }
  LevelItem* first = list->FindLevel(10101);
  // Both elements are called Level1, and the file's first one of a name is the one that counts.
  // The saved 4321 therefore has to go where the next load looks first, with no leftover in front
  // of it.
  first->SetScore(4321, 2, 3, 1);
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*first, false));
  auto reread = MakeCatalogue();
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
  ExpectResult(*reread->FindLevel(10101), 4321, 2, 3, 1);
}

TEST_F(ScoreFilesTest, DeeplyNestedFileIsRefusedAndSavesStayLinear) {
  std::string deep = "<Levels Ver=\"1\"><Level1 Stars=\"3\" Score=\"10\" Tries=\"1\" Hits=\"0\"/>";
  // The closing tags are added in a loop of their own, so the text is well-formed and depth is the
  // one thing wrong with it.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  deep += "</Levels>";
  WriteScores(1, 1, deep);
  auto list = MakeCatalogue();
  test::LogCapture log;
  // Refused as XML, so what can be read is salvaged: Level1 survives, the nesting does not.
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(list->GetWorld(1).GetEpisode(1)));
  EXPECT_TRUE(log.Contains("nested deeper than"));
  ExpectResult(*list->FindLevel(10101), 10, 3, 1, 0);
  list->FindLevel(10102)->SetScore(20, 2, 2, 0);
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*list->FindLevel(10102), false));
  // The nesting alone takes 700,000 bytes, at 3 + 4 for each of 100,000 levels. Under 400 bytes
  // means that none of it was written back.
  EXPECT_LT(ReadScores(1, 1).size(), 400u);

  // Nesting within the limit is kept, and written with no indentation inside it.
  std::string nested = "<Levels Ver=\"1\"><Keep>";
  for (int i = 0; i < 60; ++i) nested += "<a>";
  for (int i = 0; i < 60; ++i) nested += "</a>";
  nested += "</Keep></Levels>";
  WriteScores(1, 2, nested);
  list->FindLevel(10201)->SetScore(5, 1, 1, 0);
  // No load of episode 2 comes first, so the save itself has to read the existing file and carry
  // Keep over.
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*list->FindLevel(10201), false));
  std::string saved = ReadScores(1, 2);
  EXPECT_NE(saved.find("<a><a><a>"), std::string::npos) << saved;
  // With one tab per level, 60 levels would add more than 3,500 characters, growing with the
  // square of the depth. The margin of 200 leaves room for the declaration and the new element but
  // not for that.
  EXPECT_LT(saved.size(), nested.size() + 200);
}

TEST_F(ScoreFilesTest, FailedSavesAreKeptAndWrittenOnALaterTry) {
  auto list = MakeCatalogue();
  LevelItem* level = list->FindLevel(10105);
  level->SetScore(70, 3, 2, 0);
  test::RecordingServer server;
  // The manager goes on using this pointer for later uploads, and the server is a local that is
  // gone before TearDown resets the manager. No save may follow once the test body has ended.
  DataManager::Instance().SetProgressServer(&server);
  // A folder where the temporary file goes: the write fails as on a full disk.
  std::filesystem::create_directories(ScoreFile(1, 1).string() + ".tmp/x");
  test::LogCapture log;
  EXPECT_FALSE(DataManager::Instance().SaveLevelScore(*level, true));
  EXPECT_EQ(DataManager::Instance().PendingSaves(), 1u);
  // The result is the number of saves still waiting, so 0 further down means that everything was
  // written.
  EXPECT_EQ(DataManager::Instance().RetryFailedSaves(), 1u) << "still failing";
  EXPECT_TRUE(server.calls.empty());
  std::filesystem::remove_all(ScoreFile(1, 1).string() + ".tmp");
  EXPECT_EQ(DataManager::Instance().RetryFailedSaves(), 0u);
  auto reread = MakeCatalogue();
  ASSERT_TRUE(DataManager::Instance().LoadEpisodeScores(reread->GetWorld(1).GetEpisode(1)));
  ExpectResult(*reread->FindLevel(10105), 70, 3, 2, 0);
  // The wish to upload is kept with the waiting save. The two failed tries sent nothing, and the
  // one that worked sends the score exactly once.
  EXPECT_EQ(server.calls, (std::vector<std::string>{"SaveLevelScore 10105 70"})) << "uploaded once saved";
}

TEST_F(ScoreFilesTest, SaveOverAnUnparseableFileKeepsItAside) {
  const std::string broken = "not xml at all <<<";
  WriteScores(1, 2, broken);
  auto list = MakeCatalogue();
  LevelItem* level = list->FindLevel(10207);
  level->SetScore(60, 2, 3, 0);
  test::LogCapture log;
  test::RecordingServer server;
  DataManager::Instance().SetProgressServer(&server);
  // Nothing was loaded before, so the save meets the broken text itself. It sets the text aside,
  // writes a new file and still answers true and uploads.
  EXPECT_TRUE(DataManager::Instance().SaveLevelScore(*level, true));
  EXPECT_TRUE(log.Contains("kept aside"));
  auto aside = SetAsideFiles(1, 2);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(FileSystem::ReadText(aside[0]).value_or(""), broken);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"SaveLevelScore 10207 60"}));
}

TEST_F(ScoreFilesTest, CrashDuringSaveLeavesThePreviousFileWhole) {
  auto list = MakeCatalogue();
  LevelItem* level = list->FindLevel(10101);
  level->SetScore(100, 2, 2, 0);
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(*level, false));
  std::string before = ReadScores(1, 1);

  test::RecordingServer server;
  DataManager::Instance().SetProgressServer(&server);
  level->SetScore(999, 3, 1, 0);
  test::LogCapture log;
  FileSystem::SimulateCrashBeforeRename(true);
  // EXPECT and not ASSERT: a failing ASSERT would leave the test before the switch is turned off
  // again, and it would stay on for later tests.
  EXPECT_FALSE(DataManager::Instance().SaveLevelScore(*level, true));
  FileSystem::SimulateCrashBeforeRename(false);
  // The new text reaches the file's name only by the rename, so stopping before it leaves the old
  // file untouched.
  EXPECT_EQ(ReadScores(1, 1), before);
  EXPECT_TRUE(server.calls.empty()) << "a failed save uploads nothing";
}

TEST_F(ScoreFilesTest, UploadHappensOnlyWhenAskedAndAClientExists) {
  auto list = MakeCatalogue();
  LevelItem* level = list->FindLevel(10102);
  level->SetScore(80, 2, 2, 0);
  EXPECT_TRUE(DataManager::Instance().SaveLevelScore(*level, true));  // no client: saved, not uploaded
  test::RecordingServer server;
  DataManager::Instance().SetProgressServer(&server);
  EXPECT_TRUE(DataManager::Instance().SaveLevelScore(*level, false));
  // Also shows that the first save, made with no client, is not uploaded later when a client
  // appears.
  EXPECT_TRUE(server.calls.empty());
  EXPECT_TRUE(DataManager::Instance().SaveLevelScore(*level, true));
  EXPECT_EQ(server.calls, (std::vector<std::string>{"SaveLevelScore 10102 80"}));
}

TEST_F(ScoreFilesTest, ResultsNamedByNumbersGoToTheFileNotTheCatalogue) {
  auto list = MakeCatalogue();
  // The three numbers are world, episode and level; the values follow in the order score, stars,
  // tries, hits.
  ASSERT_TRUE(DataManager::Instance().SaveLevelScore(SimpleLevelItem{1, 3, 2}, 450, 2, 5, 0));
  // The catalogue is not updated by this overload. A level that is already loaded keeps its old
  // values until the episode is read again.
  EXPECT_EQ(list->FindLevel(10302)->Score(), 0);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(ReadScores(1, 3).c_str()));
  EXPECT_EQ(doc.document_element().child("Level2").attribute("Score").as_int(), 450);
  EXPECT_EQ(doc.document_element().child("Level2").attribute("Tries").as_int(), 5);

  test::LogCapture log;
  // A unique number has two digits each for episode and level, so level 100 of episode 1 would
  // give 10000 + 100 + 100 = 10200 and run into episode 2. The largest 32-bit world number would
  // overflow in the same sum.
  for (SimpleLevelItem bad : {SimpleLevelItem{0, 1, 1}, SimpleLevelItem{1, 0, 1}, SimpleLevelItem{1, 1, 0},
                              SimpleLevelItem{1, 1, 100}, SimpleLevelItem{-4, 1, 1}, SimpleLevelItem{INT32_MAX, 1, 1}})
    EXPECT_FALSE(DataManager::Instance().SaveLevelScore(bad, 1, 1, 1, 1));
  // Working out a score file's path creates its folders, so the numbers have to be refused before
  // that happens.
  EXPECT_FALSE(FileSystem::Exists(dir_ / "World0"));
  EXPECT_FALSE(log.Warnings().empty());
}

TEST_F(ScoreFilesTest, PlaceholderLevelsAreNeverWritten) {
  auto list = MakeCatalogue();
  test::LogCapture log;
  // GetLevel counts from 1, and 0 gives a placeholder that stands for no level. Saving it must
  // fail and leave no file behind.
  EXPECT_FALSE(DataManager::Instance().SaveLevelScore(list->GetWorld(1).GetEpisode(1).GetLevel(0), false));
  EXPECT_FALSE(FileSystem::Exists(ScoreFile(1, 1)));
}

TEST_F(ScoreFilesTest, StartupReadsEveryEpisodeThenComputesStatuses) {
  WriteScores(1, 1, "<Levels>" + [] {
    std::string all;
    // All 20 levels need a result here, because a single unplayed one would leave the episode
    // unfinished.
    for (int n = 1; n <= 20; ++n)
      all += "<Level" + std::to_string(n) + " Stars=\"1\" Score=\"10\" Tries=\"1\" Hits=\"0\"/>";
    return all;
  }() + "</Levels>");
  WriteScores(1, 2, R"(<Levels><Level1 Stars="2" Score="20" Tries="1" Hits="0"/></Levels>)");
  auto list = MakeCatalogue();
  DataManager::Instance().LoadWorldsProgressFromLocalStorage(*list);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(1).Status(), ItemStatus::Played);
  // 20 levels with a score of 10 each make 200.
  EXPECT_EQ(list->GetWorld(1).GetEpisode(1).Score(), 200);
  EXPECT_EQ(list->FindLevel(10201)->Status(), ItemStatus::Played);
  // Level 1 of episode 2 is played, which opens level 2. The episode itself is then available but
  // not finished, so episode 3 stays locked.
  EXPECT_EQ(list->FindLevel(10202)->Status(), ItemStatus::Available);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(2).Status(), ItemStatus::Available);
  EXPECT_EQ(list->GetWorld(1).GetEpisode(3).Status(), ItemStatus::Locked);
}

}  // namespace
}  // namespace vx
