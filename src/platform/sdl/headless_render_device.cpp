#include "platform/sdl/headless_render_device.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/gl/render_interpolation.h"

namespace vx {

std::unique_ptr<HeadlessRenderDevice> HeadlessRenderDevice::Create(bool gles, std::string& error) {
  // Automation runs are short and often run under the leak checker, which cannot follow the
  // thread-local data of Mesa's shader-cache writer: compile afresh instead (unless told otherwise).
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  std::unique_ptr<HeadlessRenderDevice> device(new HeadlessRenderDevice());
  SdlWindow::Options options;
  options.offscreen = true;
  options.gles = gles;
  options.width = options.height = 64;  // frames go to a framebuffer of the engine's size
  device->screen_ = SdlScreen::Open(options, error);
  if (!device->screen_) return nullptr;
  return device;
}

void HeadlessRenderDevice::Attach(Engine& engine) {
  engine_ = &engine;
  engine.System<RenderInterpolation>();
}

bool HeadlessRenderDevice::CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) {
  HeadlessDevice::CaptureScreen(file, pixels);
  if (engine_ == nullptr) return false;
  return screen_->Capture(*engine_, file, pixels);
}

void HeadlessRenderDevice::Render(Engine& engine) { screen_->Render(engine); }

}  // namespace vx
