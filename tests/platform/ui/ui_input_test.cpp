/*
 * Checks how touches reach buttons, toggles and sliders, and how their state shows in the draw
 * list. Each fixture loads a scene from JSON; the tests then feed taps or single touch phases and
 * read what the listeners recorded. A touch goes to the topmost element that takes touches,
 * decided by the sort order of the canvas and then by the order in the tree. Hit testing works on
 * the layout rectangles, while the draw list also carries the pressed scale and the tint.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_image.h"
#include "support/log_capture.h"
#include "ui_test_fixture.h"

namespace vx {
namespace {

// Two overlapping buttons on one canvas (the later one on top), a third under a second canvas
// that is drawn above although it was created first.
constexpr std::string_view kScene = R"({"objects": [
  {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
    {"name": "Overlay", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [100, 100],
      "anchoredPosition": [0, -300]}, {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
      {"type": "Button", "actions": ["Say:play"]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
       "sizeDelta": [0, 0]}, {"type": "Text", "text": "Jouer"}]}]},
    {"name": "Under", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [0, 200]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Cover", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [0, 200]},
      {"type": "Button"}]},
    {"name": "Low", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [0, -300]},
      {"type": "Image"}, {"type": "Button"}]}
  ]}]})";

class UiInputTest : public test::UiFixture {
 protected:
  UiInputTest() {
    // The part before the colon picks the action and the part after it is the argument, so
    // "Say:play" on the button Play is recorded as "Play:play".
    ui().RegisterAction("Say", [this](Component& sender, std::string_view arg) {
      said.push_back(sender.gameObject().name() + ":" + std::string(arg));
    });
    Load(kScene);
    // The listeners copy the pointer, not the text; that holds because string literals last as
    // long as the program.
    for (const char* name : {"Play", "Cover", "Under", "Low", "Overlay"})
      Get<Button>(name)->onClick.AddListener([this, name] { clicks.push_back(name); });
  }
  std::vector<std::string> clicks;
  std::vector<std::string> said;
};

TEST_F(UiInputTest, PressAndReleaseOnTheSameButtonClicksIt) {
  TapCentre("Play/Label");  // the label takes no touches: the button under it does
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
  EXPECT_EQ(said, (std::vector<std::string>{"Play:play"}));  // the data file's action ran first

  // Pressed on one button and released on another: neither is clicked.
  Tap(ScreenRect("Play").Center(), ScreenRect("Low").Center());
  // The count is still 1 from the first tap, so neither Play nor Low was clicked.
  EXPECT_EQ(clicks.size(), 1u);
  // A tap on nothing clicks nothing.
  Tap({5, 5});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiInputTest, AButtonHeldDownIsDrawnPressedInAndComesBackWhenReleased) {
  // Gives the rectangle in which an element is drawn, which may differ from its layout rectangle.
  // ADD_FAILURE is used because the ASSERT macros return without a value and can't stand in a
  // function that returns a Rect.
  auto drawn = [this](std::string_view path) {
    const UiGraphic* graphic = Find(path)->GetComponent<UiGraphic>();
    for (const UiDrawItem& item : ui().DrawList())
      if (item.graphic == graphic) return item.screen;
    ADD_FAILURE() << path << " not drawn";
    return Rect{};
  };
  const Rect button = drawn("Play"), label = drawn("Play/Label"), other = drawn("Low");
  // The touch is begun and ended by separate calls with a frame between them, so that the held
  // state can be looked at.
  engine.System<Input>().FeedTouch(TouchPhase::Began, button.Center());
  Frames(1);
  // The button and what is on it shrink around the button's centre; the rest stays.
  const Rect held = drawn("Play"), held_label = drawn("Play/Label");
  // Width times kPressedScale with the same centre means that the button shrinks evenly from all
  // sides.
  EXPECT_NEAR(held.width, button.width * UiSystem::kPressedScale, 0.01f);
  EXPECT_NEAR(held.Center().x, button.Center().x, 0.01f);
  EXPECT_NEAR(held.Center().y, button.Center().y, 0.01f);
  // The label is scaled by the button's factor, so the text keeps its proportion to the button.
  EXPECT_NEAR(held_label.height, label.height * UiSystem::kPressedScale, 0.01f);
  EXPECT_EQ(drawn("Low"), other);
  EXPECT_EQ(ScreenRect("Play"), button) << "hit testing keeps the real rectangle";
  engine.System<Input>().FeedTouch(TouchPhase::Ended, button.Center());
  Frames(1);
  // One frame after the release the rectangle is exactly the old one, with no trace of the scale.
  EXPECT_EQ(drawn("Play"), button);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(UiInputTest, TheTopmostElementTakesTheTouch) {
  // Under and Cover have the same place and size, and the later one in the tree wins. Cover has no
  // image, yet its button takes the touch.
  TapCentre("Cover");  // drawn above "Under"
  EXPECT_EQ(clicks, (std::vector<std::string>{"Cover"}));
  // Overlay covers the same area as Low. It comes earlier in the data, so tree order alone would
  // favour Low; the sort order of 5 puts its canvas in front.
  Find("Overlay")->SetActive(true);  // on the canvas of higher sort order, over "Low"
  TapCentre("Low");
  EXPECT_EQ(clicks, (std::vector<std::string>{"Cover", "Overlay"}));
}

TEST_F(UiInputTest, HiddenOrNonInteractableButtonsDoNothing) {
  Get<Button>("Cover")->SetInteractable(false);
  TapCentre("Cover");  // the touch stops on it: the button under it gets nothing either
  Find("Play")->SetActive(false);
  Tap({384, 512});
  // This switches off the whole component, where SetInteractable leaves it enabled but refusing
  // clicks.
  Get<Button>("Low")->SetEnabled(false);
  TapCentre("Low");
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(Get<Button>("Cover")->IsInteractable());

  // A button that turns non-interactable between press and release does not click.
  Find("Play")->SetActive(true);
  engine.System<Input>().FeedTouch(TouchPhase::Began, ScreenRect("Play").Center());
  Frames(1);
  // Whether a click counts is decided at the release, so a good press is not enough.
  Get<Button>("Play")->SetInteractable(false);
  engine.System<Input>().FeedTouch(TouchPhase::Ended, ScreenRect("Play").Center());
  Frames(1);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiInputTest, ClickActionsCanBeClearedAndUnknownNamedActionsWarn) {
  auto* play = Get<Button>("Play");
  // Takes away the fixture's listener as well, which is why "Play" is missing from the clicks
  // below.
  play->onClick.RemoveAllListeners();
  play->onClick.AddListener([this] { clicks.push_back("again"); });
  play->SetActions({"Nobody.Listens"});
  test::LogCapture log;
  TapCentre("Play");
  EXPECT_EQ(clicks, (std::vector<std::string>{"again"}));
  // An unknown action leads to a warning, and the listeners still run.
  EXPECT_TRUE(log.Contains("no action named 'Nobody.Listens'"));
}

class UiControlsTest : public test::UiFixture {
 protected:
  UiControlsTest() {
    // English starts on, and its Check image follows its state. The slider runs from 10 to 60, and
    // its Fill is stretched over the part up to the value.
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Languages", "components": [{"type": "ToggleGroup"}]},
      {"name": "English", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0]}, {"type": "Image"},
        {"type": "Toggle", "isOn": true, "group": {"ref": "Languages"}, "graphic": {"ref": "English/Check"}}],
       "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
      {"name": "French", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0]}, {"type": "Image"},
        {"type": "Toggle", "group": {"ref": "Languages"}}]},
      {"name": "Force", "components": [{"type": "RectTransform", "sizeDelta": [400, 40], "anchoredPosition": [0, -200]},
        {"type": "Image"}, {"type": "Slider", "minValue": 10, "maxValue": 60, "value": 20, "fillRect": {"ref": "Force/Fill"}}],
       "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [0, 0]}, {"type": "Image"}]}]}
    ]}]})");
  }
};

TEST_F(UiControlsTest, TogglesReportEveryChangeAlsoFromCodeAndExcludeEachOther) {
  auto* english = Get<Toggle>("English");
  auto* french = Get<Toggle>("French");
  std::vector<std::string> reports;
  english->onValueChanged.AddListener([&](bool on) { reports.push_back(std::string("en ") + (on ? "on" : "off")); });
  french->onValueChanged.AddListener([&](bool on) { reports.push_back(std::string("fr ") + (on ? "on" : "off")); });
  EXPECT_TRUE(Find("English/Check")->activeSelf());

  french->SetIsOn(true);  // from code: reported, and the group turns English off
  // The toggle that gives way reports first, so a listener hears "en off" before "fr on".
  EXPECT_EQ(reports, (std::vector<std::string>{"en off", "fr on"}));
  EXPECT_FALSE(Find("English/Check")->activeSelf());
  french->SetIsOn(true);  // no change, no report
  EXPECT_EQ(reports.size(), 2u);

  TapCentre("French");  // the group keeps one on: tapping the one that is on does nothing
  EXPECT_TRUE(french->isOn());
  TapCentre("English");
  // The tap on French left no report, since just the two changes from the tap on English were
  // added.
  EXPECT_EQ(reports, (std::vector<std::string>{"en off", "fr on", "fr off", "en on"}));
  english->SetIsOnWithoutNotify(false);
  EXPECT_EQ(reports.size(), 4u);
}

TEST_F(UiControlsTest, SlidersClampReportAndFollowTheFinger) {
  auto* force = Get<Slider>("Force");
  std::vector<float> reports;
  force->onValueChanged.AddListener([&](float v) { reports.push_back(v); });
  force->SetValue(100);
  // 100 is cut to the maximum, and the report below carries 60 too, not the value asked for.
  EXPECT_EQ(force->value(), 60);
  // NaN is ignored: the value stays and no report is sent.
  force->SetValue(std::nanf(""));
  EXPECT_EQ(force->value(), 60);
  Rect r = ScreenRect("Force");
  Tap({r.x + r.width * 0.75f, r.Center().y});
  // Three quarters along the slider gives 10 + 0.75 * (60 - 10) = 47.5.
  EXPECT_NEAR(force->value(), 47.5f, 1e-3f);
  EXPECT_EQ(reports, (std::vector<float>{60, 47.5f}));
  // The fill rectangle covers the part up to the value.
  EXPECT_NEAR(ScreenRect("Force/Fill").width, r.width * 0.75f, 1e-3f);
  force->SetInteractable(false);
  // This tap near the left end would bring the value down to about 10 if the slider still took
  // touches.
  Tap({r.x + 1, r.Center().y});
  EXPECT_NEAR(force->value(), 47.5f, 1e-3f);
}

TEST_F(UiControlsTest, DrawListCarriesTintsFadesAndOrder) {
  Get<Toggle>("French")->SetInteractable(false);
  // The list is held in a local variable because the pointer to the French item points into it.
  std::vector<UiDrawItem> items = ui().DrawList();
  ASSERT_FALSE(items.empty());
  const UiDrawItem* french = nullptr;
  for (const auto& item : items)
    if (item.graphic->gameObject().name() == "French") french = &item;
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(french->kind, UiDrawItem::Kind::Image);
  EXPECT_NEAR(french->color.a, 0.5f, 1e-4f);  // the disabled tint
  // Fill is the child of the last element on the canvas, and children are drawn after their
  // parent.
  EXPECT_EQ(items.back().graphic->gameObject().name(), "Fill");  // the last in the tree is drawn last
}

}  // namespace
}  // namespace vx
