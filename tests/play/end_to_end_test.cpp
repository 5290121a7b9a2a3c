// A whole first level: set up, help closed, a swipe computed for the hole played through real
// physics, won, the completed dialog with its stars, the result in the episode's score file.
// Then the same through the game program and its console.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "platform/core/file_system.h"
#include "play/play_back.h"
#include "play/play_fixture.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

// Plays level 10101 by two routes. The fixture test steps the game frame by frame, so it can look
// at the dialog between two stars; the console test, built only when VENDRIX_GAME_PROGRAM is
// defined, sends text commands and reads JSON answers. Both follow the same order: the help panel
// has to be closed before the state is Playing, the aim is worked out from the open hole's
// position, and the score file is read last, because the result is written only some time after
// the win.
class FirstLevelTest : public PlayFixture {
 protected:
  // An element that is not found counts as not shown. Each star is expected true in at least one
  // row of the table below, which also proves that its name exists.
  bool Shown(std::string_view name) {
    GameObject* o = ui().FindElement(name);
    return o != nullptr && o->activeInHierarchy();
  }
};

TEST_F(FirstLevelTest, SwipeIntoTheHoleWinsWithStarsAndAScoreFile) {
  BootToMainMenu();
  PlayLevel(10101);
  Advance(0.5);
  ASSERT_TRUE(IsVisible("Help1"));
  EXPECT_EQ(Run("tap Help1/CloseButton")["ok"], true);
  Advance(0.5);
  ASSERT_EQ(Gc().CurState(), States::Playing);

  HoleAI* hole = OpenHole(ColorEnum::Blue);
  ASSERT_NE(hole, nullptr);
  const Vec3 at = hole->transform().position();
  ShootToward(at.x, at.z);
  EXPECT_EQ(Gc().Tries(), 1);
  // At most 300 single frames, stopping on the frame of the win so that the wait for the dialog
  // starts there.
  for (int i = 0; i < 60 * 5 && !Gc().IsLevelFinished(); ++i) Frames(1);
  ASSERT_TRUE(Gc().IsLevelFinished()) << "the ball did not drop into the hole";
  EXPECT_EQ(Gc().CurState(), States::Finished);
  EXPECT_TRUE(Table().OpenHoles().empty());

  // 1.2 s later the result is recorded and the dialog opens; its stars follow one by one.
  for (int i = 0; i < 120 && !IsVisible("LevelCompletedMsg"); ++i) Frames(1);
  ASSERT_TRUE(IsVisible("LevelCompletedMsg"));
  const double opened = Now();
  // The times come in pairs 0.05 s either side of 0.2, 0.8 and 1.2 s, so a star that comes early
  // or late fails. They must ascend, since the clock only runs forward.
  struct Step {
    double at;
    bool star1, star2, star3;
  } steps[] = {{0.15, false, false, false}, {0.25, true, false, false}, {0.75, true, false, false},
               {0.85, true, true, false},   {1.15, true, true, false},  {1.25, true, true, true}};
  for (const Step& s : steps) {
    while (Now() - opened < s.at) Frames(1);
    EXPECT_EQ(Shown("LevelCompletedStar1"), s.star1) << s.at;
    EXPECT_EQ(Shown("LevelCompletedStar2"), s.star2) << s.at;
    EXPECT_EQ(Shown("LevelCompletedStar3"), s.star3) << s.at;
  }

  // One colour, one shot, nine balls left, no clock: 1100 + 9 x 500 - 1 x 100, three stars.
  LevelItem* level = Level(10101);
  EXPECT_EQ(level->Score(), 5500);
  EXPECT_EQ(level->Stars(), 3);
  EXPECT_EQ(level->Tries(), 1);
  std::optional<std::string> text = FileSystem::ReadText(data_dir / "World1" / "Episode1" / "Scores.xml");
  ASSERT_TRUE(text.has_value());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text->c_str()));
  // Level 10101 is Level1 in the folder of World1 and Episode1. A missing child gives an empty
  // node, which tests as false.
  pugi::xml_node saved = doc.document_element().child("Level1");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.attribute("Score").as_int(), 5500);
  EXPECT_EQ(saved.attribute("Stars").as_int(), 3);
  EXPECT_EQ(saved.attribute("Tries").as_int(), 1);
  // as_int() also gives 0 for a missing attribute, so this holds whether Hits is written as 0 or
  // left out.
  EXPECT_EQ(saved.attribute("Hits").as_int(), 0);
}

#ifdef VENDRIX_GAME_PROGRAM

TEST(ConsolePlayTest, ScriptPlaysTheFirstLevelFromTheMainMenuToAWin) {
  TempDir dir;
  GameProgram game(ConsoleOn(dir / "data"));
  ASSERT_EQ(game.Ask("advance 8")["ok"], true);
  // Two bare strings make a JSON array, and the comparison covers order and length, so no other
  // panel may be listed.
  ASSERT_EQ(game.Ask("panels")["panels"], nlohmann::json({"Background", "MainMenu"}));
  ASSERT_EQ(game.Ask("level 10101")["level"], 10101);
  game.Ask("advance 2");
  EXPECT_EQ(game.Ask("state")["scene"], "LevelTable");
  ASSERT_EQ(game.Ask("panels")["panels"], nlohmann::json({"Help1"}));
  ASSERT_EQ(game.Ask("tap Help1/CloseButton")["ok"], true);
  game.Ask("advance 1");
  nlohmann::json play = game.Ask("play");
  ASSERT_EQ(play["state"], "Playing") << play.dump();
  ASSERT_EQ(play["holes"].size(), 1u);
  // A copy, because play is assigned again after the shot.
  const nlohmann::json hole = play["holes"][0];
  const nlohmann::json aim = game.Ask("aim " + hole["x"].dump() + " " + hole["z"].dump());
  ASSERT_EQ(aim["ok"], true) << aim.dump();
  // Accepts whole numbers as well as fractions and writes fixed notation with six decimals, never
  // an exponent.
  const auto word = [](const nlohmann::json& v) { return std::to_string(v.get<double>()); };
  const nlohmann::json swipe = game.Ask("swipe " + word(aim["from"][0]) + " " + word(aim["from"][1]) + " " +
                                        word(aim["to"][0]) + " " + word(aim["to"][1]) + " 0.2");
  ASSERT_EQ(swipe["ok"], true) << swipe.dump();
  game.Ask("advance 5");
  play = game.Ask("play");
  EXPECT_EQ(play["finished"], true) << play.dump();
  EXPECT_EQ(play["tries"], 1);
  EXPECT_EQ(play["holes"][0]["open"], false);
  EXPECT_GE(play["score"].get<int>(), 100) << play.dump();
  EXPECT_EQ(game.Ask("state")["level"], 10101);
  const nlohmann::json file = game.Ask("file World1/Episode1/Scores.xml");
  ASSERT_TRUE(file["text"].is_string()) << file.dump();
  // Matches raw text, so Stars has to be the first attribute; the closing quote rules out values
  // such as 30.
  EXPECT_NE(file["text"].get<std::string>().find("<Level1 Stars=\"3\""), std::string::npos) << file.dump();
  EXPECT_EQ(game.Ask("quit")["ok"], true);
  EXPECT_EQ(game.Finish(), 0);
}

#endif

}  // namespace
}  // namespace vx::test
