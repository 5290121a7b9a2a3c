// Keys and game controllers through a real SDL device (offscreen window): key events become the
// input's buttons, and a controller (SDL's virtual one) is picked up when plugged in, read, and
// let go of when pulled out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_device.h"
#include "support/device_required.h"

namespace vx {
namespace {

// Holds one device and one engine per test. Unlike touch tests, nothing here depends on positions,
// so no screen size is fed to Input.
class KeysAndControllersTest : public ::testing::Test {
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
    device->Attach(*engine);
    // Drops whatever was queued while the device was being set up, so the first Frame sees the
    // test's own events.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The engine goes before the device it points to.
    engine.reset();
    device.reset();
  }
  Input& input() { return engine->System<Input>(); }
  void Frame() {
    device->PumpEvents(input());
    engine->RunFrame(HeadlessDevice::kFrameSeconds);
  }
  // Fills in the key code and modifiers but no scancode, so the mapping under test has to work
  // from the key code.
  static void PushKey(bool down, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  std::unique_ptr<SdlDevice> device;
  std::unique_ptr<Engine> engine;
};

TEST_F(KeysAndControllersTest, KeysBecomeTheGamesButtons) {
  // Tab appears twice: plain it means Next, with left Shift it means Previous. The modifier is
  // therefore part of the case.
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    InputButton button;
  } cases[] = {{SDLK_LEFT, 0, InputButton::Left},        {SDLK_UP, 0, InputButton::Up},
               {SDLK_SPACE, 0, InputButton::Shoot},      {SDLK_RETURN, 0, InputButton::Confirm},
               {SDLK_TAB, 0, InputButton::Next},         {SDLK_TAB, KMOD_LSHIFT, InputButton::Previous},
               {SDLK_PLUS, 0, InputButton::StrengthUp},  {SDLK_PAGEDOWN, 0, InputButton::StrengthDown},
               {SDLK_p, 0, InputButton::Pause},          {SDLK_3, 0, InputButton::Color3},
               {SDLK_KP_4, 0, InputButton::Color4}};
  // Each case takes three frames: pressed in the first, still held in the second without a new
  // event, and let go in the third.
  for (const Case& c : cases) {
    PushKey(true, c.key, c.mod);
    Frame();
    EXPECT_TRUE(input().ButtonPressed(c.button)) << SDL_GetKeyName(c.key);
    Frame();
    EXPECT_TRUE(input().ButtonHeld(c.button)) << SDL_GetKeyName(c.key);
    // Sent without the modifier on purpose. For Shift+Tab the release arrives as plain Tab, and
    // Previous must still be let go rather than stay stuck.
    PushKey(false, c.key);  // Shift may be let go first
    Frame();
    EXPECT_FALSE(input().ButtonHeld(c.button)) << SDL_GetKeyName(c.key);
  }
  PushKey(true, SDLK_q);
  Frame();
  EXPECT_FALSE(input().AnyButtonPressed()) << "keys without a meaning do nothing";
}

TEST_F(KeysAndControllersTest, AControllerPluggedInPlaysAndPulledOutLetsGo) {
  // Gives the new controller's device index, or a negative number when SDL can't make one, in
  // which case the test is skipped.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
  // The offscreen window never has the keyboard focus, and SDL keeps controllers quiet for
  // windows without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The controller is announced through SDL's events, so it is opened while frames are pumped.
  // Five frames are the limit, so a failure ends in the ASSERT below and not in an endless loop.
  for (int i = 0; i < 5 && input().controllerCount() == 0; ++i) Frame();
  ASSERT_EQ(input().controllerCount(), 1) << "the plugged controller was not opened";
  // The lookup by instance id finds only joysticks that are already open, so it has to come after
  // the wait above.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);

  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1), 0) << SDL_GetError();
  ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1), 0);
  // SDL's vertical axis is negative upward while AimY is positive upward, so -32767 is expected as
  // 1.0.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767), 0);  // pushed up
  // 3000 of 32767 is about 0.09 of the full tilt, and AimX must read exactly 0 for it, not a small
  // value.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000), 0);    // inside the dead zone
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0);
  // Setting a virtual control just stores its value; SDL turns it into events at its next joystick
  // update. Two frames leave room for that before the held state is read.
  Frame();
  Frame();
  EXPECT_TRUE(input().ButtonHeld(InputButton::Confirm));
  EXPECT_TRUE(input().ButtonHeld(InputButton::Left));
  EXPECT_FLOAT_EQ(input().Axis(InputAxis::AimY), 1.0f);
  EXPECT_EQ(input().Axis(InputAxis::AimX), 0.0f);
  EXPECT_FLOAT_EQ(input().Axis(InputAxis::Strength), 1.0f);

  // The buttons and axes are still pushed at this point, so the zeros expected below must come
  // from the removal itself, not from a release.
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  for (int i = 0; i < 5 && input().controllerCount() != 0; ++i) Frame();
  // One more frame after the count drops, so that the let-go state has settled in Input.
  Frame();
  EXPECT_EQ(input().controllerCount(), 0);
  EXPECT_FALSE(input().ButtonHeld(InputButton::Confirm)) << "a pulled controller's buttons are let go";
  EXPECT_FALSE(input().ButtonHeld(InputButton::Left));
  EXPECT_EQ(input().Axis(InputAxis::AimY), 0.0f);
  EXPECT_EQ(input().Axis(InputAxis::Strength), 0.0f);
}

}  // namespace
}  // namespace vx
