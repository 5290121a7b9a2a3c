// Keys and controller buttons as frame state, and the record of what the device fed (what a
// replay keeps and feeds back).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

class ButtonsTest : public test::EngineFixture {
 protected:
  Input& input() { return engine.System<Input>(); }
};

// Feeds take effect at the next frame. A second "d" while the button is down is no new press, and
// a press and release inside one frame still shows as pressed, though not as held, so a quick tap
// is not lost.
TEST_F(ButtonsTest, APressShowsInItsFrameAndAHoldLastsUntilRelease) {
  struct Step {
    const char* fed;  // "d" down, "u" up, "du" both before the frame, "" nothing
    bool pressed, held;
  } steps[] = {{"d", true, true}, {"", false, true}, {"d", false, true}, {"u", false, false},
               {"", false, false}, {"du", true, false}, {"", false, false}};
  int frame = 0;
  for (const Step& s : steps) {
    for (const char* c = s.fed; *c != '\0'; ++c) input().FeedButton(InputButton::Shoot, *c == 'd');
    Frames(1);
    EXPECT_EQ(input().ButtonPressed(InputButton::Shoot), s.pressed) << "frame " << frame;
    EXPECT_EQ(input().ButtonHeld(InputButton::Shoot), s.held) << "frame " << frame;
    // Pause is never fed, so this catches one button's state leaking into another.
    EXPECT_FALSE(input().ButtonPressed(InputButton::Pause));
    ++frame;
  }
}

TEST_F(ButtonsTest, AxesAreClampedAndNonsenseIsIgnored) {
  // 3 is cut to 1, while a value already in range passes unchanged. NaN is dropped, so Strength
  // keeps its 0, and kCount, which is no real button, must not register as a press.
  input().FeedAxis(InputAxis::AimX, 3.0f);
  input().FeedAxis(InputAxis::AimY, -0.25f);
  input().FeedAxis(InputAxis::Strength, std::nanf(""));
  input().FeedButton(InputButton::kCount, true);
  Frames(1);
  EXPECT_EQ(input().Axis(InputAxis::AimX), 1.0f);
  EXPECT_EQ(input().Axis(InputAxis::AimY), -0.25f);
  EXPECT_EQ(input().Axis(InputAxis::Strength), 0.0f);
  EXPECT_FALSE(input().AnyButtonPressed());
}

TEST_F(ButtonsTest, TheRecorderSeesEachFramesFeedsAndFeedingThemBackGivesTheSameFrames) {
  // One entry per frame: its length in seconds and the events fed before it, in feeding order. A
  // frame without events is recorded too, since a replay needs its duration.
  std::vector<std::pair<double, std::vector<InputEvent>>> frames;
  input().SetRecorder([&](double seconds, const std::vector<InputEvent>& events) { frames.emplace_back(seconds, events); });
  input().FeedMouseButton(true, {10, 20});
  input().FeedButton(InputButton::Up, true);
  Frames(1);
  Frames(1);
  input().FeedMouseMove({30, 40});
  input().FeedMouseButton(false, {30, 40});
  input().FeedBackKey();
  input().FeedScreen(500, 400);
  Frames(1);
  // An empty function ends the recording; the release fed next therefore reaches this engine but
  // not the record.
  input().SetRecorder({});
  input().FeedButton(InputButton::Up, false);
  Frames(1);
  ASSERT_EQ(frames.size(), 3u) << "nothing recorded once the recorder is gone";
  EXPECT_DOUBLE_EQ(frames[0].first, 1.0 / 60.0);
  ASSERT_EQ(frames[0].second.size(), 2u);
  // The mouse button is recorded as the touch it acts as, so a replay needs no notion of a mouse.
  EXPECT_EQ(frames[0].second[0].kind, InputEvent::Kind::Touch);
  EXPECT_EQ(frames[0].second[1].kind, InputEvent::Kind::Button);
  EXPECT_TRUE(frames[1].second.empty());
  ASSERT_EQ(frames[2].second.size(), 4u);  // moved, ended, back, screen

  // A second engine fed the recorded events ends its frames in the same state.
  test::TempDir other_data;
  Engine other;
  Input& copy = other.System<Input>();
  std::vector<std::string> seen;
  // The order matters: all of a frame's events go in first, then the frame runs with its recorded
  // length.
  for (auto& [seconds, events] : frames) {
    for (const InputEvent& e : events) copy.Feed(e);
    other.RunFrame(seconds);
    for (const Touch& t : copy.GetTouches())
      seen.push_back(std::to_string(static_cast<int>(t.phase)) + "@" + std::to_string(static_cast<int>(t.position.x)));
  }
  // The numbers are phases: 0 began, 2 stationary, 3 ended. In the third frame the move to 30 and
  // the release merge into one ended touch at 30.
  EXPECT_EQ(seen, (std::vector<std::string>{"0@10", "2@10", "3@30"}));
  // The back key shows for one frame, and the last one replayed is the frame it was fed in.
  EXPECT_TRUE(copy.BackKeyPressed());
  // Still held here, because the release came after recording stopped.
  EXPECT_TRUE(copy.ButtonHeld(InputButton::Up));
  EXPECT_EQ(copy.screenWidth(), 500);
}

}  // namespace
}  // namespace vx
