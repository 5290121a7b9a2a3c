/*
 * Turns a transform and lens settings into matrices, rays and conversions between world, viewport
 * and screen points. Bind fills the fields, Awake repairs them and fetches the named target
 * texture, and enabling or disabling moves the camera in and out of one list that the lookups
 * filter by engine. Screen conversions go through viewport space, using sizes that flow from
 * targetSize through pixelRect to aspect.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/input/input.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_library.h"

namespace vx {
namespace {
// Enabled cameras of every engine alive; the lookups keep those of the engine asked about.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
// Breaks ties between cameras of equal depth. OnEnable takes a new number each time, so a camera
// switched off and on again sorts behind its equals.
std::uint64_t g_enable_counter = 0;
}  // namespace

void Camera::Bind(FieldBinder& b) {
  b.Field("fieldOfView", field_of_view_);
  b.Field("nearClipPlane", near_);
  b.Field("farClipPlane", far_);
  b.Field("depth", depth_);
  b.Field("rect", rect_);
  b.Field("clearFlags", clear_flags_, {"SolidColor", "Depth", "Nothing"});
  b.Field("backgroundColor", background_);
  b.Field("targetTexture", target_name_);
  b.Field("targetTextureSize", target_size_);
}

void Camera::Awake() {
  // Bind writes the field directly, so passing it through the setter applies the clamp that keeps
  // the tangent of the half angle finite and above zero.
  SetFieldOfView(field_of_view_);
  // A projection needs 0 < near < far; data files get a safe pair rather than a broken view.
  if (!(near_ > 0)) near_ = 0.01f;
  // Near is settled first because far is measured from it: near 0 and far 0 become 0.01 and
  // 1000.01.
  if (!(far_ > near_)) far_ = near_ + 1000.0f;
  if (!target_name_.empty())
    target_ = engine().System<RenderTextureLibrary>().GetOrCreate(target_name_, static_cast<int>(target_size_.x),
                                                                   static_cast<int>(target_size_.y));
}

void Camera::OnEnable() {
  enable_order_ = ++g_enable_counter;
  Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

std::vector<Camera*> Camera::AllCameras(const Engine& engine) {
  std::vector<Camera*> out;
  for (Camera* c : Enabled())
    if (&c->engine() == &engine && !c->IsDestroying()) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    return a->depth_ != b->depth_ ? a->depth_ < b->depth_ : a->enable_order_ < b->enable_order_;
  });
  return out;
}

Camera* Camera::Main(const Engine& engine) {
  for (Camera* c : AllCameras(engine))
    if (c->gameObject().CompareTag(kMainCameraTag)) return c;
  return nullptr;
}

Camera* Camera::Main() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? Main(*engine) : nullptr;
}

// --- viewport maths ----------------------------------------------------------------------------

Vec2 Camera::targetSize() const {
  if (target_) return {static_cast<float>(target_->width()), static_cast<float>(target_->height())};
  const Input& input = engine().System<Input>();
  return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

Rect Camera::pixelRect() const {
  // The rectangle is clipped to the target, as a renderer's viewport would be.
  float x0 = Clamp01(rect_.x), y0 = Clamp01(rect_.y);
  // The edges are clamped, not the width: x -0.25 with width 0.75 gives edges 0 and 0.5, which on
  // an 800 pixel wide target is x 0, width 400.
  float x1 = Clamp01(rect_.x + rect_.width), y1 = Clamp01(rect_.y + rect_.height);
  Vec2 size = targetSize();
  return {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  // Scale is left at one so that a scaled object does not stretch the view.
  return Mat4::TRS(transform().position(), transform().rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::projectionMatrix() const { return Mat4::Perspective(field_of_view_, aspect(), near_, far_); }

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec3 local = transform().rotation().Inverse() * (world - transform().position());
  float tan_half = std::tan(field_of_view_ * kDegToRad * 0.5f);
  // A point level with the camera has no projection; it gets the centre with z 0 instead of a
  // division by zero.
  if (std::fabs(local.z) < 1e-12f) return {0.5f, 0.5f, 0.0f};
  // With a 90 degree field of view and aspect 1, local (1, 0, 2) gives x 0.5 + 0.5 * 1 / 2 = 0.75.
  // Behind the camera z is negative and x and y come out mirrored, so callers need to look at z
  // first.
  return {0.5f + 0.5f * local.x / (local.z * tan_half * aspect()), 0.5f + 0.5f * local.y / (local.z * tan_half), local.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  float tan_half = std::tan(field_of_view_ * kDegToRad * 0.5f);
  Vec3 local{(2 * v.x - 1) * tan_half * aspect() * v.z, (2 * v.y - 1) * tan_half * v.z, v.z};
  return transform().position() + transform().rotation() * local;
}

Ray Camera::ViewportPointToRay(const Vec2& v) const {
  float tan_half = std::tan(field_of_view_ * kDegToRad * 0.5f);
  // z is 1 and the vector is not normalised, so local times near_ lies on the near plane for
  // off-centre points too.
  Vec3 local{(2 * v.x - 1) * tan_half * aspect(), (2 * v.y - 1) * tan_half, 1.0f};
  Quat r = transform().rotation();
  return Ray(transform().position() + r * (local * near_), r * local);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ScreenPointToRay(const Vec2& s) const {
  Vec3 v = ScreenToViewportPoint({s.x, s.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace vx
