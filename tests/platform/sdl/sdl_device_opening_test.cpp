/*
 * Checks that an SDL device whose window opens in the background lets the engine run frames
 * meanwhile, and that drawing starts once the window is open. Open builds device and engine and
 * attaches them; the first test then pumps events and runs frames until IsOpen, while the second
 * asks for the screen straight away and expects that call to wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_device.h"
#include "support/device_required.h"

namespace vx {
namespace {

// The window opened on a thread of its own while the engine runs (SDL's offscreen driver stands
// in for the display; the GL driver loads the same way).
class SdlDeviceOpeningTest : public ::testing::Test {
 protected:
  void Open() {
    SdlDevice::Options options;
    options.window.offscreen = true;
    options.window.width = 120;
    options.window.height = 160;
    options.audio = false;
    options.openInBackground = true;
    std::string error;
    device = SdlDevice::Create(options, error);
    if (!device) VX_DEVICE_MISSING("no SDL video: " + error);
    engine = std::make_unique<Engine>();
    engine->SetDevice(device.get());
    engine->System<Input>().FeedScreen(120, 160);
    device->Attach(*engine);
  }
  // The engine holds a plain pointer to the device, so it goes first.
  void TearDown() override {
    engine.reset();
    device.reset();
  }
  std::unique_ptr<SdlDevice> device;
  std::unique_ptr<Engine> engine;
};

TEST_F(SdlDeviceOpeningTest, TheEngineRunsWhileTheWindowOpensAndDrawsFromTheFrameAfter) {
  Open();
  // A skip raised inside Open leaves only Open, so the test body has to return by itself.
  if (IsSkipped()) return;
  int frames = 0;
  // Bounds the loop, so a window that never opens fails the assertion below instead of hanging.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!device->IsOpen() && std::chrono::steady_clock::now() < give_up && !engine->quitRequested()) {
    device->PumpEvents(engine->System<Input>());
    engine->RunFrame(HeadlessDevice::kFrameSeconds);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(device->IsOpen()) << "no GL context after " << frames << " frames";
  EXPECT_NEAR(engine->time().unscaledTime(), frames * HeadlessDevice::kFrameSeconds, 1e-6)
      << "frames before the window opened ran in full";
  ASSERT_NE(device->screen(), nullptr);
  EXPECT_EQ(device->screen()->frameWidth(), 0) << "nothing was drawn before the window was open";
  // A width of 0 before this frame and 120 after it pins the first drawing to this frame.
  engine->RunFrame(HeadlessDevice::kFrameSeconds);
  EXPECT_EQ(device->screen()->frameWidth(), 120) << "the first frame after it is drawn";
}

TEST_F(SdlDeviceOpeningTest, AskingForTheScreenWaitsForTheWindow) {
  Open();
  if (IsSkipped()) return;
  ASSERT_NE(device->screen(), nullptr);
  EXPECT_TRUE(device->IsOpen());
  auto image = device->screen()->Snapshot(*engine);
  ASSERT_TRUE(image.has_value()) << "the context is current on the test's thread";
  EXPECT_EQ(image->width, 120);
}

}  // namespace
}  // namespace vx
