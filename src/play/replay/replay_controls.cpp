/*
 * Steers a ReplayWatch from buttons and keeps the overlay in step with it. Awake wires the
 * buttons, Attach supplies the watch and writes the texts, and Update follows the playing screen's
 * viewport and polls Escape. The handlers read the attached watch when clicked, so Awake can run
 * before Attach; until then they steer nothing.
 */
#include "play/replay/replay_controls.h"

#include <string>

#include "flow/interface_language.h"
#include "menus/menu_manager.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "play/replay/replay_watch.h"

namespace vx {
namespace {
constexpr Color kSpeedOn = Color::Bytes(255, 200, 61);   // the speed playing
constexpr Color kSpeedOff = Color::Bytes(58, 123, 213);  // the others
}  // namespace

void ReplayControls::Bind(FieldBinder& b) {
  b.Field("Label", label_);
  b.Field("StopText", stop_text_);
  b.Field("StopButton", stop_);
  b.Field("Speed1Button", speed1_);
  b.Field("Speed2Button", speed2_);
  b.Field("Speed4Button", speed4_);
}

void ReplayControls::Awake() {
  WantUpdate();
  auto speed = [this](const Ref<Button>& button, int value) {
    if (Button* b = button.get())
      b->onClick.AddListener([this, value] {
        if (watch_ != nullptr) watch_->SetSpeed(value);
        // Repainted from the speed the watch reports, not from the value clicked.
        ShowSpeed();
      });
  };
  speed(speed1_, 1);
  speed(speed2_, 2);
  speed(speed4_, 4);
  if (Button* b = stop_.get())
    b->onClick.AddListener([this] {
      if (watch_ != nullptr) watch_->Stop();
    });
}

// Keeps a plain pointer without owning the watch, so the watch must stay alive while these
// controls can still use it. Without a menu manager the texts are in English.
void ReplayControls::Attach(ReplayWatch& watch) {
  watch_ = &watch;
  const InterfaceLanguage lang = MenuManager::Instance() ? MenuManager::Instance()->Language() : InterfaceLanguage::English;
  // A friend's play says whose it is: "Ana · replay".
  if (Text* t = label_.get())
    t->SetText(watch.who().empty() ? std::string(Localized(lang, "Replay", "Rediffusion", "Repetición"))
                                   : watch.who() + " · " + std::string(Localized(lang, "replay", "rediffusion", "repetición")));
  if (Text* t = stop_text_.get()) t->SetText(std::string(Localized(lang, "Stop", "Arrêter", "Detener")));
  ShowSpeed();
}

void ReplayControls::Update() {
  // Over the level's playing screen: the part of the window its canvas covers (letterboxed in a
  // landscape window), as the play feedback's canvases are.
  if (!hud_canvas_)
    if (GameObject* o = engine().Find("PlayingCanvas")) hud_canvas_ = o->GetComponent<Canvas>();
  // Compared on every update, so a later change of the playing canvas's viewport is followed too;
  // SetViewport is called only when the two differ.
  if (Canvas* hud = hud_canvas_.get())
    if (Canvas* own = gameObject().GetComponent<Canvas>(); own && own->viewport() != hud->viewport())
      own->SetViewport(hud->viewport());
  // Escape, the device's own while the recorded input plays, stops the watch.
  if (watch_ != nullptr && watch_->IsWatching() && engine().System<Input>().MutedEscapePressed()) watch_->Stop();
}

// Colours the button whose value equals the current speed and dims the others. With no watch the
// speed counts as 1; a speed other than 1, 2 or 4 would light none.
void ReplayControls::ShowSpeed() {
  const int speed = watch_ != nullptr ? watch_->speed() : 1;
  for (auto [button, value] : {std::pair{speed1_.get(), 1}, std::pair{speed2_.get(), 2}, std::pair{speed4_.get(), 4}})
    if (button != nullptr)
      if (auto* image = button->gameObject().GetComponent<UiImage>()) image->SetColor(value == speed ? kSpeedOn : kSpeedOff);
}

}  // namespace vx
