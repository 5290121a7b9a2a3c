#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/codec/image.h"
#include "platform/core/math.h"
#include "platform/gl/gl_api.h"

namespace vx {

class Engine;
class GlRenderer;
class GlRenderTarget;

/// The page's canvas: a WebGL 2 context (OpenGL ES 3.0) with the GL renderer. The canvas's
/// drawing buffer follows its CSS size times devicePixelRatio, so a phone's frame is as sharp as
/// its screen.
class WebCanvas {
 public:
  /// Creates the WebGL 2 context on the canvas of the given CSS selector; null with the reason.
  static std::unique_ptr<WebCanvas> Open(const char* selector, std::string& error);
  ~WebCanvas();

  /// Reads the canvas's CSS size and the pixel ratio and sets its drawing buffer to match;
  /// true when the drawable size changed.
  bool UpdateSize();
  double cssWidth() const { return css_w_; }
  double cssHeight() const { return css_h_; }
  int pixelWidth() const { return pixel_w_; }
  int pixelHeight() const { return pixel_h_; }

  void Render(Engine& engine);
  std::optional<Image> Snapshot(Engine& engine, std::optional<Rect> pixels);
  bool Capture(Engine& engine, const std::filesystem::path& file, std::optional<Rect> pixels);
  GlRenderer& renderer() { return *renderer_; }
  const std::string& description() const { return description_; }

 private:
  WebCanvas() = default;
  std::string selector_;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  GlApi gl_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlRenderTarget> capture_;
  double css_w_ = 0, css_h_ = 0;
  int pixel_w_ = 0, pixel_h_ = 0;
  std::string description_;
};

}  // namespace vx
