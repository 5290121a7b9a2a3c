#include "platform/console/ui_commands.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_test_fixture.h"

namespace vx {
namespace {

using nlohmann::json;

class UiCommandsTest : public test::UiFixture {
 protected:
  UiCommandsTest() : context{engine, console, [this](int n) { Frames(n); }, 1.0 / 60.0} {
    UiCommands::Register(context);
    // The scene is built around the cases below. The menu entries have different vertical offsets
    // so that they do not cover each other, QuitButton is switched off, and both help panels hold
    // a CloseButton so that the bare name is ambiguous.
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "MainMenu", "components": [{"type": "RectTransform"}, {"type": "Panel"}], "children": [
        {"name": "PlayButton", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
          {"type": "Button"}], "children": [{"name": "PlayButtonText", "components": [{"type": "Text", "text": "Jouer"}]}]},
        {"name": "QuitButton", "components": [{"type": "RectTransform", "anchoredPosition": [0, -200]}, {"type": "Image"},
          {"type": "Button", "interactable": false}]},
        {"name": "Music", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200]}, {"type": "Image"},
          {"type": "Toggle"}]},
        {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, 350]}, {"type": "Slider"}]},
        {"name": "Search", "components": [{"type": "RectTransform", "anchoredPosition": [0, -350]}, {"type": "Image"},
          {"type": "InputField", "characterLimit": 12}]}]},
      {"name": "Help1", "active": false, "components": [{"type": "RectTransform"}, {"type": "Panel"}], "children": [
        {"name": "CloseButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
      {"name": "Help2", "active": false, "components": [{"type": "RectTransform"}, {"type": "Panel"}], "children": [
        {"name": "CloseButton", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
      {"name": "QuickMessagePanel", "active": false, "components": [{"type": "Panel", "noticeTemplate": true}]}
    ]}]})");
    // Counts real clicks, so a test can tell a tap that reached the button from one that was only
    // answered.
    Get<Button>("PlayButton")->onClick.AddListener([this] { ++plays; });
  }
  json Run(const std::string& line) { return json::parse(console.Execute(line)); }

  Console console;
  ConsoleContext context;
  int plays = 0;
};

TEST_F(UiCommandsTest, TapPressesAndReleasesThroughTheHitTesting) {
  json answer = Run("tap MainMenu/PlayButton");
  // The answer gives the full path from the root, even when the command used a shorter one.
  EXPECT_EQ(answer, (json{{"ok", true}, {"path", "UI/MainMenu/PlayButton"}}));
  EXPECT_EQ(plays, 1);
  Run("tap PlayButtonText");  // the caption: its button is what the finger uses
  EXPECT_EQ(plays, 2);
}

TEST_F(UiCommandsTest, ReachAnswersThePointATapUsesWithoutTouching) {
  json answer = Run("reach PlayButton");
  ASSERT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["path"], "UI/MainMenu/PlayButton");
  const Rect r = Get<RectTransform>("PlayButton")->screenRect();
  EXPECT_FLOAT_EQ(answer["screen"][0].get<float>(), r.Center().x);
  EXPECT_FLOAT_EQ(answer["screen"][1].get<float>(), r.Center().y);
  EXPECT_EQ(plays, 0);
  // A finger touching that point presses the button, as the console's own tap does.
  Input& input = engine.System<Input>();
  input.FeedTouch(TouchPhase::Began, r.Center(), 5);
  Frames(1);
  input.FeedTouch(TouchPhase::Ended, r.Center(), 5);
  Frames(1);
  EXPECT_EQ(plays, 1);
  EXPECT_NE(Run("reach QuitButton")["error"].get<std::string>().find("is not interactable"), std::string::npos);
  EXPECT_NE(Run("reach Help1/CloseButton")["error"].get<std::string>().find("is hidden"), std::string::npos);
}

TEST_F(UiCommandsTest, TapRefusesWhatAFingerCannotUse) {
  // The lookup includes hidden elements: a hidden button is found and then refused as hidden, and
  // two hidden buttons are enough to make a name ambiguous. MainMenu has no control of its own and
  // gets the same answer as a disabled button.
  struct Case {
    std::string line;
    std::string error_part;
  } cases[] = {
      {"tap NoSuchButton", "no element matches 'NoSuchButton'"},
      {"tap Help1/CloseButton", "is hidden"},
      {"tap QuitButton", "is not interactable"},
      {"tap MainMenu", "is not interactable"},
      {"tap CloseButton", "ambiguous: UI/Help1/CloseButton, UI/Help2/CloseButton"},
      {"tap", "usage"},
  };
  for (const Case& c : cases) {
    json answer = Run(c.line);
    EXPECT_EQ(answer["ok"], false) << c.line;
    EXPECT_NE(answer["error"].get<std::string>().find(c.error_part), std::string::npos) << answer.dump();
  }
  // Covered by a panel on top (still fading in): the finger would land on it, so the tap says so.
  engine.System<PanelService>().ShowPanel("Help1", "Pellam");
  // Neither button has an offset, so at 400 x 400 this one spreads over the 200 x 80 PlayButton
  // beneath it.
  Get<RectTransform>("Help1/CloseButton")->SetSizeDelta({400, 400});
  // A panel counts as visible while it fades in, so the refusal below comes from the cover.
  EXPECT_EQ(Run("get Help1/CloseButton")["visible"], true);
  json covered = Run("tap PlayButton");
  EXPECT_NE(covered["error"].get<std::string>().find("covered by UI/Help1/CloseButton"), std::string::npos)
      << covered.dump();
  // None of the refused taps may have clicked the button on the way.
  EXPECT_EQ(plays, 0);
}

