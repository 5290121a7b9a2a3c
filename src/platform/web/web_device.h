#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/device.h"
#include "platform/web/web_input_mapper.h"

namespace vx {

class WebCanvas;
class WebAudioOutput;
class WebStorage;

/// The browser device: the page's canvas with the GL renderer on WebGL 2, pointer and key events
/// as the desktop's mouse and keys, the history's Back as the Escape key, Web Audio, the page's
/// lifecycle (hidden: the application's pause), text entry through a hidden text input, new tabs
/// for addresses, the Web Share API (or the clipboard) for the share sheet, and the data folder in
/// IndexedDB. The page side of each is in
/// page/vendrix-pre.js; the events it catches come in through the functions it calls here.
class WebDevice : public Device {
 public:
  /// Takes the page's canvas ("#canvas"); null with the reason when it gives no WebGL 2.
  static std::unique_ptr<WebDevice> Create(std::string& error);
  ~WebDevice() override;

  std::string_view name() const override { return "web"; }
  /// Routes the engine's sound here, tells it the canvas's size, and joins the page's events.
  void Attach(Engine& engine);
  void PumpEvents(Input& input) override;
  /// Web addresses only, in a new tab (the game's page stays).
  bool OpenUrl(std::string_view url) override;
  /// The browser's share sheet (Web Share API) where it has one, else the text to the clipboard.
  bool Share(const ShareRequest& request) override;
  bool CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels) override;
  void Render(Engine& engine) override;
  bool CanRender() const override { return true; }
  /// The page's hidden text input, focused at the field's place (a phone's browser brings up its
  /// keyboard for it), feeds the field; StopTextInput lets it go (the keyboard goes down).
  void StartTextInput(const Rect& field) override;
  void StopTextInput() override;

  /// Runs the attached engine on the page's animation frames; returns at once (the page goes on).
  void RunMainLoop();
  /// What a console line answers, for the page's automation (Module.vendrixConsole).
  void SetConsole(std::function<std::string(std::string_view)> console) { console_ = std::move(console); }
  WebStorage& storage() { return *storage_; }
  /// The game's interface language ("en", "fr", "es") for the page's own few words (the new
  /// build's offer, "copied to the clipboard").
  void SetPageLanguage(std::string_view code);

  /// The page's events (called from page/vendrix-pre.js through the exported functions).
  void OnPointer(int phase, int pointer_id, bool is_mouse, double x, double y);
  void OnKey(std::string_view key, bool down, bool shift);
  void OnText(std::string_view utf8);
  void OnComposition(std::string_view utf8, int cursor);
  void OnBack();
  void OnVisibility(bool hidden);
  std::string RunConsoleLine(std::string_view line);
  /// The game's own work per frame since the last call (seconds, on average), for measurements.
  double TakeFrameWorkSeconds();
  static WebDevice* Current();

 private:
  WebDevice() = default;
  void FeedSizes();
  void Frame();

  std::unique_ptr<WebCanvas> canvas_;
  std::unique_ptr<WebAudioOutput> audio_;
  std::unique_ptr<WebStorage> storage_;
  WebInputMapper mapper_;
  Engine* engine_ = nullptr;
  std::function<std::string(std::string_view)> console_;
  double last_frame_ = 0;
  double work_seconds_ = 0;
  int work_frames_ = 0;
  int fed_w_ = 0, fed_h_ = 0;
};

}  // namespace vx
