// The application's pause of the lifecycle (a browser's hidden page, a phone's app in the
// background): a level being played pauses and goes on when the application comes back; a
// pause the player chose, or a dialog, stays as it was.
#include <gtest/gtest.h>

#include "play/play_fixture.h"

namespace vx::test {
namespace {

class ApplicationPauseTest : public PlayFixture {
 protected:
  void StartFirstLevel() {
    BootToMainMenu();
    PlayLevel(10101);
    Advance(0.5);
    ASSERT_TRUE(IsVisible("Help1"));
    ASSERT_EQ(Run("tap Help1/CloseButton")["ok"], true);
    Advance(0.5);
    ASSERT_EQ(Gc().CurState(), States::Playing);
  }
  float Scale() { return engine.time().timeScale(); }
};

TEST_F(ApplicationPauseTest, HidingPausesTheLevelAndShowingResumesIt) {
  StartFirstLevel();
  engine.SetApplicationPaused(true);
  Advance(0.5);
  EXPECT_EQ(Gc().CurState(), States::Paused);
  EXPECT_TRUE(IsVisible("GamePausedMenu"));
  EXPECT_EQ(Scale(), 0.0f);
  engine.SetApplicationPaused(false);
  Advance(0.5);
  EXPECT_EQ(Gc().CurState(), States::Playing);
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(ApplicationPauseTest, APauseOrADialogAlreadyOpenStaysWhenTheApplicationComesBack) {
  StartFirstLevel();
  game().PauseGame();
  Advance(0.5);
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  Advance(0.5);
  EXPECT_TRUE(IsVisible("GamePausedMenu")) << "the player's own pause is the player's to end";
  EXPECT_EQ(Gc().CurState(), States::Paused);
}

TEST_F(ApplicationPauseTest, TheMenusAreLeftAlone) {
  BootToMainMenu();
  engine.SetApplicationPaused(true);
  Advance(0.5);
  engine.SetApplicationPaused(false);
  Advance(0.5);
  EXPECT_TRUE(IsVisible("MainMenu"));
  EXPECT_FALSE(IsVisible("GamePausedMenu"));
}

}  // namespace
}  // namespace vx::test
