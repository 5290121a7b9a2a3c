/*
 * Turns SDL events into calls on the engine's Input and converts positions between window points,
 * normalized touch coordinates and drawable pixels. Handle is the entry point: while a text field
 * has the keyboard, text events and key presses go to HandleTyping, and everything else goes
 * through one switch that uses the key and pad tables. Three pieces of state last between events:
 * the sizes from SetSizes, the map from SDL finger ids to small finger numbers, and the open
 * controllers by instance id. SetSizes must have been given the current sizes before pointer
 * events arrive, because their positions are scaled with them.
 */
#include "platform/sdl/sdl_input_mapper.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <optional>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace vx {
namespace {

// Used for presses and releases alike, so a key added here needs no second entry. Escape and the
// back key are absent because Handle feeds them as calls of their own, on the press only.
std::optional<InputButton> KeyButton(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_LEFT: return InputButton::Left;
    case SDLK_RIGHT: return InputButton::Right;
    case SDLK_UP: return InputButton::Up;
    case SDLK_DOWN: return InputButton::Down;
    case SDLK_SPACE: return InputButton::Shoot;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return InputButton::Confirm;
    // The answer depends on Shift at the moment of the event, so press and release of one Tab
    // stroke can map to different buttons; the release code in Handle allows for that.
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) != 0 ? InputButton::Previous : InputButton::Next;
    case SDLK_PLUS:
    // SDL's key symbol ignores Shift, so on a US keyboard the plus key arrives as equals.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
    case SDLK_PAGEUP: return InputButton::StrengthUp;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
    case SDLK_PAGEDOWN: return InputButton::StrengthDown;
    case SDLK_p: return InputButton::Pause;
    case SDLK_1:
    case SDLK_KP_1: return InputButton::Color1;
    case SDLK_2:
    case SDLK_KP_2: return InputButton::Color2;
    case SDLK_3:
    case SDLK_KP_3: return InputButton::Color3;
    case SDLK_4:
    case SDLK_KP_4: return InputButton::Color4;
    default: return std::nullopt;
  }
}

// Button B is missing because Handle treats it as the back key before asking this table. Each
// button answered here is also in the release list of ControllerRemoved; one added here must be
// added there too, or it stays held when the controller is pulled.
std::optional<InputButton> PadButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return InputButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return InputButton::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return InputButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return InputButton::Down;
    case SDL_CONTROLLER_BUTTON_A: return InputButton::Confirm;
    case SDL_CONTROLLER_BUTTON_START: return InputButton::Pause;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return InputButton::ColorPrevious;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return InputButton::ColorNext;
    default: return std::nullopt;
  }
}

// -32768..32767 to -1..1, the dead zone taken out so that the stick starts moving from 0.
float StickValue(Sint16 raw) {
  // The negative side has one step more than the positive: -32768 / 32767 falls just below -1, so
  // it is clamped.
  const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  const float size = std::fabs(v);
  if (size < SdlInputMapper::kStickDeadZone) return 0;
  // Rescales what lies beyond the dead zone to the full range and puts the sign back. With a dead
  // zone of 0.2, for example, a deflection of -0.6 gives -(0.6 - 0.2) / 0.8 = -0.5, and full
  // deflection still gives 1.
  return std::copysign((size - SdlInputMapper::kStickDeadZone) / (1 - SdlInputMapper::kStickDeadZone), v);
}

}  // namespace

SdlInputMapper::~SdlInputMapper() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
}

