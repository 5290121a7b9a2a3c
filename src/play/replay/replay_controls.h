#pragma once
// The controls over a replay being watched (Prefabs/UI/ReplayControls, an overlay canvas that
// takes the device's touches while the recorded ones play): a "Replay" label, the speeds 1×, 2×
// and 4× (the one playing stands out) and Stop; Escape stops too. ReplayWatch shows them for any
// watch it plays and attaches itself.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class Button;
class Canvas;
class ReplayWatch;
class Text;
class UiImage;

class ReplayControls : public Component {
 public:
  static constexpr std::string_view kTypeName = "ReplayControls";
  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Update() override;

  /// The watch the buttons steer; the texts are written in the player's language.
  void Attach(ReplayWatch& watch);

 private:
  void ShowSpeed();
  ReplayWatch* watch_ = nullptr;
  Ref<Text> label_, stop_text_;
  Ref<Button> stop_, speed1_, speed2_, speed4_;
  Ref<Canvas> hud_canvas_;
};

}  // namespace vx
