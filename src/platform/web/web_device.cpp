#include "platform/web/web_device.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/render_interpolation.h"
#include "platform/input/input.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/services/system_launcher.h"
#include "platform/web/web_audio_output.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_storage.h"

namespace vx {
namespace {

WebDevice* g_current_device = nullptr;

}  // namespace

std::unique_ptr<WebDevice> WebDevice::Create(std::string& error) {
  std::unique_ptr<WebDevice> device(new WebDevice());
  device->canvas_ = WebCanvas::Open("#canvas", error);
  if (!device->canvas_) return nullptr;
  device->audio_ = std::make_unique<WebAudioOutput>();
  device->storage_ = std::make_unique<WebStorage>();
  Log::Info("canvas: " + device->canvas_->description());
  g_current_device = device.get();
  return device;
}

WebDevice::~WebDevice() {
  if (g_current_device == this) g_current_device = nullptr;
}

WebDevice* WebDevice::Current() { return g_current_device; }

void WebDevice::Attach(Engine& engine) {
  engine_ = &engine;
  // Created first, so that it sees each body's pose before the physics step moves it.
  engine.System<RenderInterpolation>();
  engine.System<AudioMixer>().SetOutput(audio_.get());
  FeedSizes();
  EM_ASM({ Module.vxPage.attach(); });
}

void WebDevice::FeedSizes() {
  canvas_->UpdateSize();
  mapper_.SetSizes(canvas_->cssWidth(), canvas_->cssHeight(), canvas_->pixelWidth(), canvas_->pixelHeight());
  if (engine_ == nullptr) return;
  if (canvas_->pixelWidth() != fed_w_ || canvas_->pixelHeight() != fed_h_) {
    fed_w_ = canvas_->pixelWidth();
    fed_h_ = canvas_->pixelHeight();
    engine_->System<Input>().FeedScreen(fed_w_, fed_h_);
  }
}

void WebDevice::PumpEvents(Input&) {
  // The page's events were fed as they came (between frames); what is left is the canvas's
  // size (a rotation, a resized window, a zoom that changes the pixel ratio) and the storage.
  FeedSizes();
  storage_->Update(emscripten_get_now() / 1000.0);
}

bool WebDevice::OpenUrl(std::string_view url) {
  if (!SystemLauncher::IsAllowed(url)) {
    Log::Warning("not opened (not a web or store address): " + std::string(url));
    return false;
  }
  const std::string text(url);
  if (EM_ASM_INT({ return Module.vxPage.openTab(UTF8ToString($0)) ? 1 : 0; }, text.c_str()) == 0) {
    Log::Warning("the browser opened no tab for " + text + " (a pop-up blocker?)");
    return false;
  }
  return true;
}

bool WebDevice::Share(const ShareRequest& request) {
  const std::string image = request.image.string();
  EM_ASM({ Module.vxPage.share(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2)); }, request.text.c_str(),
         request.subject.c_str(), image.c_str());
  return true;
}

bool WebDevice::CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) {
  if (engine_ == nullptr) return Device::CaptureScreen(file, pixels);
  return canvas_->Capture(*engine_, file, pixels);
}

void WebDevice::StartTextInput(const Rect& field) {
  // Where the field is now: the page may have been resized since the last frame.
  FeedSizes();
  const Rect css = mapper_.ToCss(field);
  EM_ASM({ Module.vxPage.startText($0, $1, $2, $3); }, css.x, css.y, css.width, css.height);
}

void WebDevice::StopTextInput() {
  EM_ASM({ Module.vxPage.stopText(); });
}

void WebDevice::Render(Engine& engine) { canvas_->Render(engine); }

void WebDevice::SetPageLanguage(std::string_view code) {
  const std::string text(code);
  EM_ASM({ document.documentElement.lang = UTF8ToString($0); }, text.c_str());
}

void WebDevice::RunMainLoop() {
  last_frame_ = emscripten_get_now();
  emscripten_set_main_loop_arg([](void* self) { static_cast<WebDevice*>(self)->Frame(); }, this, 0, false);
}

void WebDevice::Frame() {
  if (engine_ == nullptr) return;
  if (engine_->quitRequested()) {
    emscripten_cancel_main_loop();
    EM_ASM({ Module.vxPage.ended(); });
    return;
  }
  const double now = emscripten_get_now();
  // A long stall (a tab in the background, a debugger) counts as one slow frame, not a leap;
  // whole microseconds, as on the desktop, for the replays.
  double delta = std::clamp((now - last_frame_) / 1000.0, 0.0, 0.25);
  delta = std::round(delta * 1e6) / 1e6;
  last_frame_ = now;
  PumpEvents(engine_->System<Input>());
  engine_->RunFrame(delta);
  work_seconds_ += (emscripten_get_now() - now) / 1000.0;
  ++work_frames_;
}

