#pragma once
// A second slider for a setting another slider owns (the settings panel's music and effects
// levels, which the main menu's sliders set through the music manager): it shows the other
// slider's value, and a change the player makes on it is made on the other slider, with its
// report, so the setting goes where it always goes.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class Slider;

class SliderMirror : public Component {
 public:
  static constexpr std::string_view kTypeName = "SliderMirror";
  /// Path of the slider that owns the setting ("MainMenu/MusicSlider").
  std::string target;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void LateUpdate() override;

 private:
  Slider* Target();
  Ref<Slider> own_;
  Ref<Slider> target_;
  bool copying_ = false;
};

}  // namespace vx
