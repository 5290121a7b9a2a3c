#pragma once
// The play fixture booted to the main menu, with level 1 won as a new player wins it: reads the
// help for a while, closes it, waits, shoots; the first win's coins message is passed.
#include <gtest/gtest.h>

#include <sstream>

#include "play/play_fixture.h"

namespace vx::test {

class FirstLevelFixture : public PlayFixture {
 protected:
  FirstLevelFixture() { BootToMainMenu(); }

  void WinTheFirstLevel() {
    PlayLevel(10101);
    Advance(2);
    ASSERT_EQ(Run("tap Help1/CloseButton")["ok"], true);
    Advance(1.5);
    const nlohmann::json aim = Run("aim 0 -9");
    ASSERT_EQ(aim["ok"], true) << aim.dump();
    std::ostringstream swipe;
    swipe << "swipe " << aim["from"][0] << " " << aim["from"][1] << " " << aim["to"][0] << " " << aim["to"][1] << " 0.2";
    ASSERT_EQ(Run(swipe.str())["ok"], true);
    for (int i = 0; i < 60 * 10 && !IsVisible("LevelCompletedMsg"); ++i) Frames(1);
    ASSERT_TRUE(IsVisible("LevelCompletedMsg"));
    Advance(1);
    if (IsVisible("MsgBoxPanel")) Run("tap MsgBoxPanel/OkButton");  // the first win's coins
    Advance(0.5);
  }
};

}  // namespace vx::test
