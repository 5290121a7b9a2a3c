#pragma once
#include "platform/core/math.h"

namespace vx {

class Camera;
class Engine;

/// The game is laid out for a 3:4 portrait picture shown centred on any screen, with empty bands
/// where the screen's shape differs.
class ScreenLayout {
 public:
  static constexpr float kPortraitAspect = 0.75f;         // 3:4
  static constexpr float kLandscapeAspect = 1.3333334f;   // 4:3

  /// The normalised viewport rectangle for a screen: full width with bands above and below when
  /// the screen is taller than the picture, else full height with bands left and right.
  /// A screen without a size gives the whole screen.
  static Rect CameraRectFor(int screenWidth, int screenHeight, bool landscape);
  /// `AdjustCameraRect`: the camera gets the rectangle for the engine's screen (nothing for no
  /// camera), and every canvas that renders with that camera covers the same rectangle.
  static void AdjustCameraRect(Camera* camera, bool landscape);
  /// The canvases drawn with that camera's object take its viewport rectangle.
  static void MatchCanvases(Engine& engine, const Camera& camera);
};

}  // namespace vx
