#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event_list.h"
#include "platform/core/math.h"

namespace vx {

class Engine;
class Input;

/// What the share sheet is given.
struct ShareRequest {
  std::string text;
  std::string subject;
  std::filesystem::path image;  // may be empty
};

/// The facilities that differ between the desktop window and the headless test device.
/// The base class is the null device: it does nothing and says so where it matters.
class Device {
 public:
  virtual ~Device() = default;
  virtual std::string_view name() const { return "null"; }
  /// Reads the platform's pending events into the input (once a frame, before RunFrame).
  virtual void PumpEvents(Input&) {}
  /// Opens an address with the system (browser, app store).
  virtual bool OpenUrl(std::string_view url);
  /// Hands a text and an optional picture to the system's share sheet.
  virtual bool Share(const ShareRequest& request);
  /// Writes the given pixel rectangle of the last rendered frame (all of it by default) as PNG.
  virtual bool CaptureScreen(const std::filesystem::path& file, std::optional<Rect> pixels = std::nullopt);
  /// Renders the engine's cameras and interface, where the device has a renderer.
  virtual void Render(Engine&) {}
  /// True when a frame can be rendered (a window or offscreen context exists).
  virtual bool CanRender() const { return false; }

  /// True where the game runs in a window that can fill the screen (the desktop).
  virtual bool CanSetFullScreen() const { return false; }
  /// Fills the screen with the window, or puts the window back; false where it cannot.
  virtual bool SetFullScreen(bool /*on*/) { return false; }

  /// Text entry. The interface calls StartTextInput when a text field takes the keyboard (a
  /// click or tap on it, or Enter on the focused field) and StopTextInput when it lets it go
  /// (Enter, Escape, a touch elsewhere, the field hidden). A device then:
  ///  - opens what types text: the system keyboard on a phone, the input method (IME) and its
  ///    candidate window on a desktop; `field` is the field's rectangle in the engine's pixels
  ///    (origin bottom left), so the keyboard or the candidates leave it in view;
  ///  - while `Input::textEntry()` is on, feeds the keyboard to the input as text: committed text
  ///    with `Input::FeedText` (a paste too: the device reads its clipboard on its paste shortcut),
  ///    text being composed with `FeedComposition`, and Backspace, Delete, Left, Right, Home, End,
  ///    Enter and Escape with `FeedTextKey`, and no game buttons or Escape key from the keyboard;
  ///  - closes the keyboard or input method on StopTextInput.
  /// Calls come in pairs; a second StartTextInput moves the rectangle. The null device ignores them.
  virtual void StartTextInput(const Rect& /*field*/) {}
  virtual void StopTextInput() {}

  /// Puts a text on the system clipboard; false where there is none.
  virtual bool SetClipboardText(std::string_view /*text*/) { return false; }

  /// Raised (on the main thread, while the device pumps its events) with an address OpenUrl
  /// accepted that the system could not open after all (no browser or store application started).
  EventList<const std::string&> OnOpenUrlFailed;

 protected:
  void ReportOpenUrlFailed(const std::string& url) { OnOpenUrlFailed.Raise(url); }
};

}  // namespace vx
