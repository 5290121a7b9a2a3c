#pragma once
#include <memory>
#include <string>

#include "platform/headless/headless_device.h"
#include "platform/sdl/sdl_screen.h"

namespace vx {

/// The headless device with offscreen rendering (`--headless --render`): the manual clock and
/// the recorded addresses and shares of the test device, plus real frames drawn by the GL
/// renderer into an offscreen framebuffer of the engine's screen size, so captures give pixels.
class HeadlessRenderDevice : public HeadlessDevice {
 public:
  /// Null with the reason when no offscreen GL context can be had.
  static std::unique_ptr<HeadlessRenderDevice> Create(bool gles, std::string& error);

  std::string_view name() const override { return "headless-render"; }
  void Attach(Engine& engine);
  /// Recorded like the test device's, and written as PNG from a real frame.
  bool CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) override;
  void Render(Engine& engine) override;
  bool CanRender() const override { return true; }
  SdlScreen& screen() { return *screen_; }

 private:
  HeadlessRenderDevice() = default;
  std::unique_ptr<SdlScreen> screen_;
  Engine* engine_ = nullptr;
};

}  // namespace vx