TEST_F(UiCommandsTest, GetAnswersWithTheConsoleKeys) {
  json play = Run("get PlayButton");
  // The whole object is compared, so an added or lost key fails too. The text comes from the child
  // caption, and value is null because a button holds none.
  EXPECT_EQ(play, (json{{"ok", true}, {"path", "UI/MainMenu/PlayButton"}, {"active", true}, {"visible", true},
                        {"interactable", true}, {"text", "Jouer"}, {"value", nullptr}}));
  json close = Run("get Help1/CloseButton");
  // The button is not marked inactive itself. It takes that from its parent Help1.
  EXPECT_EQ(close["active"], false);
  EXPECT_EQ(close["visible"], false);
  EXPECT_EQ(Run("get QuitButton")["interactable"], false);
  json caption = Run("get PlayButtonText");
  // Null means that the element cannot be interactive at all, unlike false for a control that is
  // switched off.
  EXPECT_EQ(caption["interactable"], nullptr);
  EXPECT_EQ(caption["text"], "Jouer");
  // The type follows the control: a number for a slider, true or false for a toggle.
  EXPECT_EQ(Run("get Volume")["value"], 0.0);
  EXPECT_EQ(Run("get Music")["value"], false);
}

TEST_F(UiCommandsTest, ToggleSlideAndTypeActOnTheirElements) {
  std::vector<std::string> searches;
  Get<InputField>("Search")->onValueChanged.AddListener([&](const std::string& t) { searches.push_back(t); });
  EXPECT_EQ(Run("toggle Music")["path"], "UI/MainMenu/Music");
  EXPECT_TRUE(Get<Toggle>("Music")->isOn());
  EXPECT_EQ(Run("slide Volume 0.25")["ok"], true);
  EXPECT_FLOAT_EQ(Get<Slider>("Volume")->value(), 0.25f);
  // A value the slider would not take is refused, not answered as set.
  EXPECT_EQ(Run("slide Volume 9")["ok"], false);
  // The scene gives the slider no range of its own, and both 9 and -0.5 are outside what it
  // accepts. The check below shows that the earlier 0.25 stays.
  EXPECT_EQ(Run("slide Volume -0.5")["ok"], false);
  EXPECT_FLOAT_EQ(Get<Slider>("Volume")->value(), 0.25f);
  // The listener puts the old value back, without notifying so that it does not call itself again.
  // The command must therefore read the slider after setting it: it finds 0.25 where 0.75 was
  // asked for and answers false.
  Get<Slider>("Volume")->onValueChanged.AddListener([&](float) { Get<Slider>("Volume")->SetValueWithoutNotify(0.25f); });
  EXPECT_EQ(Run("slide Volume 0.75")["ok"], false) << "a slider that refused the value";
  EXPECT_EQ(Run(R"(type Search "an éclair and more")")["ok"], true);
  // The limit counts characters and not bytes: é takes two bytes, so these 12 characters are 13
  // bytes.
  EXPECT_EQ(Get<InputField>("Search")->text(), "an éclair an");  // cut at 12 characters
  // The text arrives as one change, not one for each character.
  EXPECT_EQ(searches, std::vector<std::string>{"an éclair an"});

  // These name an element of the wrong kind or give a word for a number.
  EXPECT_EQ(Run("toggle PlayButton")["ok"], false);
  EXPECT_EQ(Run("slide PlayButton 1")["ok"], false);
  EXPECT_EQ(Run("slide Volume loud")["ok"], false);
  EXPECT_EQ(Run("type Music x")["ok"], false);
}

TEST_F(UiCommandsTest, ATappedFieldTakesTheKeyboardUntilATouchElsewhere) {
  auto* search = Get<InputField>("Search");
  std::vector<std::string> ended;
  search->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  Run("tap Search");
  EXPECT_TRUE(search->isFocused());
  EXPECT_EQ(ui().focusedField(), search);
  search->Append("Niño");
  search->Backspace();
  // One tap does two things: it takes the focus away, which ends the edit once with the final
  // text, and it still clicks the button.
  Run("tap PlayButton");
  EXPECT_FALSE(search->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Niñ"});
  EXPECT_EQ(plays, 1);
}

TEST_F(UiCommandsTest, FindPanelsAndNotices) {
  // Where tap refuses a shared name, find lists every match, hidden ones included.
  EXPECT_EQ(Run("find CloseButton")["paths"], (json{"UI/Help1/CloseButton", "UI/Help2/CloseButton"}));
  // No match gives an empty list, so a caller can loop over the answer without a special case.
  EXPECT_EQ(Run("find Nothing")["paths"], json::array());
  PanelService& service = engine.System<PanelService>();
  service.ShowPanel("Help2", "Pellam");
  service.ShowPanel("Help1", "Pellam");
  // Follows the order of showing, with the latest last: Help2 comes before Help1 although the
  // scene lists them the other way round. MainMenu is there without a call because it is active
  // from the start.
  EXPECT_EQ(Run("panels")["panels"], (json{"MainMenu", "Help2", "Help1"}));
  service.PushNotice("QuickMessagePanel", 2.5f, true, "", "Level 5 unlocked", "");
  // The outer braces make a list with one object. The answer names the template and the message
  // but leaves out the duration.
  EXPECT_EQ(Run("notices")["notices"], (json{{{"template", "QuickMessagePanel"}, {"message", "Level 5 unlocked"}}}));
}

}  // namespace
}  // namespace vx
