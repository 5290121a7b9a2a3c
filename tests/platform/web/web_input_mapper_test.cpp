// The page's pointer and key events as the engine's input (built into the web build's own test
// program: the web module exists only there).
#include "platform/web/web_input_mapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace vx {
namespace {

using Phase = WebInputMapper::Phase;

class WebInputMapperTest : public ::testing::Test {
 protected:
  WebInputMapperTest() {
    // A phone: 390 x 844 CSS pixels drawn at a pixel ratio of 3.
    input().FeedScreen(1170, 2532);
    mapper.SetSizes(390, 844, 1170, 2532);
    engine.RunFrame(1.0 / 60);
  }
  Input& input() { return engine.System<Input>(); }
  const Touch* Finger(int id) {
    for (const Touch& t : input().GetTouches())
      if (t.fingerId == id) return &t;
    return nullptr;
  }
  void Frame() { engine.RunFrame(1.0 / 60); }

  Engine engine;
  WebInputMapper mapper;
};

TEST_F(WebInputMapperTest, ATouchBecomesAFingerInDrawingPixelsFromTheBottomLeft) {
  ASSERT_TRUE(mapper.Pointer(Phase::Down, 7, false, 100, 200, input()));
  Frame();
  const Touch* t = Finger(WebInputMapper::kFirstTouchFinger);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t->position.x, 300);
  EXPECT_FLOAT_EQ(t->position.y, 2532 - 600);
  mapper.Pointer(Phase::Move, 7, false, 110, 150, input());
  Frame();
  EXPECT_EQ(Finger(1)->phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Finger(1)->position.y, 2532 - 450);
  mapper.Pointer(Phase::Up, 7, false, 110, 150, input());
  Frame();
  EXPECT_EQ(Finger(1)->phase, TouchPhase::Ended);
  EXPECT_EQ(mapper.pointersDown(), 0);
}

TEST_F(WebInputMapperTest, FingersTakeTheLowestFreeNumberAndTheMouseIsTheMouseFinger) {
  mapper.Pointer(Phase::Down, 21, false, 10, 10, input());
  mapper.Pointer(Phase::Down, 22, false, 20, 20, input());
  mapper.Pointer(Phase::Down, 1, true, 30, 30, input());
  Frame();
  ASSERT_NE(Finger(1), nullptr);
  ASSERT_NE(Finger(2), nullptr);
  ASSERT_NE(Finger(Input::kMouseFingerId), nullptr);
  mapper.Pointer(Phase::Up, 21, false, 10, 10, input());
  Frame();
  mapper.Pointer(Phase::Down, 23, false, 40, 40, input());  // takes finger 1 again, as on a phone
  Frame();
  EXPECT_EQ(Finger(1)->phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(Finger(1)->position.x, 120);
  // A move of a pointer that is not down, or a second press of one that is, is not the game's.
  EXPECT_FALSE(mapper.Pointer(Phase::Move, 99, false, 1, 1, input()));
  EXPECT_FALSE(mapper.Pointer(Phase::Down, 22, false, 1, 1, input()));
  // A canceled pointer ends canceled; hiding the page cancels every finger down.
  mapper.Pointer(Phase::Cancel, 22, false, 20, 20, input());
  Frame();
  EXPECT_EQ(Finger(2)->phase, TouchPhase::Canceled);
  mapper.CancelAll(input());
  Frame();
  EXPECT_EQ(Finger(1)->phase, TouchPhase::Canceled);
  EXPECT_EQ(mapper.pointersDown(), 0);
}

TEST_F(WebInputMapperTest, KeysAreTheDesktopsKeys) {
  struct Case {
    const char* key;
    bool shift;
    InputButton button;
  } cases[] = {
      {"ArrowLeft", false, InputButton::Left}, {" ", false, InputButton::Shoot},  {"Enter", false, InputButton::Confirm},
      {"Tab", false, InputButton::Next},       {"Tab", true, InputButton::Previous}, {"+", false, InputButton::StrengthUp},
      {"PageDown", false, InputButton::StrengthDown}, {"p", false, InputButton::Pause}, {"3", false, InputButton::Color3},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(mapper.Key(c.key, true, c.shift, input())) << c.key;
    Frame();
    EXPECT_TRUE(input().ButtonPressed(c.button)) << c.key;
    mapper.Key(c.key, false, c.shift, input());
    Frame();
    EXPECT_FALSE(input().ButtonHeld(c.button)) << c.key;
  }
  EXPECT_TRUE(mapper.Key("Escape", true, false, input()));
  Frame();
  EXPECT_TRUE(input().EscapeKeyPressed());
  EXPECT_FALSE(mapper.Key("F5", true, false, input())) << "the browser's own keys stay the browser's";
}

// While a field has the keyboard, keys edit it and text goes in, and nothing reaches play.
TEST_F(WebInputMapperTest, WhileAFieldHasTheKeyboardKeysEditItAndTextGoesIn) {
  input().SetTextEntry(true);
  struct Case {
    const char* key;
    TextKey edit;
  } cases[] = {{"Backspace", TextKey::Backspace}, {"Delete", TextKey::Delete}, {"ArrowLeft", TextKey::Left},
               {"ArrowRight", TextKey::Right},    {"Home", TextKey::Home},     {"End", TextKey::End},
               {"Enter", TextKey::Enter},         {"Escape", TextKey::Escape}};
  for (const Case& c : cases) EXPECT_TRUE(mapper.Key(c.key, true, false, input())) << c.key;
  EXPECT_FALSE(mapper.Key(" ", true, false, input())) << "a space types (its text comes from the page)";
  EXPECT_FALSE(mapper.Key("p", true, false, input()));
  EXPECT_TRUE(mapper.Text("a\nb\tc", input()));
  EXPECT_TRUE(mapper.Composition("\xe3\x81\x8b", 1, input()));
  Frame();
  std::vector<TextEvent> expected;
  for (const Case& c : cases) expected.push_back({TextEvent::Kind::Key, {}, c.edit});
  expected.push_back({TextEvent::Kind::Text, "a b c"});
  expected.push_back({TextEvent::Kind::Composition, "\xe3\x81\x8b", TextKey::Enter, 1});
  EXPECT_EQ(input().TextEvents(), expected);
  EXPECT_FALSE(input().EscapeKeyPressed()) << "Escape leaves the field, it closes no panel";
  EXPECT_FALSE(input().AnyButtonPressed());

  // Tab leaves the field for the next control, as on the desktop.
  EXPECT_TRUE(mapper.Key("Tab", true, true, input()));
  Frame();
  EXPECT_TRUE(input().ButtonPressed(InputButton::Previous));
  mapper.Key("Tab", false, true, input());

  // Text that comes after the field let go of the keyboard is nobody's.
  input().SetTextEntry(false);
  EXPECT_FALSE(mapper.Text("late", input()));
  EXPECT_FALSE(mapper.Composition("late", 0, input()));
  Frame();
  EXPECT_TRUE(input().TextEvents().empty());
}

TEST_F(WebInputMapperTest, AFieldsRectangleLandsOnTheCanvasInCssPixelsFromTheTopLeft) {
  // 300 x 90 drawable pixels at (60, 2400) from the bottom left: the top 132 CSS pixels.
  EXPECT_EQ(mapper.ToCss(Rect(60, 2400, 300, 90)), Rect(20, 14, 100, 30));
}

}  // namespace
}  // namespace vx
