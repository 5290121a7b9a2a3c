/*
 * Drives the input commands by text and checks what the game sees on each frame. A command goes
 * through the console, feeds the input system and runs frames through the callback in the context.
 * During those frames a recorder component copies the touches and counts back presses, and the
 * tests compare that record with the JSON answer.
 */
#include "platform/console/input_commands.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/input/input.h"
#include "platform/physics/physics_test_support.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

/// Records every touch each frame sees.
class TouchRecorder : public Component {
 public:
  void Awake() override { WantUpdate(); }
  void Update() override {
    for (const Touch& t : engine().System<Input>().GetTouches()) seen.push_back(t);
    // Adds up over frames, so a total of 1 also shows that a press is not reported again on a
    // later frame.
    backs += engine().System<Input>().BackKeyPressed();
  }
  std::vector<Touch> seen;
  int backs = 0;
};

class InputCommandsTest : public test::EngineFixture {
 protected:
  InputCommandsTest() : context{engine, console, [this](int n) { Frames(n); }, 1.0 / 60.0} {
    InputCommands::Register(context);
    // The recorder must exist before the first command, because touches are seen only in the frame
    // that carries them.
    recorder = engine.CreateObject("Recorder")->AddComponent<TouchRecorder>();
  }
  nlohmann::json Run(const std::string& line) { return nlohmann::json::parse(console.Execute(line)); }

  Console console;
  ConsoleContext context;
  TouchRecorder* recorder = nullptr;
};

TEST_F(InputCommandsTest, TouchFeedsOneFingerEventAndRunsAFrame) {
  auto answer = Run("touch Began 100 200 2");
  EXPECT_EQ(answer["ok"], true);
  // The answer gives the time after the command's own frame, so one frame has already passed.
  EXPECT_NEAR(answer["time"].get<double>(), 1.0 / 60.0, 1e-6);
  // The phase is written in lower case here and is still accepted.
  Run("touch moved 110 210 2");
  Run("touch Ended 110 210 2");
  ASSERT_EQ(recorder->seen.size(), 3u);
  EXPECT_EQ(recorder->seen[0].phase, TouchPhase::Began);
  EXPECT_EQ(recorder->seen[0].fingerId, 2);
  EXPECT_EQ(recorder->seen[1].phase, TouchPhase::Moved);
  EXPECT_EQ(recorder->seen[2].phase, TouchPhase::Ended);
  EXPECT_EQ(recorder->seen[2].position, (Vec2{110, 210}));
}

TEST_F(InputCommandsTest, SwipeBeginsMovesEveryFrameAndEnds) {
  auto answer = Run("swipe 100 100 100 400 0.25");
  ASSERT_EQ(answer["ok"], true);
  std::vector<Touch>& seen = recorder->seen;
  // 0.25 s at 60 frames a second is 15 moves, and the first and last frames make 17.
  ASSERT_EQ(seen.size(), 17u) << "a began frame, 15 frames of moves over 0.25 s, an ended frame";
  EXPECT_EQ(seen.front().phase, TouchPhase::Began);
  EXPECT_EQ(seen.front().position, (Vec2{100, 100}));
  // Leaves out the first and last entries, which are not moves. Each move must go further up, so
  // no frame repeats a position.
  for (size_t i = 1; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(seen[i].phase, TouchPhase::Moved);
    EXPECT_GT(seen[i].position.y, seen[i - 1].position.y);
  }
  // The last move already reaches the end point, so the finger lifts where it stopped.
  EXPECT_EQ(seen[15].position, (Vec2{100, 400}));
  EXPECT_EQ(seen.back().phase, TouchPhase::Ended);
  EXPECT_NEAR(answer["time"].get<double>(), 17.0 / 60.0, 1e-6);
}

TEST_F(InputCommandsTest, ScreenAndBackReachTheGame) {
  int changes = 0;
  // Locals are destroyed in reverse order, so the counter that the listener refers to outlives the
  // subscription.
  Subscription joined(engine.System<Input>().OnScreenChanged, [&] { ++changes; });
  auto answer = Run("screen 1024 768");
  EXPECT_EQ(answer, (nlohmann::json{{"ok", true}, {"width", 1024}, {"height", 768}}));
  EXPECT_EQ(changes, 1) << "the game has seen the change when the command answers";
  EXPECT_EQ(Run("back")["ok"], true);
  EXPECT_EQ(recorder->backs, 1);
}

TEST_F(InputCommandsTest, WhereGivesTheWorldPositionAndTheScreenPointThroughTheMainCamera) {
  GameObject* table = engine.CreateObject("Table");
  GameObject* spot = engine.CreateObject("Spot", &table->transform());
  table->transform().SetPosition({1, 0, 0});
  // A local offset: with the parent at (1, 0, 0) the world position becomes (1, 0, 5).
  spot->transform().SetLocalPosition({0, 0, 5});
  engine.CreateObject("Spot");  // another Spot elsewhere

  // Without a camera the command still answers the world position and gives null for the screen
  // point.
  auto no_camera = Run("where Table/Spot");
  EXPECT_EQ(no_camera["world"], (nlohmann::json{1.0, 0.0, 5.0}));
  EXPECT_TRUE(no_camera["screen"].is_null());

  GameObject* eye = engine.CreateObject("Eye");
  eye->SetTag("MainCamera");
  // The same x and y as the spot, which puts the spot on the camera's axis and so at half of 800 x
  // 600.
  eye->transform().SetPosition({1, 0, 0});
  eye->AddComponent<Camera>();
  engine.System<Input>().FeedScreen(800, 600);
  auto answer = Run("where Table/Spot");
  EXPECT_EQ(answer["screen"], (nlohmann::json{400.0, 300.0})) << "straight ahead: the middle of the screen";

  // Two objects bear this name. The path Table/Spot picks one, but the bare name must be refused
  // and not settled by a guess.
  auto ambiguous = Run("where Spot");
  EXPECT_EQ(ambiguous["ok"], false);
  EXPECT_NE(ambiguous["error"].get<std::string>().find("ambiguous"), std::string::npos);
  EXPECT_EQ(Run("where Nowhere")["ok"], false);
}

TEST_F(InputCommandsTest, WrongArgumentsAreRefusedWithTheUsage) {
  // Covers an unknown phase, a word for a number, missing and surplus arguments, a negative and an
  // overlong duration, and a width of zero.
  for (const char* line : {"touch Pressed 1 2", "touch Began x 2", "touch Began 1", "swipe 1 2 3 4", "swipe 1 2 3 4 -1",
                           "swipe 1 2 3 4 1000", "screen 0 100", "screen 100", "back now", "where"}) {
    SCOPED_TRACE(line);
    auto answer = Run(line);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_FALSE(answer["error"].get<std::string>().empty());
  }
  EXPECT_TRUE(recorder->seen.empty()) << "a refused command feeds nothing";
}

}  // namespace
}  // namespace vx