double WebDevice::TakeFrameWorkSeconds() {
  const double mean = work_frames_ > 0 ? work_seconds_ / work_frames_ : 0;
  work_seconds_ = 0;
  work_frames_ = 0;
  return mean;
}

void WebDevice::OnPointer(int phase, int pointer_id, bool is_mouse, double x, double y) {
  if (engine_ == nullptr || phase < 0 || phase > 3) return;
  mapper_.Pointer(static_cast<WebInputMapper::Phase>(phase), pointer_id, is_mouse, x, y, engine_->System<Input>());
}

void WebDevice::OnKey(std::string_view key, bool down, bool shift) {
  if (engine_ != nullptr) mapper_.Key(key, down, shift, engine_->System<Input>());
}

void WebDevice::OnText(std::string_view utf8) {
  if (engine_ != nullptr) mapper_.Text(utf8, engine_->System<Input>());
}

void WebDevice::OnComposition(std::string_view utf8, int cursor) {
  if (engine_ != nullptr) mapper_.Composition(utf8, cursor, engine_->System<Input>());
}

void WebDevice::OnBack() {
  // The browser's Back is the game's back key as Escape is on the desktop: it closes the
  // topmost panel, pauses a level; the page itself stays (it never leaves the game).
  if (engine_ != nullptr) engine_->System<Input>().FeedEscapeKey();
}

void WebDevice::OnVisibility(bool hidden) {
  if (engine_ == nullptr) return;
  if (hidden) {
    mapper_.CancelAll(engine_->System<Input>());
    // The last moment a phone's browser surely gives: what the game set goes to storage now.
    Preferences& prefs = engine_->System<Services>().prefs();
    if (prefs.HasUnsavedChanges()) prefs.Save();
  }
  // Told at once: no animation frame runs while the page is hidden.
  engine_->SetApplicationPaused(hidden);
  if (hidden) storage_->Update(emscripten_get_now() / 1000.0);
  last_frame_ = emscripten_get_now();
}

std::string WebDevice::RunConsoleLine(std::string_view line) {
  if (!console_) return R"({"ok":false,"error":"no console"})";
  return console_(line);
}

}  // namespace vx

// --- the page's events -------------------------------------------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE void vx_web_pointer(int phase, int pointer_id, int is_mouse, double x, double y) {
  if (vx::WebDevice* d = vx::WebDevice::Current()) d->OnPointer(phase, pointer_id, is_mouse != 0, x, y);
}

EMSCRIPTEN_KEEPALIVE void vx_web_key(const char* key, int down, int shift) {
  if (vx::WebDevice* d = vx::WebDevice::Current(); d && key) d->OnKey(key, down != 0, shift != 0);
}

EMSCRIPTEN_KEEPALIVE void vx_web_text(const char* utf8) {
  if (vx::WebDevice* d = vx::WebDevice::Current(); d && utf8) d->OnText(utf8);
}

EMSCRIPTEN_KEEPALIVE void vx_web_composition(const char* utf8, int cursor) {
  if (vx::WebDevice* d = vx::WebDevice::Current(); d && utf8) d->OnComposition(utf8, cursor);
}

EMSCRIPTEN_KEEPALIVE void vx_web_back() {
  if (vx::WebDevice* d = vx::WebDevice::Current()) d->OnBack();
}

EMSCRIPTEN_KEEPALIVE void vx_web_visibility(int hidden) {
  if (vx::WebDevice* d = vx::WebDevice::Current()) d->OnVisibility(hidden != 0);
}

// The game's own work per frame (input, simulation, the renderer's WebGL calls), in seconds, on
// average since the last call; the browser's compositing and the GPU's drawing come on top.
EMSCRIPTEN_KEEPALIVE double vx_web_frame_work() {
  vx::WebDevice* d = vx::WebDevice::Current();
  return d ? d->TakeFrameWorkSeconds() : 0;
}

// The top of the heap (the break, which never moves down): the wasm heap's peak so far, in bytes.
EMSCRIPTEN_KEEPALIVE double vx_web_heap_top() { return static_cast<double>(reinterpret_cast<std::uintptr_t>(sbrk(0))); }

// The answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vx_web_console(const char* line) {
  static std::string answer;
  vx::WebDevice* d = vx::WebDevice::Current();
  answer = d && line ? d->RunConsoleLine(line) : std::string(R"({"ok":false,"error":"no game"})");
  return answer.c_str();
}

}  // extern "C"
