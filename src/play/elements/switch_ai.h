#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/motion/tween.h"
#include "play/color_enum.h"

namespace vx {

class GameObject;
class Material;
class MeshRenderer;
class Text;

/// A timed switch: a ball of its colour entering its trigger opens its wall for 10 s of game
/// time (the wall is hidden and lets balls through), tells the table (which turns the arrows) and
/// counts the seconds down over the switch. While it is on it ignores balls.
class SwitchAI : public Component {
 public:
  static constexpr std::string_view kTypeName = "SwitchAI";
  static constexpr int kOnSeconds = 10;

  ColorEnum Color = ColorEnum::NoColor;
  bool isON = false;
  /// Effect template (prefab resource) shown when the switch is triggered.
  std::string SwitchFx;
  /// The wall the switch opens: its renderers and colliders are switched off while it is on.
  Ref<GameObject> Wall;
  /// Text shown over the switch (the seconds left); optional.
  Ref<Text> timeText;
  /// The countdown shown on the table: its scale shrinks with the seconds left; optional.
  Ref<GameObject> Countdown;
  std::string SwitchAudioClipOff, SwitchAudioClipOn;
  int timeOut = kOnSeconds;
  /// Kept for the scene files; nothing uses it.
  Ref<GameObject> Arc;

  void Bind(FieldBinder& b) override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  /// Counts the seconds on the physics step (50 steps a second of game time), so the wall closes
  /// on the same step at any frame rate.
  void FixedUpdate() override;

  /// The text shown now ("" while the switch is off).
  const std::string& TimeTextShown() const { return shown_; }

 private:
  void Tick();
  void ShowTime(const std::string& text);
  void SetWallShown(bool shown);

  std::shared_ptr<Material> wall_material_;
  Ref<MeshRenderer> wall_renderer_;
  Tween wall_animation_;
  std::string shown_;
  int steps_on_ = 0;
  Vec3 countdown_scale_;
};

}  // namespace vx
