#include "platform/sdl/sdl_input_mapper.h"

#include <SDL2/SDL.h>

#include "platform/input/input.h"

namespace vx {

void SdlInputMapper::SetSizes(int window_width, int window_height, int pixel_width, int pixel_height) {
  window_w_ = window_width > 0 ? window_width : 1;
  window_h_ = window_height > 0 ? window_height : 1;
  pixel_w_ = pixel_width > 0 ? pixel_width : window_w_;
  pixel_h_ = pixel_height > 0 ? pixel_height : window_h_;
}

Vec2 SdlInputMapper::FromWindowPoint(int x, int y) const {
  const float sx = static_cast<float>(pixel_w_) / static_cast<float>(window_w_);
  const float sy = static_cast<float>(pixel_h_) / static_cast<float>(window_h_);
  return {static_cast<float>(x) * sx, static_cast<float>(pixel_h_) - static_cast<float>(y) * sy};
}

Vec2 SdlInputMapper::FromNormalized(float x, float y) const {
  return {x * static_cast<float>(pixel_w_), (1.0f - y) * static_cast<float>(pixel_h_)};
}

int SdlInputMapper::FingerFor(std::int64_t sdl_finger, bool create) {
  auto it = fingers_.find(sdl_finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest free number, so that fingers keep small stable ids like on a phone.
  int id = kFirstTouchFinger;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& kv : fingers_) taken = taken || kv.second == id;
    if (!taken) break;
  }
  fingers_[sdl_finger] = id;
  return id;
}

SdlInputMapper::Result SdlInputMapper::Handle(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_QUIT:
      return Result::Quit;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touch screens also send mouse events; their own touch events are used instead.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return Result::Ignored;
      input.FeedMouseButton(event.type == SDL_MOUSEBUTTONDOWN, FromWindowPoint(event.button.x, event.button.y));
      return Result::Handled;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !input.mouseButtonHeld()) return Result::Ignored;
      input.FeedMouseMove(FromWindowPoint(event.motion.x, event.motion.y));
      return Result::Handled;
    case SDL_FINGERDOWN: {
      int id = FingerFor(event.tfinger.fingerId, true);
      input.FeedTouch(TouchPhase::Began, FromNormalized(event.tfinger.x, event.tfinger.y), id);
      return Result::Handled;
    }
    case SDL_FINGERMOTION: {
      int id = FingerFor(event.tfinger.fingerId, false);
      if (id < 0) return Result::Ignored;
      input.FeedTouch(TouchPhase::Moved, FromNormalized(event.tfinger.x, event.tfinger.y), id);
      return Result::Handled;
    }
    case SDL_FINGERUP: {
      int id = FingerFor(event.tfinger.fingerId, false);
      if (id < 0) return Result::Ignored;
      fingers_.erase(event.tfinger.fingerId);
      input.FeedTouch(TouchPhase::Ended, FromNormalized(event.tfinger.x, event.tfinger.y), id);
      return Result::Handled;
    }
    case SDL_KEYDOWN:
      if (event.key.repeat != 0) return Result::Ignored;
      // The phone's back key (SDL's AC Back) keeps its meaning; Escape is the desktop's own key.
      if (event.key.keysym.sym == SDLK_AC_BACK) {
        input.FeedBackKey();
        return Result::Handled;
      }
      if (event.key.keysym.sym == SDLK_ESCAPE) {
        input.FeedEscapeKey();
        return Result::Handled;
      }
      return Result::Ignored;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (input.mouseButtonHeld() || !fingers_.empty())) {
        // A drag that leaves the window with the button held would never end otherwise.
        input.CancelTouches();
        fingers_.clear();
        return Result::Handled;
      }
      return Result::Ignored;
    case SDL_DISPLAYEVENT:
      if (event.display.event != SDL_DISPLAYEVENT_ORIENTATION) return Result::Ignored;
      switch (event.display.data1) {
        case SDL_ORIENTATION_LANDSCAPE: input.FeedOrientation(ScreenOrientation::LandscapeLeft); break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: input.FeedOrientation(ScreenOrientation::LandscapeRight); break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: input.FeedOrientation(ScreenOrientation::PortraitUpsideDown); break;
        case SDL_ORIENTATION_PORTRAIT: input.FeedOrientation(ScreenOrientation::Portrait); break;
        default: return Result::Ignored;
      }
      return Result::Handled;
    default:
      return Result::Ignored;
  }
}

}  // namespace vx
