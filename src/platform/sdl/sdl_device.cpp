#include "platform/sdl/sdl_device.h"

#include <filesystem>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gl/render_interpolation.h"
#include "platform/input/input.h"
#include "platform/sdl/sdl_audio_output.h"
#include "platform/services/system_launcher.h"

namespace vx {

// The window being opened on a thread of its own. SDL's video was started on the device's
// thread, which alone reads the events; nothing else calls SDL until the window is taken.
struct SdlDevice::Opening {
  std::thread thread;
  std::mutex mutex;
  bool done = false;  // guarded by mutex
  std::unique_ptr<SdlScreen> screen;
  std::string error;
  std::condition_variable ready;
  ~Opening() {
    if (thread.joinable()) thread.join();
  }
};

std::unique_ptr<SdlDevice> SdlDevice::Create(const Options& options, std::string& error) {
  std::unique_ptr<SdlDevice> device(new SdlDevice());
  // The sound device opens after the first frame is on screen: opening it can take a while (a
  // sound server that does not answer), and the window would stay blank meanwhile.
  device->audio_wanted_ = options.audio;
  if (options.openInBackground) {
    if (!SdlWindow::StartVideo(options.window, error)) return nullptr;
    auto opening = std::make_unique<Opening>();
    Opening* o = opening.get();
    o->thread = std::thread([o, window = options.window] {
      std::string why;
      std::unique_ptr<SdlScreen> screen = SdlScreen::Open(window, why);
      if (screen) screen->window().MakeCurrent(false);  // taken by the device's thread
      std::lock_guard lock(o->mutex);
      o->screen = std::move(screen);
      o->error = why;
      o->done = true;
      o->ready.notify_one();
    });
    device->opening_ = std::move(opening);
    return device;
  }
  device->screen_ = SdlScreen::Open(options.window, error);
  if (!device->screen_) return nullptr;
  device->Opened();
  return device;
}

void SdlDevice::Opened() {
  // Game controllers (plugged in now or later) arrive as events; without the subsystem the
  // keyboard and the mouse still play.
  // SDL starts a desktop's text input with its video: the keys are play's until a text field
  // asks for them (StartTextInput), and an input method must not take them meanwhile.
  SDL_StopTextInput();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning(std::string("no game controllers: ") + SDL_GetError());
  Log::Info("window: " + screen_->window().description());
  if (engine_ != nullptr) FeedSizes(engine_->System<Input>());
}

bool SdlDevice::TakeOpened(bool wait) {
  if (screen_) return true;
  if (!opening_) return false;
  {
    std::unique_lock lock(opening_->mutex);
    if (wait) opening_->ready.wait(lock, [this] { return opening_->done; });
    if (!opening_->done) return false;
  }
  std::unique_ptr<Opening> opening = std::move(opening_);  // joins the finished thread
  if (!opening->screen) {
    Log::Error("no window (" + opening->error + ")");
    if (engine_ != nullptr) engine_->Quit(1);
    return false;
  }
  screen_ = std::move(opening->screen);
  screen_->window().MakeCurrent(true);
  Opened();
  return true;
}

bool SdlDevice::IsOpen() { return TakeOpened(false); }

SdlScreen* SdlDevice::screen() {
  TakeOpened(true);
  return screen_.get();
}

// The engine goes first (its objects may still call the device); its mixer, and the pointer to
// this output in it, go with it. A window still being opened is waited for, then closed.
SdlDevice::~SdlDevice() {
  engine_ = nullptr;  // gone before the device
  if (opening_) TakeOpened(true);
}

void SdlDevice::Attach(Engine& engine) {
  engine_ = &engine;
  // Created first, so that it sees each body's pose before the physics step moves it.
  engine.System<RenderInterpolation>();
  if (screen_) FeedSizes(engine.System<Input>());
}

void SdlDevice::FeedSizes(Input& input) {
  if (screen_->window().offscreen()) {
    // Offscreen frames take the engine's size; events are read in those pixels.
    mapper_.SetSizes(input.screenWidth(), input.screenHeight(), input.screenWidth(), input.screenHeight());
    return;
  }
  int ww = 0, wh = 0, pw = 0, ph = 0;
  screen_->window().WindowSize(ww, wh);
  screen_->window().DrawableSize(pw, ph);
  mapper_.SetSizes(ww, wh, pw, ph);
  if (pw != fed_w_ || ph != fed_h_) {
    input.FeedScreen(pw, ph);
    fed_w_ = pw;
    fed_h_ = ph;
  }
}

void SdlDevice::PumpEvents(Input& input) {
  if (!IsOpen()) return;  // no window yet: no events
  if (launcher_)
    for (const std::string& url : launcher_->TakeFailures()) ReportOpenUrlFailed(url);
  if (screen_->window().offscreen()) FeedSizes(input);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)) {
      FeedSizes(input);
      continue;
    }
    if (mapper_.Handle(event, input) == SdlInputMapper::Result::Quit && engine_ != nullptr) engine_->Quit(0);
  }
}

