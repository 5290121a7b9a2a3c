/*
 * Boots the shipped main scene and checks that its help pages and menus match what the code
 * expects of them. Captions are applied to the whole scene and read back by page path, the pages
 * are opened to see that their fields are active, and the help pictures are looked up by name. The
 * last test changes the screen size and compares the button rectangles with the screen edges.
 */
#include <gtest/gtest.h>

#include <string>

#include "flow/game_fixture.h"
#include "menus/localized_texts.h"
#include "platform/input/input.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace vx::test {
namespace {

// The shipped main scene, booted to the main menu.
class MainSceneCaptionsTest : public GameFixture {
 protected:
  // GoogleTest makes a new fixture for each test, so every test starts from a freshly booted main
  // menu.
  MainSceneCaptionsTest() { BootToMainMenu(); }
};

TEST_F(MainSceneCaptionsTest, EveryHelpFieldOnItsPageGetsItsEnglishText) {
  struct Case {
    const char* page;
    const char* field;
    const char* english;
  };
  const Case cases[] = {
      {"Help1", "Help1Title", "Help"},
      {"Help1", "Help1Text", "Push the ball towards the hole"},
      {"Help2", "Help2Title", "Help"},
      {"Help2", "Help2Text", "There is a limited number of balls"},
      {"Help3", "Help3Title", "Help"},
      {"Help3", "Help3TextRetry", "Use this button to restart the level"},
      {"Help3", "Help3TextPause", "Pause the game at any time and show the game menu"},
      {"Help3", "Help3TextLogin", "Sign in to synchronize your progress and challenge your friends"},
      {"Help3", "Help3TextCoins", "You can buy some extra balls when they run out"},
      {"Help4", "Help4Title", "Help"},
      {"Help4", "Help4TextElements", "You will find levels with helpers, traps and barriers."},
      {"Help4", "Help4TextArrow", "Arrows"},
      {"Help4", "Help4TextBarrier", "Barriers"},
      {"Help4", "Help4TextBlackHoles", "Black Holes"},
      {"Help4", "Help4TextSpinner", "Rotators"},
      {"Help4", "Help4TextSwitch", "Switches"},
      {"Help4", "Help4TextTrap", "Traps"},
  };
  // Spanish first, so that English has to overwrite what is there.
  LocalizedTexts::ApplyMainSceneCaptions(engine, InterfaceLanguage::Spanish, false);
  LocalizedTexts::ApplyMainSceneCaptions(engine, InterfaceLanguage::English, false);
  for (const Case& c : cases) {
    const std::string path = std::string(c.page) + "/" + c.field;
    EXPECT_EQ(TextOf(path), c.english) << path;
    // The search by bare name covers the whole UI, so a result of one means that the element on
    // its page is the only one to get this caption.
    EXPECT_EQ(ui().FindElements(c.field).size(), 1u) << c.field << " is written to one element only";
  }
  // Each page shows its fields when it opens.
  for (const Case& c : cases) {
    panels().ShowPanel(c.page, "Pellam");
    // activeInHierarchy also needs the page and its parents to be active, so a field that is on
    // inside a hidden page would fail.
    GameObject* o = Element(std::string(c.page) + "/" + c.field);
    EXPECT_TRUE(o && o->activeInHierarchy()) << c.field;
  }
}

TEST_F(MainSceneCaptionsTest, HelpPagesOneToFourShowTheirPictures) {
  for (int page = 1; page <= 4; ++page) {
    const std::string name = "Help" + std::to_string(page);
    // For page 1 the path is "Help1/Help1Picture". A missing element and an element without a
    // UiImage both end as null and stop the test below.
    GameObject* o = Element(name + "/" + name + "Picture");
    UiImage* image = o ? o->GetComponent<UiImage>() : nullptr;
    ASSERT_NE(image, nullptr) << name;
    EXPECT_TRUE(image->HasPicture()) << name;
  }
}

TEST_F(MainSceneCaptionsTest, MenusAndHelpFitPortraitTallAndLandscapeScreens) {
  struct Screen {
    int width, height;
  };
  // Two of the paths below are buttons of this page, so it is opened along with the main menu.
  panels().ShowPanel("Help1", "Pellam");
  for (Screen screen : {Screen{768, 1024}, Screen{720, 1280}, Screen{1024, 768}, Screen{1600, 900}}) {
    engine.System<Input>().FeedScreen(screen.width, screen.height);
    // The new size needs frames to reach the layout, so the rectangles are read only after these
    // have run.
    Advance(0.5);
    for (const char* path : {"MainMenu/PlayButton", "MainMenu/QuitButtonOnMain", "MainMenu/PrivacyButton",
                             "MainMenu/CreditsButton", "MainMenu/ShareButton", "Help1/CloseButton", "Help1/NextButton"}) {
      GameObject* o = Element(path);
      ASSERT_NE(o, nullptr) << path;
      const Rect r = ui().ScreenRectOf(*o);
      const std::string where = std::string(path) + " on " + std::to_string(screen.width) + "x" +
                                std::to_string(screen.height);
      EXPECT_GE(r.x, 0) << where;
      EXPECT_GE(r.y, 0) << where;
      // On the 768x1024 screen a button that starts at x 700 may be at most 68 wide. Touching the
      // edge is allowed.
      EXPECT_LE(r.x + r.width, static_cast<float>(screen.width)) << where;
      EXPECT_LE(r.y + r.height, static_cast<float>(screen.height)) << where;
    }
  }
}

}  // namespace
}  // namespace vx::test
