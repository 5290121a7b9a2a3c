#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

/// Something an interface element draws (text, image, raw image): a colour with alpha and
/// whether touches stop on it. The drawn colour also carries the tint of the button it belongs
/// to and the fade of the panels above (see UiSystem::DrawList).
class UiGraphic : public Component {
 public:
  void Bind(FieldBinder& b) override;
  void OnEnable() override;
  void OnDisable() override;

  Color color() const { return color_; }
  void SetColor(Color c);
  /// Only the alpha of the colour.
  void SetAlpha(float a);
  /// True when touches stop on this graphic (and go to the button, toggle... it belongs to).
  bool raycastTarget() const { return raycast_target_; }
  void SetRaycastTarget(bool on) { raycast_target_ = on; }

  /// Pixel rectangle on the screen (empty when on no canvas).
  Rect screenRect() const;
  /// Enabled, active, on a canvas and not faded out completely.
  bool IsVisible() const;

 protected:
  explicit UiGraphic(bool raycast_target) : raycast_target_(raycast_target) {}
  void Changed();
  Color color_ = Color::White();
  bool raycast_target_;
};

}  // namespace vx
