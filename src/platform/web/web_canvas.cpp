#include "platform/web/web_canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/gl/gl_render_target.h"
#include "platform/gl/gl_renderer.h"

namespace vx {

std::unique_ptr<WebCanvas> WebCanvas::Open(const char* selector, std::string& error) {
  std::unique_ptr<WebCanvas> canvas(new WebCanvas());
  canvas->selector_ = selector;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  // As the desktop's window: no multisampling (the interface is drawn at the screen's own pixels,
  // and on a phone's 3x screen the edges are fine already).
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  // Captures draw the frame again into a framebuffer of their own, so the drawing buffer may be
  // discarded after each frame (the fast path on phones).
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attributes.failIfMajorPerformanceCaveat = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector, &attributes);
  if (context <= 0) {
    error = "this browser gives no WebGL 2 context (code " + std::to_string(context) + ")";
    return nullptr;
  }
  canvas->context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  std::string missing;
  if (!canvas->gl_.Load(&emscripten_webgl_get_proc_address, true, missing)) {
    error = "WebGL 2 lacks " + missing;
    return nullptr;
  }
  canvas->renderer_ = std::make_unique<GlRenderer>(canvas->gl_);
  if (!canvas->renderer_->Init(error)) return nullptr;
  // The small table view is drawn straight from its camera's texture; reading its pixels back
  // every frame would stall WebGL's pipeline (a round trip to the browser's GPU process), and
  // nothing on the page needs them.
  canvas->renderer_->SetReadBackRenderTextures(false);
  canvas->capture_ = std::make_unique<GlRenderTarget>(canvas->gl_);
  auto text = [&](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(canvas->gl_.GetString(name));
    return std::string(s != nullptr ? s : "?");
  };
  canvas->description_ = text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
  canvas->UpdateSize();
  return canvas;
}

WebCanvas::~WebCanvas() {
  // GL objects go while their context still exists.
  capture_.reset();
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::UpdateSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(selector_.c_str(), &w, &h);
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
  const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
  css_w_ = w > 0 ? w : 1;
  css_h_ = h > 0 ? h : 1;
  if (pw == pixel_w_ && ph == pixel_h_) return false;
  pixel_w_ = pw;
  pixel_h_ = ph;
  emscripten_set_canvas_element_size(selector_.c_str(), pw, ph);
  return true;
}

void WebCanvas::Render(Engine& engine) {
  renderer_->RenderFrame(engine, FrameTarget{0, pixel_w_, pixel_h_});
}

std::optional<Image> WebCanvas::Snapshot(Engine& engine, std::optional<Rect> pixels) {
  return renderer_->Snapshot(engine, pixel_w_, pixel_h_, *capture_, pixels);
}

bool WebCanvas::Capture(Engine& engine, const std::filesystem::path& file, std::optional<Rect> pixels) {
  auto image = Snapshot(engine, pixels);
  return image && image->SavePng(file);
}

}  // namespace vx
