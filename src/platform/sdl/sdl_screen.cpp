/*
 * Owns a window with its GL context, a renderer, and two render targets, and picks where each
 * frame goes. A visible window is drawn into its own framebuffer and swapped; offscreen, the frame
 * goes to a target sized from the engine's input. Render and Snapshot both take their size from
 * ScreenTarget, so a capture covers the same area as the screen.
 */
#include "platform/sdl/sdl_screen.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/gl_render_target.h"
#include "platform/input/input.h"

namespace vx {

// On failure the half-built screen is destroyed on return, and members not yet made are null,
// which the destructor's resets accept.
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

FrameTarget SdlScreen::ScreenTarget(Engine& engine) {
  if (!window_->offscreen()) {
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    // Framebuffer 0 is the window's default framebuffer.
    return {0, w, h};
  }
  const Input& input = engine.System<Input>();
  if (!offscreen_->Resize(input.screenWidth(), input.screenHeight())) return {};
  return {offscreen_->framebuffer(), offscreen_->width(), offscreen_->height()};
}

void SdlScreen::Render(Engine& engine) {
  const FrameTarget target = ScreenTarget(engine);
  // Without a drawable area nothing is drawn or swapped, and frame_w_ and frame_h_ keep the last
  // drawn size.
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
  const FrameTarget screen = ScreenTarget(engine);
  // Only the size of the screen target is used; the drawing goes to capture_.
  return renderer_->Snapshot(engine, screen.width, screen.height, *capture_, pixels);
}

bool SdlScreen::Capture(Engine& engine, const std::filesystem::path& file, std::optional<Rect> pixels) {
  auto image = Snapshot(engine, pixels);
  return image && image->SavePng(file);
}

}  // namespace vx
