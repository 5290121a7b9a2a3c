#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/device.h"
#include "platform/sdl/sdl_input_mapper.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/startup_trace.h"

namespace vx {

class SystemLauncher;

class SdlAudioOutput;
class Input;

/// The desktop device: an SDL window with the GL renderer, SDL2_mixer sound, mouse, touch and
/// keyboard input, the system's address opener. Attach it to the engine it serves.
class SdlDevice : public Device {
 public:
  struct Options {
    SdlWindow::Options window;
    bool audio = true;  ///< open the sound device (a failure only warns)
    /// Open the window and its GL context on a thread of its own while the engine runs its first
    /// frames: loading the GL driver takes most of the time before a first picture (the software
    /// driver's compiler, 40 to 80 ms), and the start scene's waits count from its first frame.
    /// Frames are drawn from the first one after the window is open.
    bool openInBackground = false;
  };

  /// Opens the window (and the sound); null with the reason when no window or GL context can be
  /// had. Opened in the background, a later failure is logged and quits the attached engine (1).
  static std::unique_ptr<SdlDevice> Create(const Options& options, std::string& error);
  ~SdlDevice() override;

  std::string_view name() const override { return "sdl"; }
  /// Routes the engine's sound here, tells it the window's size, and ends it on the window's close.
  void Attach(Engine& engine);
  void PumpEvents(Input& input) override;
  /// Web and store addresses only (see SystemLauncher::IsAllowed), through SDL_OpenURL.
  bool OpenUrl(std::string_view url) override;
  /// There is no share sheet on the desktop: the text goes to the clipboard instead.
  bool Share(const ShareRequest& request) override;
  bool CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) override;
  /// SDL's text input (the system keyboard on a phone, the input method on the desktop), its
  /// candidate window placed at the field.
  void StartTextInput(const Rect& field) override;
  void StopTextInput() override;
  bool SetClipboardText(std::string_view text) override;
  void Render(Engine& engine) override;
  bool CanRender() const override { return true; }
  bool CanSetFullScreen() const override { return true; }
  /// The desktop's own full-screen mode (the window takes the display's size and mode).
  bool SetFullScreen(bool on) override;

  /// Runs the attached engine in real time (v-synced frames) until it quits; answers its exit status.
  int RunMainLoop();

  /// The game's own share sheet (a panel); without one, Share copies the text to the clipboard.
  void SetShareSheet(std::function<bool(const ShareRequest&)> sheet) { share_sheet_ = std::move(sheet); }

  /// The window's screen, waiting for it when it is still being opened (null when that failed).
  SdlScreen* screen();
  /// True once the window is open (never while it is being opened in the background).
  bool IsOpen();
  SdlAudioOutput* audio() { return audio_.get(); }
  SdlInputMapper& inputMapper() { return mapper_; }

 private:
  SdlDevice() = default;
  struct Opening;
  /// Takes the window opened in the background when it is ready (or, `wait`, once it is).
  bool TakeOpened(bool wait);
  /// What follows the window's opening on the thread that reads its events.
  void Opened();
  void FeedSizes(Input& input);
  /// Opens the sound device (after the first frame was shown) and hands it to the mixer.
  void OpenAudioOnce();
  bool audio_wanted_ = false;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<Opening> opening_;
  std::unique_ptr<SdlAudioOutput> audio_;
  SdlInputMapper mapper_;
  Engine* engine_ = nullptr;
  std::function<bool(const ShareRequest&)> share_sheet_;
  // Web and store addresses: SDL_OpenURL answers success even when no browser opens.
  std::unique_ptr<SystemLauncher> launcher_;
  int fed_w_ = 0, fed_h_ = 0;
  StartupTrace startup_trace_;
};

}  // namespace vx
