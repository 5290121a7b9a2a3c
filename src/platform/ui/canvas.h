#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace vx {

/// The root of an interface tree. Its area is a part of the screen (the viewport, normalised;
/// the game sets it from the interface camera's rectangle), and its scaler turns pixels into canvas
/// units from a portrait reference resolution of 768 × 1024. Canvases are drawn and hit in
/// sortOrder (higher on top); a canvas inside another one is laid out as a plain element.
class Canvas : public Component {
 public:
  static constexpr std::string_view kTypeName = "Canvas";
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class MatchMode { MatchWidthOrHeight, Expand, Shrink };
  static constexpr Vec2 kReferenceResolution{768, 1024};

  void Bind(FieldBinder& b) override;
  void OnEnable() override;
  void OnDisable() override;

  int sortOrder() const { return sort_order_; }
  void SetSortOrder(int order);
  Vec2 referenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 r);
  ScaleMode scaleMode() const { return scale_mode_; }
  void SetScaleMode(ScaleMode mode);
  MatchMode matchMode() const { return match_mode_; }
  void SetMatchMode(MatchMode mode);
  /// 0 matches the width, 1 the height, in between blends them (logarithmically).
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  /// Pixels per canvas unit in ConstantPixelSize mode.
  float constantScaleFactor() const { return constant_scale_; }
  void SetConstantScaleFactor(float f);
  /// The part of the screen the canvas covers: x, y, width, height from 0 to 1.
  Rect viewport() const { return viewport_; }
  void SetViewport(Rect normalized);
  /// An overlay over a watched replay (data field "overlay"): while the input is muted it alone
  /// takes the device's touches, and the replay's recorded touches pass it by.
  bool overlay() const { return overlay_; }
  void SetOverlay(bool on) { overlay_ = on; }
  /// The camera object the canvas renders with (for the renderer; null: over the whole screen).
  GameObject* cameraObject() const { return camera_.get(); }
  void SetCameraObject(GameObject* camera) { camera_ = camera; }

  /// Pixels per canvas unit for a pixel area of that size.
  float ScaleFactorFor(Vec2 pixels) const;
  /// The pixel area of the canvas on a screen of that size.
  Rect PixelRectFor(Vec2 screen) const;
  /// The current scale factor and size in canvas units (from the last layout).
  float scaleFactor() const;
  Vec2 size() const;
  Rect pixelRect() const;

 private:
  void Changed();
  int sort_order_ = 0;
  Vec2 reference_ = kReferenceResolution;
  ScaleMode scale_mode_ = ScaleMode::ScaleWithScreenSize;
  MatchMode match_mode_ = MatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float constant_scale_ = 1;
  Rect viewport_{0, 0, 1, 1};
  Ref<GameObject> camera_;
  bool overlay_ = false;
};

}  // namespace vx
