// The page's pointer and key events as the engine's input (built into the web build's own test
// program: the web module exists only there).
#include "platform/web/web_input_mapper.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vx
