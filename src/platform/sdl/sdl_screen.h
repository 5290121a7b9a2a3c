#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/codec/image.h"
#include "platform/core/math.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace vx {

class Engine;
class GlRenderTarget;

/// A window (or an offscreen context) with the renderer that draws into it. Visible windows are
/// drawn at their drawable size and shown; offscreen frames go to a framebuffer of the engine's
/// screen size. Captures draw the current frame again into a framebuffer and read it back, so
/// they work at any moment between frames and never depend on what a swap left behind.
class SdlScreen {
 public:
  static std::unique_ptr<SdlScreen> Open(const SdlWindow::Options& options, std::string& error);
  ~SdlScreen();

  SdlWindow& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }

  /// Draws the engine's frame and shows it (a visible window swaps).
  void Render(Engine& engine);
  /// The current frame as a picture (rows top first, opaque), `pixels` clipped to the screen and
  /// rounded toward zero; nullopt (warning) for an empty rectangle.
  std::optional<Image> Snapshot(Engine& engine, std::optional<Rect> pixels = std::nullopt);
  /// Snapshot written as PNG (atomically); false with a warning.
  bool Capture(Engine& engine, const std::filesystem::path& file, std::optional<Rect> pixels = std::nullopt);
  /// Waits until the GPU finished every frame asked for (for timing offscreen frames).
  void Finish();
  /// Size of the last frame drawn.
  int frameWidth() const { return frame_w_; }
  int frameHeight() const { return frame_h_; }

 private:
  SdlScreen() = default;
  FrameTarget ScreenTarget(Engine& engine);
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlRenderTarget> offscreen_, capture_;
  int frame_w_ = 0, frame_h_ = 0;
};

}  // namespace vx
