/*
 * Turns hand-made SDL events into the engine's touches, keys and quit request and checks the
 * result. The input tests put events on SDL's queue with the push helpers, then call Frame, which
 * pumps them through the device into Input and runs one engine frame. Expectations read Input
 * after that frame, so an event pushed later shows up in the next one. Touch state carries over
 * between frames within a test, which makes the order of the steps part of what is tested.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_device.h"
#include "platform/services/services.h"
#include "support/device_required.h"

namespace vx {
namespace {

// A real SDL device (offscreen window) fed synthetic events through SDL's own queue.
class InputMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdlDevice::Options options;
    options.window.offscreen = true;
    options.window.width = 300;
    options.window.height = 400;
    options.audio = false;
    std::string error;
    device = SdlDevice::Create(options, error);
    if (!device) VX_DEVICE_MISSING("no offscreen SDL window: " + error);
    engine = std::make_unique<Engine>();
    engine->SetDevice(device.get());
    // The same size as the window above; the expected positions in the tests are worked out from
    // these 300 by 400 pixels.
    engine->System<Input>().FeedScreen(300, 400);
    device->Attach(*engine);
    // Creating the window can queue events of its own. Emptying the queue here keeps them out of
    // the first Frame of a test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The engine was handed a bare pointer to the device, so it has to go first.
  void TearDown() override {
    engine.reset();
    device.reset();
  }
  // Pumping comes before the engine frame so that the pushed events already count in that frame.
  void Frame() {
    device->PumpEvents(engine->System<Input>());
    engine->RunFrame(HeadlessDevice::kFrameSeconds);
  }
  // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on error. A failed ASSERT leaves this helper only; the test body carries on.
  static void PushMouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void PushMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // SDL gives finger positions as fractions of the window, from 0 to 1 with y growing downward,
  // unlike the pixel positions of the mouse helpers.
  static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  const std::vector<Touch>& touches() { return engine->System<Input>().GetTouches(); }

  std::unique_ptr<SdlDevice> device;
  std::unique_ptr<Engine> engine;
};

TEST_F(InputMappingTest, AMousePressDragAndReleaseArriveAsBeganMovedAndEnded) {
  PushMouseButton(true, 50, 100);
  Frame();
  ASSERT_EQ(touches().size(), 1u);
  EXPECT_EQ(touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches()[0].fingerId, Input::kMouseFingerId);
  // Window rows count from the top; the engine's from the bottom.
  EXPECT_EQ(touches()[0].position, (Vec2{50, 300}));

  // Row 120 from the top is 400 - 120 = 280 from the bottom. Moving down the window therefore
  // gives a negative y delta: 280 - 300 = -20.
  PushMouseMove(80, 120);
  Frame();
  ASSERT_EQ(touches().size(), 1u);
  EXPECT_EQ(touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(touches()[0].position, (Vec2{80, 280}));
  EXPECT_EQ(touches()[0].deltaPosition, (Vec2{30, -20}));

  // No event is pushed here: a held button without movement stays in the list as Stationary.
  Frame();
  ASSERT_EQ(touches().size(), 1u);
  EXPECT_EQ(touches()[0].phase, TouchPhase::Stationary);

  PushMouseButton(false, 90, 130);
  Frame();
  ASSERT_EQ(touches().size(), 1u);
  EXPECT_EQ(touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(touches()[0].position, (Vec2{90, 270}));

  // An ended touch is listed for one frame, then it is gone.
  Frame();
  EXPECT_TRUE(touches().empty());
}

TEST_F(InputMappingTest, MovesWithTheButtonUpAndTouchMadeMouseEventsAreNotTouches) {
  PushMouseMove(10, 10);
  // SDL marks mouse events it makes out of touches with SDL_TOUCH_MOUSEID. Taking them as well
  // would count one finger twice.
  PushMouseButton(true, 20, 20, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_TRUE(touches().empty());
}

TEST_F(InputMappingTest, TouchScreenFingersAreFingersOfTheirOwn) {
  PushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  PushFinger(SDL_FINGERDOWN, 78, 0.1f, 0.9f);
  Frame();
  ASSERT_EQ(touches().size(), 2u);
  EXPECT_EQ(touches()[0].phase, TouchPhase::Began);
  EXPECT_NE(touches()[0].fingerId, Input::kMouseFingerId);
  EXPECT_NE(touches()[0].fingerId, touches()[1].fingerId);
  // x is 0.5 * 300 = 150; y is (1 - 0.25) * 400 = 300 after the flip to a bottom origin.
  EXPECT_EQ(touches()[0].position, (Vec2{150, 300}));
  // Finger 78 gets no event this time, yet it must remain listed beside the one that ends.
  PushFinger(SDL_FINGERUP, 77, 0.5f, 0.25f);
  Frame();
  ASSERT_EQ(touches().size(), 2u);
  EXPECT_EQ(touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(touches()[1].phase, TouchPhase::Stationary);
}

TEST_F(InputMappingTest, TheAndroidBackKeyIsTheBackKeyAndEscapeIsItsOwnKey) {
  struct Case {
    SDL_Keycode key;
    bool back, escape;
  } cases[] = {{SDLK_AC_BACK, true, false}, {SDLK_ESCAPE, false, true}, {SDLK_SPACE, false, false}};
  for (const Case& c : cases) {
    PushKey(c.key);
    Frame();
    EXPECT_EQ(engine->System<Input>().BackKeyPressed(), c.back) << SDL_GetKeyName(c.key);
    EXPECT_EQ(engine->System<Input>().EscapeKeyPressed(), c.escape) << SDL_GetKeyName(c.key);
    // A second frame without events shows that the press lasts a single frame, even though no
    // key-up was sent.
    Frame();
    EXPECT_FALSE(engine->System<Input>().BackKeyPressed());
    EXPECT_FALSE(engine->System<Input>().EscapeKeyPressed());
  }
}

TEST_F(InputMappingTest, TheWindowsCloseRequestEndsTheGame) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  Frame();
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_EQ(engine->exitStatus(), 0);
}

TEST_F(InputMappingTest, OnlyWebAndStoreAddressesAreOpened) {
  // Covers refusals only: a file and a javascript address must both give false.
  EXPECT_FALSE(device->OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(device->OpenUrl("javascript:alert(1)"));
}

}  // namespace
}  // namespace vx