// The device index is good only for opening; later events name the controller by its instance id,
// so that is the map's key.
void SdlInputMapper::ControllerAdded(int device_index, Input& input) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) {
    Log::Warning(std::string("game controller ") + std::to_string(device_index) + " could not be opened: " + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (controllers_.count(id) != 0) {
    // SDL counts the opens of a controller, so this close only gives back the second one and the
    // controller in the map stays open.
    SDL_GameControllerClose(controller);  // announced twice (present at start and added)
    return;
  }
  controllers_[id] = controller;
  input.SetControllerCount(controllerCount());
  const char* name = SDL_GameControllerName(controller);
  Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

// An instance that is not in the map, such as one that could not be opened, is ignored. Otherwise
// the controller is closed and its entry dropped before Input is told the new count.
void SdlInputMapper::ControllerRemoved(std::int32_t instance, Input& input) {
  auto it = controllers_.find(instance);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
  controllers_.erase(it);
  input.SetControllerCount(controllerCount());
  // Whatever it held is let go: a pulled controller must not leave the aim turning.
  for (InputButton b : {InputButton::Left, InputButton::Right, InputButton::Up, InputButton::Down, InputButton::Confirm,
                        InputButton::Pause, InputButton::ColorPrevious, InputButton::ColorNext})
    if (input.ButtonHeld(b)) input.FeedButton(b, false);
  // These are the axes Handle feeds from a controller; an axis added there has to be reset here as
  // well.
  for (InputAxis a : {InputAxis::AimX, InputAxis::AimY, InputAxis::Strength})
    if (input.Axis(a) != 0) input.FeedAxis(a, 0);
  Log::Info("game controller disconnected");
}

// Sizes of zero or less are replaced, so the scale divisions below never divide by zero. Without a
// pixel size the window size stands in, which makes the scale 1.
void SdlInputMapper::SetSizes(int window_width, int window_height, int pixel_width, int pixel_height) {
  window_w_ = window_width > 0 ? window_width : 1;
  window_h_ = window_height > 0 ? window_height : 1;
  pixel_w_ = pixel_width > 0 ? pixel_width : window_w_;
  pixel_h_ = pixel_height > 0 ? pixel_height : window_h_;
}

// SDL counts y downwards from the top, Input's pixels upwards from the bottom. With an 800x600
// window and 1600x1200 pixels, the point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vec2 SdlInputMapper::FromWindowPoint(int x, int y) const {
  const float sx = static_cast<float>(pixel_w_) / static_cast<float>(window_w_);
  const float sy = static_cast<float>(pixel_h_) / static_cast<float>(window_h_);
  return {static_cast<float>(x) * sx, static_cast<float>(pixel_h_) - static_cast<float>(y) * sy};
}

// Touch positions come as fractions of the window, so only the pixel size matters. At 1080 pixels
// high, y = 0.25 from the top gives 0.75 * 1080 = 810.
Vec2 SdlInputMapper::FromNormalized(float x, float y) const {
  return {x * static_cast<float>(pixel_w_), (1.0f - y) * static_cast<float>(pixel_h_)};
}

// Answers -1 for an unknown finger unless `create` is set, which only a finger going down does. A
// finger already in the map keeps its number.
int SdlInputMapper::FingerFor(std::int64_t sdl_finger, bool create) {
  auto it = fingers_.find(sdl_finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest free number, so that fingers keep small stable ids like on a phone.
  int id = kFirstTouchFinger;
  // Tries one number after another against all fingers held. If the first two numbers are in use
  // and the first finger lifts, the next finger down gets the first number again.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& kv : fingers_) taken = taken || kv.second == id;
    if (!taken) break;
  }
  fingers_[sdl_finger] = id;
  return id;
}

// The inverse of FromWindowPoint for a rectangle. Its y is the bottom edge, while SDL wants the
// top, hence the height is subtracted too: with 1200 pixels on 600 window points, y = 100 and
// height = 60 give a top of (1200 - 100 - 60) * 0.5 = 520.
void SdlInputMapper::ToWindowRect(const Rect& pixels, int out[4]) const {
  const float sx = static_cast<float>(window_w_) / static_cast<float>(pixel_w_);
  const float sy = static_cast<float>(window_h_) / static_cast<float>(pixel_h_);
  out[0] = static_cast<int>(std::lround(pixels.x * sx));
  out[1] = static_cast<int>(std::lround((static_cast<float>(pixel_h_) - pixels.y - pixels.height) * sy));
  out[2] = static_cast<int>(std::lround(pixels.width * sx));
  out[3] = static_cast<int>(std::lround(pixels.height * sy));
}

// The keyboard while a text field has it: text, compositions and editing keys, nothing for play.
SdlInputMapper::Result SdlInputMapper::HandleTyping(const SDL_Event& event, Input& input) {
  if (event.type == SDL_TEXTINPUT) {
    input.FeedText(event.text.text);
    return Result::Handled;
  }
  if (event.type == SDL_TEXTEDITING) {
    input.FeedComposition(event.edit.text, event.edit.start);
    return Result::Handled;
  }
  // SDL_KEYDOWN, repeats included: a held Backspace or arrow goes on editing.
  const SDL_Keysym& key = event.key.keysym;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0, shift = (key.mod & KMOD_SHIFT) != 0;
  if ((ctrl && key.sym == SDLK_v) || (shift && key.sym == SDLK_INSERT)) {
    std::string text;
    // A clipboard function, when set, replaces SDL's clipboard entirely, even if it answers an
    // empty text.
    if (clipboard_) {
      text = clipboard_();
    } else if (char* clip = SDL_GetClipboardText()) {
      text = clip;
      // SDL hands over ownership of the copy, and it must be released with SDL's own free.
      SDL_free(clip);
    }
    // One line: a pasted line break would end nothing and show as a box.
    for (char& c : text)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    input.FeedText(text);
    return Result::Handled;
  }
  switch (key.sym) {
    case SDLK_BACKSPACE: input.FeedTextKey(TextKey::Backspace); return Result::Handled;
    case SDLK_DELETE:
    case SDLK_KP_PERIOD: input.FeedTextKey(TextKey::Delete); return Result::Handled;
    case SDLK_LEFT: input.FeedTextKey(TextKey::Left); return Result::Handled;
    case SDLK_RIGHT: input.FeedTextKey(TextKey::Right); return Result::Handled;
    case SDLK_HOME: input.FeedTextKey(TextKey::Home); return Result::Handled;
    case SDLK_END: input.FeedTextKey(TextKey::End); return Result::Handled;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: input.FeedTextKey(TextKey::Enter); return Result::Handled;
    case SDLK_ESCAPE: input.FeedTextKey(TextKey::Escape); return Result::Handled;
    case SDLK_AC_BACK: input.FeedBackKey(); return Result::Handled;  // the phone's back key stays the back key
    case SDLK_TAB:
      // A held Tab moves on once only. The button pressed below is let go by the key-up branch of
      // Handle, which also runs while a field has the keyboard.
      if (event.key.repeat != 0) return Result::Ignored;
      input.FeedButton(shift ? InputButton::Previous : InputButton::Next, true);  // leaves the field
      return Result::Handled;
    default: return Result::Ignored;  // its text, if any, comes as SDL_TEXTINPUT
  }
}

// Answers Quit for SDL_QUIT alone and leaves the ending to the caller. Key releases are not
// diverted to typing, so a play key held when a text field opens is still let go.
SdlInputMapper::Result SdlInputMapper::Handle(const SDL_Event& event, Input& input) {
  if (event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING || (event.type == SDL_KEYDOWN && input.textEntry())) {
    if (!input.textEntry()) return Result::Ignored;  // text from before the field let the keyboard go
    return HandleTyping(event, input);
  }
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
      // Moves count only during a drag; hovering feeds nothing.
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
      // The finger is unknown when its touch was cancelled by a loss of focus; it stays ignored
      // until it goes down again.
      if (id < 0) return Result::Ignored;
      input.FeedTouch(TouchPhase::Moved, FromNormalized(event.tfinger.x, event.tfinger.y), id);
      return Result::Handled;
    }
    case SDL_FINGERUP: {
      int id = FingerFor(event.tfinger.fingerId, false);
      if (id < 0) return Result::Ignored;
      // Frees the number for the next finger; `id` keeps it for the final event.
      fingers_.erase(event.tfinger.fingerId);
      input.FeedTouch(TouchPhase::Ended, FromNormalized(event.tfinger.x, event.tfinger.y), id);
      return Result::Handled;
    }
    case SDL_KEYDOWN:
      // Play sees one press per stroke, whereas typing above accepts repeats.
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
      if (auto button = KeyButton(event.key.keysym)) {
        input.FeedButton(*button, true);
        return Result::Handled;
      }
      return Result::Ignored;
    case SDL_KEYUP:
      if (auto button = KeyButton(event.key.keysym)) {
        // Tab let go after Shift (or the other way round): both of its buttons are up.
        if (*button == InputButton::Next || *button == InputButton::Previous) {
          input.FeedButton(InputButton::Next, false);
          input.FeedButton(InputButton::Previous, false);
        } else {
          input.FeedButton(*button, false);
        }
        return Result::Handled;
      }
      return Result::Ignored;
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event, but an instance id in the removal and in button
      // and axis events.
      ControllerAdded(event.cdevice.which, input);
      return Result::Handled;
    case SDL_CONTROLLERDEVICEREMOVED:
      ControllerRemoved(event.cdevice.which, input);
      return Result::Handled;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // After a removal has let everything go, a late event from that controller must not press
      // anything again.
      if (controllers_.count(event.cbutton.which) == 0) return Result::Ignored;
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
        // Back acts on the press; the release is consumed without effect.
        if (event.type == SDL_CONTROLLERBUTTONDOWN) input.FeedBackKey();
        return Result::Handled;
      }
      if (auto button = PadButton(event.cbutton.button)) {
        input.FeedButton(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return Result::Handled;
      }
      return Result::Ignored;
    case SDL_CONTROLLERAXISMOTION:
      if (controllers_.count(event.caxis.which) == 0) return Result::Ignored;
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: input.FeedAxis(InputAxis::AimX, StickValue(event.caxis.value)); break;
        // SDL's stick y grows downwards, so the sign is turned to make up positive.
        case SDL_CONTROLLER_AXIS_LEFTY: input.FeedAxis(InputAxis::AimY, -StickValue(event.caxis.value)); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          // A trigger rests at 0 and has no dead zone here: half pressed, about 16384, gives 0.5.
          input.FeedAxis(InputAxis::Strength, std::max(0.0f, static_cast<float>(event.caxis.value) / 32767.0f));
          break;
        default: return Result::Ignored;
      }
      return Result::Handled;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (input.mouseButtonHeld() || !fingers_.empty())) {
        // A drag that leaves the window with the button held would never end otherwise.
        input.CancelTouches();
        // Forgetting the fingers makes their later moves and lifts unknown to FingerFor, so a
        // cancelled touch cannot continue or end a second time.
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
        // An unknown orientation leaves the last one fed in place.
        default: return Result::Ignored;
      }
      return Result::Handled;
    default:
      return Result::Ignored;
  }
}

}  // namespace vx
