// A panel over another takes every input meant for the one below: touches on its backdrop, the
// keys' focus and Escape. Walks every pair of panels the game can have open at once, in the
// main menu and in a level, and plays the podium's way from a paused level's levels panel as a
// player did when it went wrong.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "flow/game_fixture.h"
#include "menus/share_sheet_panel.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace vx::test {
namespace {

bool Inside(const GameObject& object, const GameObject& ancestor) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

class ModalPanelsTest : public GameFixture {
 protected:
  ModalPanelsTest() { BootToMainMenu(); }

  void Settle() { Advance(0.4); }
  Input& input() { return engine.System<Input>(); }
  void TapAt(Vec2 p) {
    input().FeedTouch(TouchPhase::Began, p, 0);
    Frames(1);
    input().FeedTouch(TouchPhase::Ended, p, 0);
    Frames(2);
  }
  void Press(InputButton b) {
    input().FeedButton(b, true);
    Frames(1);
    input().FeedButton(b, false);
    Frames(1);
  }
  // The part of the screen a player sees as "lower": a panel, or the playing screen of a level.
  GameObject* Root(const std::string& name) { return name == "HUD" ? Element("PlayingCanvas") : Element(name); }
  void ShowLayer(const std::string& name) {
    if (name == "SharePanel") ShareSheetPanel::Show(ShareRequest{"Look at this", "Vendrix", {}});
    else if (name != "HUD") panels().ShowPanel(name, "Pellam");
  }
  // Every control of the lower layer counts what reaches it.
  int Watch(GameObject& lower) {
    int used = 0;
    for (Selectable* s : lower.GetComponentsInChildren<Selectable>()) {
      if (auto* b = dynamic_cast<Button*>(s)) b->onClick.AddListener([this] { ++reached_; });
      if (auto* t = dynamic_cast<Toggle*>(s)) t->onValueChanged.AddListener([this](bool) { ++reached_; });
      if (auto* sl = dynamic_cast<Slider*>(s)) sl->onValueChanged.AddListener([this](float) { ++reached_; });
      ++used;
    }
    return used;
  }

  // Lower, then upper, shown; then the touches, the focus and Escape aimed at the lower one.
  void CheckPair(const std::string& lower_name, const std::string& upper_name) {
    SCOPED_TRACE(upper_name + " over " + lower_name);
    ShowLayer(lower_name);
    Settle();
    ShowLayer(upper_name);
    Settle();
    ASSERT_TRUE(IsVisible(upper_name));
    GameObject* lower = Root(lower_name);
    GameObject* upper = Element(upper_name);
    ASSERT_TRUE(lower && upper);
    reached_ = 0;
    Watch(*lower);
    const std::vector<std::string> before = Visible();

    // Touches: at every control of the lower layer the upper one is hit; where that is its
    // backdrop (nothing to use) a real tap is made and must change nothing.
    const Rect screen{0, 0, 768, 1024};
    int checked = 0;
    for (Selectable* s : lower->GetComponentsInChildren<Selectable>()) {
      if (!s->IsInteractable() || !ui().IsShown(s->gameObject())) continue;
      const Vec2 p = ui().ScreenRectOf(s->gameObject()).Center();
      if (!screen.Contains(p)) continue;
      ++checked;
      GameObject* hit = ui().HitTest(p);
      ASSERT_NE(hit, nullptr) << s->gameObject().Path() << ": nothing takes the touch there";
      EXPECT_FALSE(Inside(*hit, *lower)) << s->gameObject().Path() << " takes a touch under " << upper_name;
      Selectable* handler = UiSystem::HandlerOf(hit);
      if (handler == nullptr || !handler->IsInteractable()) {
        TapAt(p);
        ++backdrop_taps_;
      }
    }
    // (The level's playing screen hides its controls while a panel pauses the level.)
    if (lower_name != "HUD") {
      EXPECT_GT(checked, 0) << lower_name << " shows no control to aim at";
    }
    EXPECT_EQ(reached_, 0) << "a tap on " << upper_name << "'s backdrop reached " << lower_name;
    EXPECT_EQ(Visible(), before) << "a tap on the backdrop changed the panels";

    // The keys' focus stays in the upper panel.
    FocusNavigator& focus = engine.System<FocusNavigator>();
    for (int i = 0; i < 12; ++i) {
      Press(InputButton::Next);
      if (Selectable* f = focus.focused()) {
        EXPECT_FALSE(Inside(f->gameObject(), *lower)) << "Tab reached " << f->gameObject().Path();
      }
    }
    // Escape is the upper panel's: the lower one stays, and a paused level stays paused.
    input().FeedEscapeKey();
    Frames(1);
    Settle();
    EXPECT_EQ(reached_, 0) << "Escape reached " << lower_name;
    if (lower_name != "HUD") {
      EXPECT_TRUE(IsVisible(lower_name)) << "Escape over " << upper_name << " closed " << lower_name;
    }
    if (lower_name == "GamePausedMenu") {
      EXPECT_EQ(engine.time().timeScale(), 0) << "Escape over " << upper_name << " resumed the level";
    }
    // Back to where the walk started.
    for (const std::string& name : {upper_name, lower_name})
      if (name != "HUD") panels().HidePanel(name, "Pellam");
    panels().ResetBackKeyLock();
    Settle();
    ui().SetFocusedField(nullptr);
  }

