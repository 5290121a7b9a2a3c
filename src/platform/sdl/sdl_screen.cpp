/*
 * Draws the engine's frames to a window or an offscreen framebuffer, and draws them again to read
 * them back as pictures. Open creates the window first because the renderer and both render
 * targets use its GL functions. Render and Snapshot take the frame's size from ScreenTarget and
 * share RenderFrame, but Snapshot draws into its own target and so leaves the shown frame alone.
 */
#include "platform/sdl/sdl_screen.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/gl_render_target.h"
#include "platform/input/input.h"

namespace vx {

// A failing step leaves its reason in error. The half-built screen is then destroyed, where
// resetting the pointers not yet filled does nothing.
std::unique_ptr<SdlScreen> SdlScreen::Open(const SdlWindow::Options& options, std::string& error) {
  std::unique_ptr<SdlScreen> screen(new SdlScreen());
  screen->window_ = SdlWindow::Open(options, error);
  if (!screen->window_) return nullptr;
  screen->renderer_ = std::make_unique<GlRenderer>(screen->window_->gl());
  if (!screen->renderer_->Init(error)) return nullptr;
  screen->offscreen_ = std::make_unique<GlRenderTarget>(screen->window_->gl());
  screen->capture_ = std::make_unique<GlRenderTarget>(screen->window_->gl());
  return screen;
}

SdlScreen::~SdlScreen() {
  // GL objects go while their context still exists.
  capture_.reset();
  offscreen_.reset();
  renderer_.reset();
  window_.reset();
}

// Framebuffer 0 is the window itself. Its size is asked for each time, so a resize counts from the
// next frame. Callers take a width of 0 or less as having nothing to draw into.
FrameTarget SdlScreen::ScreenTarget(Engine& engine) {
  if (!window_->offscreen()) {
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    return {0, w, h};
  }
  const Input& input = engine.System<Input>();
  if (!offscreen_->Resize(input.screenWidth(), input.screenHeight())) return {};
  return {offscreen_->framebuffer(), offscreen_->width(), offscreen_->height()};
}

void SdlScreen::Render(Engine& engine) {
  const FrameTarget target = ScreenTarget(engine);
  if (target.width <= 0) return;
  renderer_->RenderFrame(engine, target);
  frame_w_ = target.width;
  frame_h_ = target.height;
  // A swap hands the frame over; offscreen nothing would, and the driver would keep every
  // frame's commands and buffers queued.
  if (!window_->offscreen()) window_->Swap();
  else window_->gl().Finish();
}

void SdlScreen::Finish() { window_->gl().Finish(); }

std::optional<Image> SdlScreen::Snapshot(Engine& engine, std::optional<Rect> pixels) {
  FrameTarget screen = ScreenTarget(engine);
  if (screen.width <= 0 || !capture_->Resize(screen.width, screen.height)) {
    Log::Warning("screen capture: no frame to capture");
    return std::nullopt;
  }
  const FrameTarget target{capture_->framebuffer(), screen.width, screen.height};
  renderer_->RenderFrame(engine, target);
  Rect r = pixels.value_or(Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)});
  // Whole pixels, rounded toward zero, inside the frame.
  int x = std::max(0, static_cast<int>(r.x)), y = std::max(0, static_cast<int>(r.y));
  // The size is cut at the frame's edge: with x = 700 and a width of 100 in a frame 768 wide, w is
  // 68.
  int w = std::min(static_cast<int>(r.width), screen.width - x), h = std::min(static_cast<int>(r.height), screen.height - y);
  // Only NaN differs from itself. A start beyond the frame gives a negative size, such as 768 -
  // 800 = -32.
  if (!(r.width == r.width) || w <= 0 || h <= 0) {
    Log::Warning("screen capture: the rectangle holds no pixel of the screen");
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.pixels = renderer_->ReadPixels(target, x, y, w, h);
  // Blending can leave any alpha in the framebuffer, which would show as transparency in the
  // picture.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  window_->gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

bool SdlScreen::Capture(Engine& engine, const std::filesystem::path& file, std::optional<Rect> pixels) {
  auto image = Snapshot(engine, pixels);
  return image && image->SavePng(file);
}

}  // namespace vx
