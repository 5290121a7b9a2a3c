#pragma once
#include <memory>
#include <string>

#include "platform/gl/gl_api.h"

struct SDL_Window;

namespace vx {

/// The SDL window and its OpenGL context. Visible: a portrait window of the asked size (shrunk
/// to fit the display, 3:4 kept), resizable and high-DPI aware, with v-sync. Offscreen: SDL's
/// offscreen video driver (EGL, software), for rendering without a display.
class SdlWindow {
 public:
  struct Options {
    int width = 768, height = 1024;  ///< wanted size in window points
    bool gles = false;               ///< ask for OpenGL ES 3.0 instead of OpenGL 3.3 core
    bool offscreen = false;          ///< no display: SDL's offscreen driver
    bool vsync = true;
    bool fitDisplay = true;          ///< shrink a visible window to fit the display
    std::string title = "Vendrix";
  };

  /// Starts SDL's video (on the thread that will read the window's events); false with the
  /// reason when it cannot start. Open starts it when this was not called.
  static bool StartVideo(const Options& options, std::string& error);
  /// Opens the window and its context; null (with the reason in `error`) when SDL, the window
  /// or a GL context of either kind cannot be had. The context is current on the calling thread.
  static std::unique_ptr<SdlWindow> Open(const Options& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  const GlApi& gl() const { return gl_; }
  bool offscreen() const { return offscreen_; }
  /// "OpenGL 3.3 core" or "OpenGL ES 3.0", with the driver's version text.
  const std::string& description() const { return description_; }

  /// The size of the drawable surface in pixels, and in window points (mouse units).
  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  /// Shows the frame drawn into the default framebuffer.
  void Swap();
  /// Makes the context current on the calling thread, or (false) releases it from that thread so
  /// that another can take it.
  void MakeCurrent(bool current);
  /// True when swaps wait for the display's refresh.
  bool vsync() const { return vsync_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GlApi gl_;
  bool offscreen_ = false;
  bool vsync_ = false;
  std::string description_;
};

}  // namespace vx