  int reached_ = 0;
  int backdrop_taps_ = 0;  // real taps made on backdrops over a lower control
};

TEST_F(ModalPanelsTest, NoInputReachesThePanelUnderAnotherInTheMenus) {
  const std::pair<std::string, std::string> pairs[] = {
      {"MainMenu", "LevelsPanel"},         {"MainMenu", "SettingsPanel"},  {"MainMenu", "CreditsPanel"},
      {"MainMenu", "PrivacyPanel"},        {"CreditsPanel", "PrivacyPanel"}, {"MainMenu", "ShareGamePanel"},
      {"ShareGamePanel", "SocialPanel"},   {"SocialPanel", "InvitableFriendsPanel"},
      {"ShareGamePanel", "SharePanel"},    {"SocialPanel", "SharePanel"},  {"MainMenu", "RateUsPanel"},
      {"MainMenu", "Help1"},               {"LevelsPanel", "UnlockLevelPanel"}, {"LevelsPanel", "PodiumPanel"},
      {"LevelsPanel", "MsgBoxPanel"},      {"MainMenu", "MsgBoxPanel"},    {"MainMenu", "ErrorPanel"},
      {"SettingsPanel", "MsgBoxPanel"},    {"InvitableFriendsPanel", "MsgBoxPanel"}};
  for (const auto& [lower, upper] : pairs) CheckPair(lower, upper);
  EXPECT_GT(backdrop_taps_, 20);
}

TEST_F(ModalPanelsTest, NoInputReachesThePanelUnderAnotherInALevel) {
  game().LoadLevel(Level(10101));
  for (int i = 0; i < 600 && !IsVisible("Help1"); ++i) Frames(1);
  ASSERT_EQ(Ask("tap Help1/CloseButton")["ok"], true);
  Settle();
  ASSERT_EQ(engine.time().timeScale(), 1) << "the level plays";
  // Over the playing screen, with the level running or frozen as each panel has it.
  for (const std::string upper : {"RetryMsg", "LevelCompletedMsg", "BuyBalls", "ConfirmMsg", "Help1"})
    CheckPair("HUD", upper);
  game().PauseGame();
  Settle();
  ASSERT_TRUE(IsVisible("GamePausedMenu"));
  CheckPair("HUD", "GamePausedMenu");
  for (const std::string upper : {"SettingsPanel", "LevelsPanel", "Help1", "MsgBoxPanel"}) {
    game().PauseGame();
    Settle();
    CheckPair("GamePausedMenu", upper);
  }
  EXPECT_GT(backdrop_taps_, 10);
}

// The way a player found: in a level, P, Levels, level 1's podium, then a click beside the
// podium's window, over where the levels panel's back arrow was, and Escape.
TEST_F(ModalPanelsTest, ThePodiumOverAPausedLevelsLevelsPanelKeepsThePauseMenuAwayUntilItCloses) {
  game().LoadLevel(Level(10101));
  for (int i = 0; i < 600 && !IsVisible("Help1"); ++i) Frames(1);
  ASSERT_EQ(Ask("tap Help1/CloseButton")["ok"], true);
  Settle();
  Press(InputButton::Pause);
  Settle();
  ASSERT_EQ(Ask("tap LevelsButtonOnPlaying")["ok"], true);
  Settle();
  ASSERT_EQ(Visible(), (std::vector<std::string>{"Background", "LevelsPanel"}));
  const Vec2 back_arrow = ui().ScreenRectOf(*Element("LevelsPanel/BackButton")).Center();
  ASSERT_EQ(Ask("tap Level1/PodiumRectButton")["ok"], true);
  Settle();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Background", "PodiumPanel"}))
      << "the pause menu came back under the podium";
  TapAt(back_arrow);
  Settle();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Background", "PodiumPanel"}));
  EXPECT_EQ(engine.time().timeScale(), 0);

  // Escape closes the podium (not the pause menu under it), and the levels panel is back.
  input().FeedEscapeKey();
  Frames(1);
  Settle();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Background", "LevelsPanel"}));
  EXPECT_EQ(engine.time().timeScale(), 0);
  // Leaving the levels panel goes back to the pause menu it was opened from, not the main menu.
  input().FeedEscapeKey();
  Frames(1);
  Settle();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Background", "GamePausedMenu"}));
  EXPECT_FALSE(IsVisible("MainMenu"));
  EXPECT_EQ(engine.time().timeScale(), 0);
}

}  // namespace
}  // namespace vx::test
