/*
 * Starts SDL video, creates a window with an OpenGL context, and loads the GL functions through
 * it. Open tries the requested kind of context first and the other kind second, building a new
 * window for each try. It then records which kind it got, whether v-sync took hold, and a
 * description of the driver. The remaining methods pass sizes, swaps and context ownership
 * straight to SDL.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/log.h"

namespace vx {
namespace {

// SDL reads these attributes when it creates the window and the context, so they must be set
// before both. The reset clears what an earlier try left behind; otherwise the forward-compatible
// flag of a failed core try would carry over to the ES try.
void AskForContext(bool gles) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  if (!gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Keeps 3:4 and fits the window into 90% of the display's usable area.
void FitToDisplay(int& width, int& height) {
  SDL_Rect usable;
  // If the display's bounds can't be read, the wanted size stays as it is.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  // One factor for both sides keeps the shape, and the 1.0 stops a small window from growing. For
  // 768x1024 on a usable area of 1920x1040, the height decides: 936 / 1024 = 0.914, giving
  // 702x936.
  const float scale = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / static_cast<float>(width),
                                0.9f * static_cast<float>(usable.h) / static_cast<float>(height)});
  width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
}

}  // namespace

bool SdlWindow::StartVideo(const Options& options, std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // SDL picks its driver while video starts, so the hint has to come before the init call.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video could not start: ") + SDL_GetError();
    return false;
  }
  return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string& error) {
  if (!StartVideo(options, error)) return nullptr;
  // One load of the GL library for the whole process: SDL unloads it with the last GL window
  // otherwise, and the driver's process-long allocations then read as leaks of an unknown library.
  static const bool gl_loaded = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)gl_loaded;
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  // The running driver is checked too, since video may have been started earlier or the driver
  // chosen through SDL's environment variable.
  window->offscreen_ = options.offscreen || std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";

  int width = std::max(1, options.width), height = std::max(1, options.height);
  if (!window->offscreen_ && options.fitDisplay) FitToDisplay(width, height);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= window->offscreen_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;

  // The asked kind first; the other kind is a fallback so that a driver lacking one still plays.
  for (bool gles : {options.gles, !options.gles}) {
    AskForContext(gles);
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, flags);
    if (window->window_ == nullptr) {
      // A failed first try leaves its text in error even when the second succeeds, so the returned
      // pointer tells the outcome.
      error = std::string("no window: ") + SDL_GetError();
      continue;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ != nullptr) break;
    error = std::string(gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
    // The window goes with the failed context, because its pixel format was chosen for the
    // attributes of this try.
    SDL_DestroyWindow(window->window_);
    window->window_ = nullptr;
  }
  if (window->context_ == nullptr) return nullptr;

  std::string missing;
  int profile = 0;
  // Asks the context itself which profile it has, as the loop may have ended on the fallback.
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  // Creating the context also made it current, which looking up and calling GL functions relies
  // on. On failure the window's destructor frees both context and window.
  if (!window->gl_.Load(SDL_GL_GetProcAddress, profile == SDL_GL_CONTEXT_PROFILE_ES, missing)) {
    error = "the GL context lacks " + missing;
    return nullptr;
  }
  // vsync_ becomes true only when SDL accepts the interval; offscreen, the request isn't even
  // made.
  window->vsync_ = !window->offscreen_ && options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (window->offscreen_) SDL_GL_SetSwapInterval(0);
  const char* version = reinterpret_cast<const char*>(window->gl_.GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(window->gl_.GetString(GL_RENDERER));
  // GetString can return null, and building a string from null is undefined, hence the "?".
  window->description_ = std::string(window->gl_.es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " (" +
                         (version ? version : "?") + ", " + (renderer ? renderer : "?") + ")";
  if (window->gl_.es != options.gles) Log::Info("asked-for context kind unavailable; using " + window->description_);
  SDL_SetWindowMinimumSize(window->window_, 240, 320);
  return window;
}

SdlWindow::~SdlWindow() {
  // The context goes before the window it was created for. Either may be null when Open gave up
  // early.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // SDL video stays up for the rest of the process (see Open: the GL driver stays loaded).
}

void SdlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void SdlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void SdlWindow::Swap() { SDL_GL_SwapWindow(window_); }
void SdlWindow::MakeCurrent(bool current) { SDL_GL_MakeCurrent(window_, current ? context_ : nullptr); }

}  // namespace vx
