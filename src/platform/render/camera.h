#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"

namespace vx {

class Engine;
class RenderTexture;

/// A perspective camera: its position and rotation come from its transform, it looks along the
/// transform's forward (+z) with +y up. It draws into a normalised rectangle of the screen, or of
/// its target texture when it has one. Screen points are pixels with the origin at the bottom left.
/// Data-file fields: fieldOfView (vertical, degrees, 60), nearClipPlane (0.3), farClipPlane (1000),
/// depth (0; lower draws first), rect ([x, y, width, height], [0, 0, 1, 1]), clearFlags
/// (SolidColor, Depth or Nothing), backgroundColor, targetTexture (a render texture name, empty for
/// the screen) and targetTextureSize ([256, 256] pixels).
class Camera : public Component {
 public:
  static constexpr std::string_view kTypeName = "Camera";
  static constexpr std::string_view kMainCameraTag = "MainCamera";
  enum class ClearFlags { SolidColor, Depth, Nothing };

  void Bind(FieldBinder& binder) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The enabled camera of the running engine whose object is tagged "MainCamera" (the lowest
  /// depth if several); null when there is none.
  static Camera* Main();
  static Camera* Main(const Engine& engine);
  /// Enabled cameras of the engine, by depth (then by the order they were enabled in).
  static std::vector<Camera*> AllCameras(const Engine& engine);

  float fieldOfView() const { return field_of_view_; }
  void SetFieldOfView(float degrees) { field_of_view_ = Clamp(degrees, 1e-3f, 179.0f); }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = distance; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = distance; }
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  /// The normalised viewport rectangle as set (x, y, width, height; 0 to 1 covers the target).
  Rect rect() const { return rect_; }
  void SetRect(const Rect& rect) { rect_ = rect; }
  ClearFlags clearFlags() const { return clear_flags_; }
  void SetClearFlags(ClearFlags flags) { clear_flags_ = flags; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }
  /// Null when the camera draws to the screen.
  const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

  /// Width and height of what it draws into: the target texture, else the screen.
  Vec2 targetSize() const;
  /// The viewport in pixels of the target (the rectangle clipped to it).
  Rect pixelRect() const;
  /// Width over height of the pixel rectangle.
  float aspect() const;
  Mat4 worldToCameraMatrix() const;
  Mat4 projectionMatrix() const;

  /// Viewport points: (0, 0) bottom left and (1, 1) top right of the viewport; z is the distance
  /// in front of the camera, in world units.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;
  /// Screen points: pixels of the target; z as for viewport points.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// The ray from the near plane through the pixel.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;

 private:
  float field_of_view_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  Rect rect_{0, 0, 1, 1};
  ClearFlags clear_flags_ = ClearFlags::SolidColor;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
  std::string target_name_;
  Vec2 target_size_{256, 256};
  std::shared_ptr<RenderTexture> target_;
  std::uint64_t enable_order_ = 0;
};

}  // namespace vx