bool SdlDevice::OpenUrl(std::string_view url) {
  // A local folder (the share sheet's "open the folder") opens in the file manager; no other
  // local address is opened.
  constexpr std::string_view kFile = "file://";
  bool local_folder = url.substr(0, kFile.size()) == kFile &&
                      std::filesystem::is_directory(std::filesystem::path(std::string(url.substr(kFile.size()))));
  if (!local_folder) {
    // Started and followed ourselves: the opener's failure (no browser, no store application)
    // comes back through PumpEvents as a failed address.
    if (!launcher_) launcher_ = std::make_unique<SystemLauncher>();
    return launcher_->Open(url);
  }
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    Log::Warning("could not open " + std::string(url) + ": " + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlDevice::Share(const ShareRequest& request) {
  if (share_sheet_ && share_sheet_(request)) return true;
  const std::string text = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
  if (!SetClipboardText(text)) return false;
  Log::Info("share: text copied to the clipboard" +
            (request.image.empty() ? std::string() : "; picture at " + request.image.string()));
  return true;
}

void SdlDevice::StartTextInput(const Rect& field) {
  int r[4];
  mapper_.ToWindowRect(field, r);
  SDL_Rect rect{r[0], r[1], r[2], r[3]};
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

void SdlDevice::StopTextInput() { SDL_StopTextInput(); }

bool SdlDevice::SetClipboardText(std::string_view text) {
  if (SDL_SetClipboardText(std::string(text).c_str()) == 0) return true;
  Log::Warning(std::string("the clipboard refused the text: ") + SDL_GetError());
  return false;
}

bool SdlDevice::SetFullScreen(bool on) {
  if (!TakeOpened(true)) return false;
  if (SDL_SetWindowFullscreen(screen_->window().handle(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("SdlDevice: full screen could not be ") + (on ? "entered: " : "left: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlDevice::CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) {
  if (engine_ == nullptr || !TakeOpened(true)) return Device::CaptureScreen(file, pixels);
  return screen_->Capture(*engine_, file, pixels);
}

void SdlDevice::Render(Engine& engine) {
  if (!IsOpen()) return;  // the window is still being opened: this frame is not shown
  // A minimised window has nothing to show (and a swap would not wait for the display).
  if ((SDL_GetWindowFlags(screen_->window().handle()) & SDL_WINDOW_MINIMIZED) != 0) {
    SDL_Delay(30);
    return;
  }
  screen_->Render(engine);
  startup_trace_.AfterFrame(engine);
  OpenAudioOnce();
}

void SdlDevice::OpenAudioOnce() {
  if (!audio_wanted_ || audio_ || engine_ == nullptr) return;
  audio_ = std::make_unique<SdlAudioOutput>();
  if (audio_->IsOpen()) engine_->System<AudioMixer>().SetOutput(audio_.get());
}

int SdlDevice::RunMainLoop() {
  if (engine_ == nullptr) return 1;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  while (!engine_->quitRequested()) {
    PumpEvents(engine_->System<Input>());
    const Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window, a debugger) counts as one slow frame, not a leap.
    double delta = std::clamp(static_cast<double>(now - last) / frequency, 0.0, 0.25);
    // Whole microseconds: a replay stores each frame's duration as a small change from the last.
    delta = std::round(delta * 1e6) / 1e6;
    last = now;
    engine_->RunFrame(delta);
    // Frames left undrawn (a replay watched faster) go straight on: only drawn ones are paced.
    if ((!screen_ || !screen_->window().vsync()) && engine_->lastFrameDrawn()) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      double rest = 1.0 / 60.0 - spent;
      // A delayed call due before the next frame would run up to a frame late: the next frame
      // starts when it falls due instead (a little after, so that the frame's clock, counted
      // in whole microseconds, has reached it).
      if (std::optional<double> due = engine_->scheduler().NextRealDue())
        rest = std::min(rest, *due - engine_->time().unscaledTime() - spent + 2e-4);
      if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    }
  }
  return engine_->exitStatus();
}

}  // namespace vx
